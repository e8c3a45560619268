// The start-up splash screen's settings: one block held by value inside the player settings,
// which construct, reset, check and store it as part of their own work.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class PlayerSettings;
class Sprite;
class Texture2D;

struct SplashScreenLogo
{
    PPtr<Sprite> logo;
    float duration = 0.0f; // seconds the logo stays up

    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(logo, "logo");
        transfer.Transfer(duration, "duration");
    }
};

class SplashScreenSettings
{
public:
    // Zeros and nulls until the owner resets the block or reads it.
    explicit SplashScreenSettings(PlayerSettings* owner);

    void ResetToDefaults();
    void CheckConsistency() {}

    bool GetShowSplashScreen() const { return m_ShowRederSplashScreen; }
    void SetShowSplashScreen(bool show) { m_ShowRederSplashScreen = show; }
    bool GetShowRederLogo() const { return m_ShowRederSplashLogo; }
    int32_t GetLogoStyle() const { return m_SplashScreenLogoStyle; }
    int32_t GetAnimation() const { return m_SplashScreenAnimation; }
    int32_t GetDrawMode() const { return m_SplashScreenDrawMode; }
    float GetBackgroundAnimationZoom() const { return m_SplashScreenBackgroundAnimationZoom; }
    float GetLogoAnimationZoom() const { return m_SplashScreenLogoAnimationZoom; }
    float GetBackgroundLandscapeAspect() const { return m_SplashScreenBackgroundLandscapeAspect; }
    float GetBackgroundPortraitAspect() const { return m_SplashScreenBackgroundPortraitAspect; }
    const Rectf& GetBackgroundLandscapeUvs() const { return m_SplashScreenBackgroundLandscapeUvs; }
    const Rectf& GetBackgroundPortraitUvs() const { return m_SplashScreenBackgroundPortraitUvs; }
    const dynamic_array<SplashScreenLogo>& GetLogos() const { return m_SplashScreenLogos; }
    const ColorRGBAf& GetBackgroundColor() const { return m_SplashScreenBackgroundColor; }
    // Instance IDs; 0 when no image is set.
    InstanceID GetBackgroundLandscape() const { return m_SplashScreenBackgroundLandscape.GetInstanceID(); }
    InstanceID GetBackgroundPortrait() const { return m_SplashScreenBackgroundPortrait.GetInstanceID(); }
    InstanceID GetVirtualRealitySplashScreen() const { return m_VirtualRealitySplashScreen.GetInstanceID(); }
    // The stored opacity, raised to 0 when negative.
    float GetOverlayOpacity() const { return m_SplashScreenOverlayOpacity < 0.0f ? 0.0f : m_SplashScreenOverlayOpacity; }
    PlayerSettings* GetOwner() const { return m_Owner; }

    // The fields as the player settings store them. Player settings of class version 12 or lower
    // had another default background colour, which is replaced by the current one.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static ColorRGBAf DefaultBackgroundColor() { return ColorRGBAf(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f); }
    static ColorRGBAf OldDefaultBackgroundColor() { return ColorRGBAf(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f); }

private:
    PlayerSettings* m_Owner;
    bool m_ShowRederSplashScreen;
    bool m_ShowRederSplashLogo;
    int32_t m_SplashScreenLogoStyle;
    int32_t m_SplashScreenAnimation;
    int32_t m_SplashScreenDrawMode;
    float m_SplashScreenBackgroundAnimationZoom;
    float m_SplashScreenLogoAnimationZoom;
    float m_SplashScreenBackgroundLandscapeAspect;
    float m_SplashScreenBackgroundPortraitAspect;
    float m_SplashScreenOverlayOpacity;
    Rectf m_SplashScreenBackgroundLandscapeUvs;
    Rectf m_SplashScreenBackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    PPtr<Texture2D> m_SplashScreenBackgroundLandscape;
    PPtr<Texture2D> m_SplashScreenBackgroundPortrait;
    ColorRGBAf m_SplashScreenBackgroundColor;
    PPtr<Texture2D> m_VirtualRealitySplashScreen;
};

template<class TransferFunction>
void SplashScreenSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(12) && m_SplashScreenBackgroundColor == OldDefaultBackgroundColor())
        m_SplashScreenBackgroundColor = DefaultBackgroundColor();
    transfer.Transfer(m_ShowRederSplashScreen, "m_ShowRederSplashScreen");
    transfer.Transfer(m_ShowRederSplashLogo, "m_ShowRederSplashLogo", kMetaAlign);
    transfer.Transfer(m_SplashScreenOverlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(m_SplashScreenAnimation, "m_SplashScreenAnimation");
    transfer.Transfer(m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(m_SplashScreenDrawMode, "m_SplashScreenDrawMode", kMetaAlign);
    transfer.Transfer(m_SplashScreenBackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(m_SplashScreenLogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(m_SplashScreenBackgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(m_SplashScreenBackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    TransferArray(transfer, m_SplashScreenLogos, "m_SplashScreenLogos", 12 + sizeof(float));
    transfer.Transfer(m_SplashScreenBackgroundLandscape, "m_SplashScreenBackgroundLandscape");
    transfer.Transfer(m_SplashScreenBackgroundPortrait, "m_SplashScreenBackgroundPortrait");
    transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
}
