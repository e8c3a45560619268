// The forward-loop fixture with what the deferred loops draw into on the recording device: a
// render-texture pool, the global shader state, graphics settings that name the loops' shaders, a
// 64 x 32 target texture, and camera hooks that find render textures by instance ID.
#pragma once
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/tests/ForwardRenderLoopTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

class DeferredLoopTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        CreateGlobalShaderState();
        m_Settings = Track(NewObject<GraphicsSettings>());
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Settings);
        m_Target = Track(NewObject<RenderTexture>(kMemTexture));
        m_Target->ResetToDefaults();
        m_Target->AwakeAfterLoad(AwakeMode(0));
        m_Target->SetWidth(64);
        m_Target->SetHeight(32);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        DestroyGlobalShaderState();
        RenderTexture::SetActive(nullptr);
        ForwardLoopTest::TearDown();
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
    }

    GraphicsSettings* m_Settings = nullptr;
    RenderTexture* m_Target = nullptr;

private:
    bool m_OwnsPool = false;
};
