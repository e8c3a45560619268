#include "engine/objects/SplashScreenSettings.h"

SplashScreenSettings::SplashScreenSettings(PlayerSettings* owner)
    : m_Owner(owner), m_ShowRederSplashScreen(false), m_ShowRederSplashLogo(false), m_SplashScreenLogoStyle(0), m_SplashScreenAnimation(0),
      m_SplashScreenDrawMode(0), m_SplashScreenBackgroundAnimationZoom(0.0f), m_SplashScreenLogoAnimationZoom(0.0f),
      m_SplashScreenBackgroundLandscapeAspect(0.0f), m_SplashScreenBackgroundPortraitAspect(0.0f), m_SplashScreenOverlayOpacity(0.0f),
      m_SplashScreenLogos(kMemDynamicArray)
{
}

void SplashScreenSettings::ResetToDefaults()
{
    m_ShowRederSplashScreen = true;
    m_ShowRederSplashLogo = true;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenAnimation = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_SplashScreenBackgroundPortraitUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    // Storage the list does not own is let go, never freed.
    m_SplashScreenLogos.clear_and_free();
    m_SplashScreenBackgroundLandscape = PPtr<Texture2D>();
    m_SplashScreenBackgroundPortrait = PPtr<Texture2D>();
    m_SplashScreenBackgroundColor = DefaultBackgroundColor();
    m_VirtualRealitySplashScreen = PPtr<Texture2D>();
}
