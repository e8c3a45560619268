#include <string>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/GameManager.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/RenderOnMesa.h"

namespace
{
// A sky pass: the vertex colour (white in the sky's vertices) tinted to a sky blue; culling off,
// as the sky is seen from inside, and no depth write.
const char kSkyPass[] = R"(pass
cull 0
zwrite 0
ztest 4
variant
glsl
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
uniform highp mat4 reder_ObjectToWorld;
uniform highp mat4 reder_MatrixVP;
out mediump vec4 vs_COLOR0;
void main()
{
    gl_Position = reder_MatrixVP * (reder_ObjectToWorld * in_POSITION0);
    vs_COLOR0 = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vs_COLOR0 * vec4(0.0, 0.5, 1.0, 1.0);
}
#endif
end
)";

class SkyboxOnMesa : public RenderOnMesa
{
protected:
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerRenderSettings, nullptr);
        // The sky's buffers are deleted through the device before it goes.
        if (device != nullptr)
            GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
        RenderOnMesa::TearDown();
    }
};

// One pass draws the sky sphere, six the box; either way the whole view shows the sky, where the
// target held red before the camera cleared with it.
TEST_F(SkyboxOnMesa, ACameraClearingWithTheSkyShowsItEverywhere)
{
    for (int passes : {1, 6})
    {
        std::string text = "shader Test/Sky" + std::to_string(passes) + "\nsubshader\n";
        for (int pass = 0; pass < passes; ++pass)
            text += kSkyPass;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr);
        Material* sky = Track(Material::CreateMaterial(shader, 0));
        ASSERT_EQ(sky->GetPassCount(), passes);
        RenderSettings* settings = Track(NewObject<RenderSettings>());
        settings->ResetToDefaults();
        settings->m_SkyboxMaterial = PPtr<Material>(sky);
        SetGameManagerByIndex(kManagerRenderSettings, settings);

        RenderTexture* target = MakeTarget(32);
        const ColorRGBAf red(1, 0, 0, 1);
        RenderTexture::SetActive(target);
        device->Clear(7, &red, 1.0f, 0);
        GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
        m_GameObjects.push_back(cameraObject);
        Camera& camera = *cameraObject->QueryComponent<Camera>();
        camera.SetClearFlags(1);
        camera.SetTargetTexture(target);
        const std::vector<uint8_t> read = RenderAndRead(target, 32);
        for (int y = 0; y < 32; y += 3)
            for (int x = 0; x < 32; x += 3)
            {
                const std::vector<uint8_t> pixel = PixelAt(read, 32, x, y);
                ASSERT_EQ(pixel[0], 0) << passes << " passes, pixel " << x << ", " << y;
                ASSERT_NEAR(pixel[1], 128, 2) << passes << " passes, pixel " << x << ", " << y;
                ASSERT_EQ(pixel[2], 255) << passes << " passes, pixel " << x << ", " << y;
            }
        camera.SetEnabled(false);
    }
}
} // namespace
