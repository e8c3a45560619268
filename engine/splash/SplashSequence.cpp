#include "engine/splash/SplashSequence.h"
#include <algorithm>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/SplashScreenSettings.h"
#include "engine/player/BuildSettings.h"
#include "engine/render/camera/DisplayPixelProjection.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr float kMinimumLogoSeconds = 2.0f;
constexpr float kLogoFadeSeconds = 0.8f;
constexpr double kFadeOutSeconds = 0.5;
constexpr uint32_t kSplashQuadChannels = (1u << 0) | (1u << 3) | (1u << 4); // position, colour, UV 0

SplashServices s_SplashServices;
SplashSequence* s_SplashSequence = nullptr;

double Now()
{
    return GetClock().GetSeconds();
}

float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

Rectf SpriteUV(const SplashSprite& sprite)
{
    const float w = float(std::max(sprite.textureWidth, 1));
    const float h = float(std::max(sprite.textureHeight, 1));
    return Rectf(sprite.rect.x / w, sprite.rect.y / h, sprite.rect.width / w, sprite.rect.height / h);
}

float SpriteAspect(const SplashSprite& sprite)
{
    return sprite.rect.height != 0.0f ? sprite.rect.width / sprite.rect.height : 1.0f;
}

ShaderPassContext& SplashPassContext()
{
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        return *global;
    static ShaderPassContext s_Context;
    return s_Context;
}
}

void SetSplashServices(const SplashServices& services)
{
    s_SplashServices = services;
}

SplashSequence::SplashSequence(const SplashConfig& config) : m_Config(config)
{
}

void SplashSequence::SetState(int state)
{
    if (state == m_State)
        return;
    m_State = state;
    for (SplashStateListener listener : m_Listeners)
        listener(state);
}

bool SplashSequence::IsFinished()
{
    if (m_State == kNotStarted)
        return !IsEnabled();
    Update();
    return m_State == kFinished;
}

void SplashSequence::SetPaused(bool paused)
{
    if (paused == m_Paused)
        return;
    if (paused)
        m_PauseStart = Now();
    else
        m_PhaseStart += Now() - m_PauseStart; // the whole sequence's start does not move
    m_Paused = paused;
}

void SplashSequence::Begin()
{
    SetState(kShowingLogos);
    if (m_Config.animation == 2)
    {
        m_BackgroundZoom = m_Config.backgroundAnimationZoom;
        m_LogoZoom = m_Config.logoAnimationZoom;
    }
    else if (m_Config.animation == 1)
    {
        m_BackgroundZoom = 0.2f;
        m_LogoZoom = 0.6f;
    }

    if (s_SplashServices.loadEngineLogo != nullptr)
        m_HasEngineLogo = s_SplashServices.loadEngineLogo(m_EngineLogo);
    else
        ErrorString("The resource RederSplash-cube.png could not be loaded from the resource file!");

    if (m_HasEngineLogo)
    {
        m_EngineLogoAspect = SpriteAspect(m_EngineLogo);
        float total = 0.0f;
        bool listHasEngineLogo = false;
        for (const SplashLogo& logo : m_Config.logos)
        {
            total += std::max(logo.duration, kMinimumLogoSeconds);
            listHasEngineLogo |= logo.sprite.identity != nullptr && logo.sprite.identity == m_EngineLogo.identity;
        }
        m_TotalDuration = std::max(total, kMinimumLogoSeconds);
        m_EngineLogoBelow = m_Config.showEngineLogo && !listHasEngineLogo;
        m_LogoIndex = 0;
        if (!SelectLogo(0) && m_Config.showEngineLogo)
        {
            m_EngineLogoBelow = false;
            UseEngineLogo(0.0f);
        }
    }
    m_SplashStart = m_PhaseStart = Now();
    m_Active = false;
}

void SplashSequence::ReleaseCurrentLogo()
{
    if (m_CurrentLogoTexture != nullptr && m_CurrentLogoTexture != m_EngineLogo.texture && s_SplashServices.destroyTexture != nullptr)
        s_SplashServices.destroyTexture(m_CurrentLogoTexture);
    m_CurrentLogoTexture = nullptr;
}

bool SplashSequence::SelectLogo(int64_t index)
{
    ReleaseCurrentLogo();
    if (index < 0 || size_t(index) >= m_Config.logos.size())
        return false;
    const SplashLogo& logo = m_Config.logos[size_t(index)];
    if (m_HasEngineLogo && logo.sprite.identity != nullptr && logo.sprite.identity == m_EngineLogo.identity)
    {
        UseEngineLogo(logo.duration);
        return true;
    }
    if (logo.sprite.texture != nullptr)
    {
        m_CurrentLogoAspect = SpriteAspect(logo.sprite);
        m_CurrentLogoTexture = logo.sprite.texture;
        m_CurrentLogoTint = ColorRGBAf(1, 1, 1, 1);
        m_CurrentLogoUV = SpriteUV(logo.sprite);
    }
    m_PhaseDuration = std::max(logo.duration, kMinimumLogoSeconds);
    return true;
}

void SplashSequence::UseEngineLogo(float duration)
{
    m_PhaseDuration = std::max(duration, kMinimumLogoSeconds);
    m_CurrentLogoAspect = m_EngineLogoAspect;
    m_CurrentLogoTexture = m_EngineLogo.texture;
    m_CurrentLogoTint = m_Config.logoStyle == 1 ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 0, 0, 1);
    m_CurrentLogoUV = SpriteUV(m_EngineLogo);
}

void SplashSequence::Update()
{
    if (m_Paused || m_State == kFinished)
        return;
    if (m_State == kNotStarted)
        Begin();
    const double now = Now();
    if (float(now - m_PhaseStart) < float(m_PhaseDuration))
        return;
    if (m_State == kShowingLogos)
    {
        ++m_LogoIndex;
        if (!SelectLogo(m_LogoIndex))
        {
            SetState(kFadingOut);
            m_PhaseDuration = kFadeOutSeconds;
        }
    }
    else if (m_State == kFadingOut)
    {
        SetState(kFinished);
        m_Active = false;
    }
    m_PhaseStart = now;
}

ColorRGBAf SplashSequence::ToActiveSpace(const ColorRGBAf& color) const
{
    if (!m_Config.linearColorSpace)
        return color;
    return ColorRGBAf(SRGBToLinear(color.r), SRGBToLinear(color.g), SRGBToLinear(color.b), color.a);
}

ColorRGBAf SplashSequence::OverlayColor() const
{
    if (m_BackgroundTexture != nullptr)
        return ColorRGBAf(1, 1, 1, 1);
    const ColorRGBAf& background = m_Config.backgroundColor;
    ColorRGBAf color(background.r, background.g, background.b, 1.0f);
    const float opacity = std::max(m_Config.overlayOpacity, 0.0f);
    if (opacity <= 0.0f)
        return color;
    if (m_Config.logoStyle == 1)
    {
        const float highest = std::max({color.r, color.g, color.b});
        if (highest > 0.5f)
        {
            const float t = (1.0f - 0.5f / highest) * opacity;
            color = ColorRGBAf(color.r * (1 - t), color.g * (1 - t), color.b * (1 - t), 1.0f);
        }
    }
    else
    {
        const float lowest = std::min({color.r, color.g, color.b});
        if (lowest < 0.5f)
        {
            const float t = (1.0f - 0.5f / (1.0f - lowest)) * opacity;
            color = ColorRGBAf(t + color.r * (1 - t), t + color.g * (1 - t), t + color.b * (1 - t), 1.0f);
        }
    }
    return color;
}

Texture* SplashSequence::ChooseBackground(int width, int height) const
{
    if (m_Config.backgroundLandscape == nullptr)
        return nullptr;
    if (m_Config.backgroundPortrait != nullptr && width < height)
        return m_Config.backgroundPortrait;
    return m_Config.backgroundLandscape;
}

Rectf SplashSequence::BackgroundUVRect(int width, int height) const
{
    const bool portrait = m_Config.backgroundPortrait != nullptr && width < height;
    const float c = portrait ? m_Config.portraitAspect : m_Config.landscapeAspect;
    const float w = float(width), h = float(height);
    const float f = c * h;
    float horizontal = 1.0f, vertical = 1.0f;
    if (w > f)
        vertical = w != 0.0f ? h * c / w : 1.0f;
    else
        horizontal = f != 0.0f ? w / f : 1.0f;
    const Rectf& u = portrait ? m_Config.portraitUvs : m_Config.landscapeUvs;
    return Rectf(u.x + u.width * (1 - horizontal) / 2, u.y + u.height * (1 - vertical) / 2, u.width * horizontal, u.height * vertical);
}

void SplashSequence::DrawQuad(const Rectf& rect, Texture* texture, const ColorRGBAf& color, const Rectf& uv)
{
    GfxDevice& device = *GetGfxDevice();
    if (s_SplashServices.bindTexture != nullptr)
        s_SplashServices.bindTexture(texture);
    device.ImmediateBegin(kPrimitiveQuads, kSplashQuadChannels);
    device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
    const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    device.ImmediateTexCoordAll(uv.x, uv.y, 0.0f);
    device.ImmediateVertex(x, y, 0.0f);
    device.ImmediateTexCoordAll(uv.x, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(x, y + h, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(x + w, y + h, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y, 0.0f);
    device.ImmediateVertex(x + w, y, 0.0f);
    device.ImmediateEnd();
}

void SplashSequence::DrawLogo(const Rectf& area, Texture* texture, const Rectf& uv, bool zoom, bool anchorBottom, const ColorRGBAf& tint, float aspect,
                              float scale, double start, double end, double now)
{
    if (texture == nullptr)
        return;
    const float fade = std::clamp(float(std::min(now - start, end - now) / kLogoFadeSeconds), 0.0f, 1.0f);
    if (fade <= 0.0f)
        return;
    // A zooming logo grows to its full size at the end of its phase.
    const float z = zoom ? 1.0f / (float(end - now) * 0.05f * m_LogoZoom + 1.0f) : 1.0f;
    const float boxWidth = z * scale * area.width;
    const float boxHeight = z * scale * area.height;
    const float boxX = area.x + (area.width - boxWidth) / 2;
    const float boxY = anchorBottom ? area.y : area.y + (area.height - boxHeight) / 2;
    const float a = aspect > 0.0f ? aspect : 1.0f;
    const float width = std::min(boxWidth, boxHeight * a);
    const float height = std::min(boxHeight, boxWidth / a);
    ColorRGBAf color = ToActiveSpace(tint);
    color.a = fade;
    DrawQuad(Rectf(boxX + (boxWidth - width) / 2, boxY + (boxHeight - height) / 2, width, height), texture, color, uv);
}

void SplashSequence::Draw(int display, int displayWidth, int displayHeight, bool clearFirst)
{
    if (s_SplashServices.vrDrawsOwnSplash != nullptr && s_SplashServices.vrDrawsOwnSplash())
    {
        SetState(kFinished);
        return;
    }
    Update();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if (!device->IsValidState())
    {
        device->HandleInvalidState();
        return;
    }
    const bool openedFrame = !device->IsInsideFrame();
    if (openedFrame)
        device->BeginFrame();

    if (clearFirst)
        ClearRenderTarget(kClearAll, ToActiveSpace(m_Config.backgroundColor), 0, SplashPassContext(), 1.0f);

    {
        DeviceMatrixScope matrices(*device);
        SetupDisplayPixelProjection(display);
        const float w = float(displayWidth), h = float(displayHeight);
        Matrix4x4f identity;
        device->SetWorldMatrix(identity);

        if (m_State != kFinished)
        {
            const double now = Now();
            m_BackgroundTexture = ChooseBackground(displayWidth, displayHeight);
            ColorRGBAf overlay = OverlayColor();
            overlay = ToActiveSpace(overlay);
            if (m_State == kFadingOut && !m_Paused)
            {
                const float t = std::clamp(float(std::min(now - m_PhaseStart, kFadeOutSeconds) * 2.0), 0.0f, 1.0f);
                overlay.a *= 1.0f - (3 * t * t - 2 * t * t * t);
            }

            const Rectf screen(0, 0, w, h);
            if (m_BackgroundTexture != nullptr)
            {
                const Rectf uv = BackgroundUVRect(displayWidth, displayHeight);
                const float zoom = 0.05f * m_BackgroundZoom;
                const float b = (zoom * (m_TotalDuration - float(now - m_SplashStart)) + 1.0f) / (zoom * m_TotalDuration + 1.0f);
                const float cx = uv.x + uv.width / 2, cy = uv.y + uv.height / 2;
                const Rectf zoomed(cx - uv.width * b / 2, cy - uv.height * b / 2, uv.width * b, uv.height * b);
                DrawQuad(screen, m_BackgroundTexture, overlay, zoomed);
            }
            else
            {
                DrawQuad(screen, GetWhiteTexture(), overlay, Rectf(0, 0, 1, 1));
            }

            if (m_State == kShowingLogos)
            {
                const float m = std::min(w, h);
                const Rectf area((w - m) / 4, (h - m) / 4, (w + m) / 2, (h + m) / 2);
                const double phaseEnd = m_PhaseStart + m_PhaseDuration;
                const ColorRGBAf engineTint = m_Config.logoStyle == 1 ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 0, 0, 1);
                if (m_EngineLogoBelow)
                {
                    DrawLogo(Rectf(area.x, h / 2, area.width, h / 2), m_CurrentLogoTexture, m_CurrentLogoUV, true, true, m_CurrentLogoTint,
                             m_CurrentLogoAspect, 0.8f, m_PhaseStart, phaseEnd, now);
                    const Rectf below(area.x, area.y + 0.15f * area.height + 0.125f * area.height - 0.105f * m, area.width, 0.21f * m);
                    DrawLogo(below, m_EngineLogo.texture, SpriteUV(m_EngineLogo), false, false, engineTint, m_EngineLogoAspect, 1.0f, m_SplashStart,
                             m_SplashStart + m_TotalDuration, now);
                }
                else if (m_HasEngineLogo && m_CurrentLogoTexture != nullptr && m_CurrentLogoTexture == m_EngineLogo.texture)
                {
                    const Rectf middle(area.x, area.y + area.height / 2 - 0.105f * m, area.width, 0.21f * m);
                    DrawLogo(middle, m_CurrentLogoTexture, m_CurrentLogoUV, true, false, m_CurrentLogoTint, m_CurrentLogoAspect, 1.0f, m_PhaseStart,
                             phaseEnd, now);
                }
                else
                {
                    DrawLogo(area, m_CurrentLogoTexture, m_CurrentLogoUV, true, false, m_CurrentLogoTint, m_CurrentLogoAspect, 0.8f, m_PhaseStart,
                             phaseEnd, now);
                }
            }
        }
    }
    if (openedFrame)
        device->EndFrame();
}

void SplashSequence::DrawDevelopmentMark(int displayWidth, int displayHeight)
{
    if (!m_Config.developmentBuild || s_SplashServices.drawScreenTexture == nullptr)
        return;
    if (s_SplashServices.vrDrawsOwnSplash != nullptr && s_SplashServices.vrDrawsOwnSplash())
        return;
    if (m_Watermark == nullptr && s_SplashServices.loadWatermark != nullptr)
        m_Watermark = s_SplashServices.loadWatermark();
    GfxDevice* device = GetGfxDevice();
    if (m_Watermark == nullptr || device == nullptr)
        return;
    DeviceMatrixScope matrices(*device);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, float(displayWidth), float(displayHeight)), *device, true);
    device->SetWorldMatrix(Matrix4x4f());
    const float tw = float(m_Watermark->GetDataWidth());
    const float th = float(m_Watermark->GetDataHeight());
    // Flipped vertically: the rectangle runs from the top edge down.
    const Rectf rect(float(displayWidth) - tw - 1.0f, 3.0f + th, tw, -th);
    s_SplashServices.drawScreenTexture(rect, m_Watermark, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
}

void SplashSequence::Unload()
{
    if (m_Unloaded)
        return;
    m_Unloaded = true;
    if (m_BackgroundTexture != nullptr && s_SplashServices.destroyTexture != nullptr)
        s_SplashServices.destroyTexture(m_BackgroundTexture);
    m_BackgroundTexture = nullptr;
    if (m_HasEngineLogo && s_SplashServices.unloadEngineLogo != nullptr)
        s_SplashServices.unloadEngineLogo();
    m_HasEngineLogo = false;
    m_EngineLogo = SplashSprite();
}

void SplashSequence::DrawFrame(int display, int displayWidth, int displayHeight)
{
    DrawDevelopmentMark(displayWidth, displayHeight);
    if (m_State == kNotStarted && !IsEnabled())
        return;
    if (m_State != kFinished)
        Draw(display, displayWidth, displayHeight, m_State < kFadingOut);
    else
        Unload();
}

SplashConfig MakeSplashConfig(const SplashScreenSettings& settings, SplashSpriteResolver resolveSprite)
{
    SplashConfig config;
    config.backgroundColor = settings.GetBackgroundColor();
    config.showSplashScreen = settings.GetShowSplashScreen();
    config.showEngineLogo = settings.GetShowRederLogo();
    config.overlayOpacity = settings.GetOverlayOpacity();
    config.animation = settings.GetAnimation();
    config.logoStyle = settings.GetLogoStyle();
    config.backgroundAnimationZoom = settings.GetBackgroundAnimationZoom();
    config.logoAnimationZoom = settings.GetLogoAnimationZoom();
    config.landscapeAspect = settings.GetBackgroundLandscapeAspect();
    config.portraitAspect = settings.GetBackgroundPortraitAspect();
    config.landscapeUvs = settings.GetBackgroundLandscapeUvs();
    config.portraitUvs = settings.GetBackgroundPortraitUvs();
    for (const SplashScreenLogo& entry : settings.GetLogos())
    {
        SplashLogo logo;
        logo.duration = entry.duration;
        if (resolveSprite != nullptr)
            resolveSprite(entry.logo.GetInstanceID(), logo.sprite);
        config.logos.push_back(logo);
    }
    config.backgroundLandscape = dynamic_cast<Texture*>(ResolveInstanceID(settings.GetBackgroundLandscape()));
    config.backgroundPortrait = dynamic_cast<Texture*>(ResolveInstanceID(settings.GetBackgroundPortrait()));
    config.linearColorSpace = GetActiveColorSpace() == 1;
    const BuildSettings* build = FindBuildSettings();
    config.developmentBuild = build != nullptr && build->isDebugBuild;
    return config;
}

SplashSequence* GetSplashSequence()
{
    return s_SplashSequence;
}

void SetSplashSequence(SplashSequence* sequence)
{
    s_SplashSequence = sequence;
}
