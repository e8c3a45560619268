#include "engine/splash/PlayerSplash.h"
#include "engine/core/math/Color.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/layers/GUITexture.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/splash/SplashSequence.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr const char* kEngineLogoName = "RederSplash-cube.png";
constexpr const char* kSplashShaderName = "Hidden/Internal-GUITexture";
constexpr uint32_t kSplashMaterialHideFlags = 61;

Material* s_SplashMaterial = nullptr;
double s_SceneLoadStarted = -1.0; // below 0: not timing
double s_SceneLoadSeconds = 0.0;

bool DescribeSprite(Sprite* sprite, SplashSprite& out)
{
    if (sprite == nullptr)
        return false;
    out.identity = sprite;
    out.rect = sprite->GetRect();
    Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(sprite->GetSpriteRenderData().texture));
    out.texture = texture;
    out.textureWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    out.textureHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    return texture != nullptr;
}

bool ResolveLogoSprite(int32_t instanceID, SplashSprite& out)
{
    return DescribeSprite(dynamic_cast<Sprite*>(ResolveInstanceID(instanceID)), out);
}

bool LoadEngineLogo(SplashSprite& out)
{
    // The table logs the resource that cannot be had.
    return DescribeSprite(static_cast<Sprite*>(GetBuiltinResourceTable().GetResource(TypeOf<Sprite>(), kEngineLogoName)), out);
}

void UnloadEngineLogo()
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    table.Unload(TypeOf<Sprite>(), kEngineLogoName);
    table.Unload(TypeOf<Texture2D>(), kEngineLogoName);
}

// The development mark: every pass of the built-in GUI texture material.
void DrawWatermark(const Rectf& rect, Texture* texture, const ColorRGBAf& color)
{
    DrawGUITextureSimple(rect, texture, ColorRGBA32(color).GetUInt32(), nullptr, -1);
}

void BindSplashTexture(Texture* texture)
{
    if (s_SplashMaterial == nullptr)
    {
        Shader* shader = GetScriptMapper() != nullptr ? GetScriptMapper()->FindShader(kSplashShaderName) : nullptr;
        if (shader == nullptr)
            return;
        s_SplashMaterial = Material::CreateMaterial(shader, kSplashMaterialHideFlags);
    }
    s_SplashMaterial->SetTexture(GetMainTexPropertyName(), texture);
    if (ShaderPassContext* context = GetGlobalShaderPassContext())
        s_SplashMaterial->SetPass(0, *context);
}

// Display 0 is the screen; the others are the host's display rectangles.
void DrawSplashOnDisplay(int32_t display)
{
    SplashSequence* splash = GetSplashSequence();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (splash == nullptr || screen == nullptr)
        return;
    if (display == 0)
    {
        splash->DrawFrame(0, screen->GetWidth(), screen->GetHeight());
        return;
    }
    const ScreenRect rect = screen->GetDisplayRect(display);
    splash->DrawFrame(display, int(rect.width), int(rect.height));
}
} // namespace

void ReleaseSplashTexture(Texture* texture)
{
    // Unloaded only: the file keeps it, and a scene that uses it as well loads it again.
    if (texture != nullptr && texture->IsPersistent())
        DestroyObjectByInstanceID(texture->GetInstanceID(), false);
}

SplashSequence* StartPlayerSplash()
{
    StopPlayerSplash();
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr)
        return nullptr;
    SplashServices services;
    services.loadEngineLogo = &LoadEngineLogo;
    services.unloadEngineLogo = &UnloadEngineLogo;
    services.destroyTexture = &ReleaseSplashTexture;
    services.bindTexture = &BindSplashTexture;
    services.drawScreenTexture = &DrawWatermark;
    SetSplashServices(services);
    SplashSequence* splash = REDER_NEW(SplashSequence, kMemDefault)(MakeSplashConfig(settings->splashScreen, &ResolveLogoSprite));
    SetSplashSequence(splash);
    GetPlayerModuleHooks().drawDisplaySplash = &DrawSplashOnDisplay;
    return splash;
}

void StopPlayerSplash()
{
    SplashSequence* splash = GetSplashSequence();
    if (splash == nullptr)
        return;
    GetPlayerModuleHooks().drawDisplaySplash = nullptr;
    SetSplashSequence(nullptr);
    REDER_DELETE(splash, kMemDefault);
    SetSplashServices(SplashServices());
    if (s_SplashMaterial != nullptr)
        DestroyObject(s_SplashMaterial);
    s_SplashMaterial = nullptr;
}

bool IsPlayerSplashEnabled()
{
    SplashSequence* splash = GetSplashSequence();
    return splash != nullptr && splash->IsEnabled();
}

bool IsPlayerSplashFinished()
{
    SplashSequence* splash = GetSplashSequence();
    return splash == nullptr || splash->IsFinished();
}

bool IsPlayerSplashFadingOrDone()
{
    SplashSequence* splash = GetSplashSequence();
    return splash == nullptr || splash->IsFadingOrDone();
}

void SetPlayerSplashPaused(bool paused)
{
    if (SplashSequence* splash = GetSplashSequence())
        splash->SetPaused(paused);
}

void SplashScreenSceneLoadTimer(bool start)
{
    const double now = GetClock().GetSeconds();
    if (start)
    {
        if (s_SceneLoadStarted < 0.0)
            s_SceneLoadStarted = now;
        return;
    }
    if (s_SceneLoadStarted < 0.0)
        return;
    s_SceneLoadSeconds += now - s_SceneLoadStarted;
    s_SceneLoadStarted = -1.0;
}

double GetSplashScreenSceneLoadSeconds()
{
    return s_SceneLoadSeconds;
}
