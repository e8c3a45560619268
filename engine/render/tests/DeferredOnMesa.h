// RenderOnMesa for the deferred paths' pixel tests. The Mesa fixture skips the caps' final pass,
// which grants deferred shading to devices with enough colour targets: this one grants it, builds
// a deferred camera over white G-buffer objects, and drops the deferred materials and the settings
// a test installed afterwards.
#pragma once
#include <initializer_list>
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/RenderOnMesa.h"

class DeferredOnMesa : public RenderOnMesa
{
protected:
    explicit DeferredOnMesa(int targetsNeeded = 4) : m_TargetsNeeded(targetsNeeded) {}
    void SetUp() override
    {
        RenderOnMesa::SetUp();
        m_SavedDeferred = GetGraphicsCaps().hasDeferredShading;
        if (device != nullptr)
            GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().maxMRTs >= m_TargetsNeeded;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupDeferredMaterials();
            SetGameManagerByIndex(kManagerQualitySettings, nullptr);
            SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        }
        RenderOnMesa::TearDown();
        GetGraphicsCaps().hasDeferredShading = m_SavedDeferred;
    }

    // Sprites of the G-buffer shader at the positions, seen from z = -10 by a deferred camera into
    // a 64 x 64 texture cleared blue, with the built-in deferred shading shader.
    bool BuildScene(const char* gbufferShader, std::initializer_list<Vector3f> objects = {Vector3f(0, 0, 0)}, float pixelsPerUnit = 1.0f)
    {
        Shader* deferred = LoadPackedShader(BuiltinShaderText("Hidden/Internal-DeferredShading").c_str());
        Shader* shader = LoadPackedShader(gbufferShader);
        if (deferred == nullptr || shader == nullptr)
            return false;
        GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
        SetGameManagerByIndex(kManagerGraphicsSettings, settings);
        BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading);
        builtin.m_Mode = 1;
        builtin.m_Shader.m_InstanceID = deferred->GetInstanceID();
        m_Material = Track(Material::CreateMaterial(shader, 0));
        for (const Vector3f& position : objects)
            MakeWhiteSprite(m_Material, position, pixelsPerUnit);

        m_Target = Track(NewObject<RenderTexture>(kMemTexture));
        m_Target->ResetToDefaults();
        m_Target->AwakeAfterLoad(AwakeMode(0));
        m_Target->SetWidth(64);
        m_Target->SetHeight(64);
        m_Target->SetFilterMode(0);
        if (!m_Target->Create())
            return false;
        GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
        m_GameObjects.push_back(cameraObject);
        cameraObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        m_Camera = cameraObject->QueryComponent<Camera>();
        m_Camera->SetRenderingPath(3);
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        m_Camera->SetTargetTexture(m_Target);
        return m_Camera->GetRenderingPath() == 3;
    }
    // The target's pixels after one render with the light (may be null; the caller keeps it),
    // RGBA rows from the bottom; empty when they cannot be read.
    std::vector<uint8_t> RenderWith(LightData* light)
    {
        if (light != nullptr)
            GetLightManager()->AddLight(light);
        UpdateAllRenderersOfFrame();
        GetRenderManager().RenderOffscreenCameras();
        std::vector<uint8_t> read(64 * 64 * 4, 0);
        RenderTexture::SetActive(m_Target);
        const bool captured = device->CaptureScreenshot(0, 0, 64, 64, read.data());
        if (light != nullptr)
            GetLightManager()->RemoveLight(light);
        if (!captured)
            read.clear();
        return read;
    }
    static const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y) { return &pixels[size_t(y * 64 + x) * 4]; }

    Material* m_Material = nullptr;
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;

private:
    int m_TargetsNeeded;
    bool m_SavedDeferred = false;
};
