// A GLES device on Mesa with the camera module, the render managers and sprite nodes installed;
// the objects a test tracks are destroyed after it.
#pragma once
#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

class RenderOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
        CreateGlobalShaderState();
        InstallSpriteRendererSpriteResolver();
        InstallSpriteNodeCallbacks();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            RenderTexture::SetBackBufferActive();
            for (GameObject* gameObject : m_GameObjects)
                DestroyObjectHighLevel(gameObject);
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObject(*it);
            DestroyGlobalShaderState();
            DestroyRenderManager();
            DestroyRenderBufferManager();
            DestroyRenderSurfaceRegistry();
            GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
            GetCameraRenderTextureHooks() = CameraRenderTextureHooks();
            GetCameraDisplayHooks() = CameraDisplayHooks();
            SetCurrentCamera(nullptr);
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnMesa::TearDown();
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    // Packed from its description and loaded back from the stored bytes, as a bundle's shader is;
    // null (with a failure) when the description does not pack.
    Shader* LoadPackedShader(const char* source)
    {
        ShaderPackDescription description;
        std::vector<std::string> errors;
        if (!ParseShaderPackDescription(source, description, errors))
        {
            ADD_FAILURE() << (errors.empty() ? "" : errors[0]);
            return nullptr;
        }
        std::vector<PackedShader> packed = PackShaders(description);
        if (packed.size() != 1u)
        {
            ADD_FAILURE() << packed.size() << " shaders packed";
            DestroyPackedShaders(packed);
            return nullptr;
        }
        dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
        DestroyPackedShaders(packed);
        Shader* shader = Track(NewObject<Shader>());
        if (!ReadBinaryBytes(*shader, bytes))
        {
            ADD_FAILURE() << "the packed shader does not read back";
            return nullptr;
        }
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        return shader;
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};
