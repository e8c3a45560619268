// The start-up splash: a background (a colour or a slowly zooming image), then each logo of the
// player settings in turn, fading in and out, optionally above the engine's own logo, and a fade of
// the whole splash over the first frames of the game. Driven by the wall clock, drawn once per
// display at the end of every frame through immediate-mode quads, polled by the host. The same
// end-of-frame drawing adds the development mark in development builds.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"

class SplashScreenSettings;
class Texture;

// A sprite as the splash draws it: its texture and its rectangle in the texture's pixels. The
// identity tells the engine logo apart in the logo list.
struct SplashSprite
{
    const void* identity = nullptr;
    Texture* texture = nullptr;
    Rectf rect;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
};

struct SplashLogo
{
    SplashSprite sprite; // texture null when the sprite or its texture is missing
    float duration = 0.0f;
};

// The splash fields of the player settings, with the images resolved.
struct SplashConfig
{
    ColorRGBAf backgroundColor{0, 0, 0, 1};
    bool showSplashScreen = false;
    bool showEngineLogo = false;
    float overlayOpacity = 0.0f;
    int32_t animation = 0;  // 0 static, 1 built-in zoom, 2 custom zoom
    int32_t logoStyle = 0;  // 0 dark logo on light, 1 light logo on dark
    float backgroundAnimationZoom = 0.0f;
    float logoAnimationZoom = 0.0f;
    float landscapeAspect = 1.0f;
    float portraitAspect = 1.0f;
    Rectf landscapeUvs{0, 0, 1, 1};
    Rectf portraitUvs{0, 0, 1, 1};
    std::vector<SplashLogo> logos;
    Texture* backgroundLandscape = nullptr;
    Texture* backgroundPortrait = nullptr;
    bool linearColorSpace = false;
    bool developmentBuild = false;
};

// What the splash asks of the layers above it; null entries are skipped.
struct SplashServices
{
    // The built-in "RederSplash-cube.png" sprite; false when it cannot be loaded.
    bool (*loadEngineLogo)(SplashSprite& out) = nullptr;
    void (*unloadEngineLogo)() = nullptr;
    // A logo's (or the background's) texture object that the splash no longer shows.
    void (*destroyTexture)(Texture* texture) = nullptr;
    // Sets "_MainTex" of the "Hidden/Internal-GUITexture" material and applies its pass 0.
    void (*bindTexture)(Texture* texture) = nullptr;
    // The built-in "RederWaterMark-dev.png", and the screen texture drawing of the mark.
    Texture* (*loadWatermark)() = nullptr;
    void (*drawScreenTexture)(const Rectf& rect, Texture* texture, const ColorRGBAf& color) = nullptr;
    // An active VR device that shows its own splash (and its own marks).
    bool (*vrDrawsOwnSplash)() = nullptr;
};
void SetSplashServices(const SplashServices& services);

typedef void (*SplashStateListener)(int state);

class SplashSequence
{
public:
    enum State : int32_t
    {
        kNotStarted = 0,
        kShowingLogos = 1,
        kFadingOut = 2,
        kFinished = 3,
    };

    explicit SplashSequence(const SplashConfig& config);

    bool IsEnabled() const { return m_Config.showSplashScreen; }
    bool IsFinished();
    bool IsFadingOrDone() const { return m_State > kShowingLogos; }
    void SetPaused(bool paused);
    void Update();
    // End of frame, per display: the development mark, then the splash until it has finished.
    // The size is the display's (its layout); the pixel projection is the display's own.
    void DrawFrame(int display, int displayWidth, int displayHeight);
    void Draw(int display, int displayWidth, int displayHeight, bool clearFirst);
    void AddStateListener(SplashStateListener listener) { m_Listeners.push_back(listener); }

    int GetState() const { return m_State; }
    float GetTotalDuration() const { return m_TotalDuration; }
    double GetPhaseDuration() const { return m_PhaseDuration; }
    int64_t GetLogoIndex() const { return m_LogoIndex; }
    // The background's UV rectangle for a display, before the zoom.
    Rectf BackgroundUVRect(int width, int height) const;

private:
    void SetState(int state);
    void Begin();
    bool SelectLogo(int64_t index);
    void UseEngineLogo(float duration);
    void ReleaseCurrentLogo();
    ColorRGBAf OverlayColor() const;
    ColorRGBAf ToActiveSpace(const ColorRGBAf& color) const;
    Texture* ChooseBackground(int width, int height) const;
    void DrawLogo(const Rectf& area, Texture* texture, const Rectf& uv, bool zoom, bool anchorBottom, const ColorRGBAf& tint, float aspect,
                  float scale, double start, double end, double now);
    void DrawQuad(const Rectf& rect, Texture* texture, const ColorRGBAf& color, const Rectf& uv);
    void DrawDevelopmentMark(int displayWidth, int displayHeight);
    void Unload();

    SplashConfig m_Config;
    float m_BackgroundZoom = 0.0f;
    float m_LogoZoom = 0.0f;
    int32_t m_State = kNotStarted;
    float m_TotalDuration = 0.0f;
    double m_SplashStart = 0.0;
    double m_PhaseStart = 0.0;
    double m_PhaseDuration = 0.0;
    double m_PauseStart = 0.0;
    Texture* m_BackgroundTexture = nullptr;
    bool m_HasEngineLogo = false;
    SplashSprite m_EngineLogo;
    Texture* m_CurrentLogoTexture = nullptr;
    Rectf m_CurrentLogoUV;
    int64_t m_LogoIndex = 0;
    float m_CurrentLogoAspect = 1.0f;
    float m_EngineLogoAspect = 1.0f;
    ColorRGBAf m_CurrentLogoTint{1, 1, 1, 1};
    bool m_Active = false;
    bool m_Paused = false;
    bool m_EngineLogoBelow = false;
    bool m_Unloaded = false;
    Texture* m_Watermark = nullptr;
    std::vector<SplashStateListener> m_Listeners;
};

// The player settings' splash block with its images resolved by instance ID (sprites through the
// installed resolver), the colour space and the build's development flag.
typedef bool (*SplashSpriteResolver)(int32_t instanceID, SplashSprite& out);
SplashConfig MakeSplashConfig(const SplashScreenSettings& settings, SplashSpriteResolver resolveSprite);

// The player's sequence; null before the player starts it.
SplashSequence* GetSplashSequence();
void SetSplashSequence(SplashSequence* sequence);
