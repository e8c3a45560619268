// A GLES device on Mesa with the texture classes registered and made current; every object left
// over by a test is destroyed after it.
#pragma once
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"

class TexturesOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        RenderTexture::RegisterClass("Core");
        Cubemap::RegisterClass("Core");
        LayeredTexture::RegisterClass("Core");
        Texture2DArray::RegisterClass("Core");
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        CreateRenderSurfaceRegistry();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            RenderTexture::SetBackBufferActive();
            dynamic_array<Object*> leftovers(kMemTempAlloc);
            CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
            for (Object* object : leftovers)
                DestroyObject(object);
            DestroyRenderSurfaceRegistry();
            CallTypeCleanupCallbacks();
            GetMessageHandler().Reset();
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnMesa::TearDown();
    }
};
