#include "engine/render/tests/RenderOnMesa.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
// Writes the material's colour: the material vector must reach the GLSL program's uniform.
const char kColorShader[] = R"(shader Test/MaterialColor
property _Color color 1 1 1 1
subshader
pass
cull 0
variant
glsl
#version 300 es
)" MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Color;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = _Color;
}
#endif
end
)";

class GlslParametersOnMesa : public RenderOnMesa
{
};

// A stored GLSL program reflects its uniforms into the sub-program's table, so the pass writes a
// material vector to it (without the table the uniform would read 0).
TEST_F(GlslParametersOnMesa, AMaterialVectorReachesTheGlslProgram)
{
    Shader* shader = LoadPackedShader(kColorShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    material->SetColor(GetShaderPropertyID("_Color"), Vector4f(0.0f, 1.0f, 0.5f, 1.0f));

    MakeWhiteSprite(material, Vector3f(0, 0, 0));
    RenderTexture* target = MakeCameraWithTarget(Vector3f(0, 0, -10), 64);
    const std::vector<uint8_t> centre = PixelAt(RenderAndRead(target, 64), 64, 32, 32);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_NEAR(centre[2], 128, 1);
    EXPECT_EQ(centre[3], 255);
}

// A mesh renderer's property block reaches its draw when the draw is not instanced: the quad
// shows the block's colour over the material's, and a second quad without a block keeps the
// material's (the block does not leak into the next draw).
TEST_F(GlslParametersOnMesa, AMeshRenderersPropertyBlockReachesItsDraw)
{
    Shader* shader = LoadPackedShader(kColorShader);
    ASSERT_NE(shader, nullptr);
    const int32_t color = GetShaderPropertyID("_Color");
    Material* material = Track(Material::CreateMaterial(shader, 0));
    material->SetColor(color, Vector4f(1.0f, 0.0f, 0.0f, 1.0f));

    Mesh* quad = Track(NewObject<Mesh>());
    const Vector3f corners[4] = {{-0.4f, -0.4f, 0}, {-0.4f, 0.4f, 0}, {0.4f, 0.4f, 0}, {0.4f, -0.4f, 0}};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    quad->SetPositions(corners, 4);
    quad->SetIndices(0, kPrimitiveTriangles, indices, 6, true, 0);

    MeshRenderer* renderers[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* object = CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
        m_GameObjects.push_back(object);
        object->GetTransform()->SetLocalPosition(Vector3f(i == 0 ? -0.5f : 0.5f, 0, 0));
        object->QueryComponent<MeshFilter>()->SetSharedMesh(quad);
        renderers[i] = object->QueryComponent<MeshRenderer>();
        renderers[i]->SetMaterial(material->GetInstanceID(), 0);
    }
    ShaderPropertySheet block(kMemShader);
    block.SetVector(color, Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
    renderers[0]->SetPropertyBlock(&block);

    RenderTexture* target = MakeCameraWithTarget(Vector3f(0, 0, -10), 64);
    const std::vector<uint8_t> read = RenderAndRead(target, 64);
    EXPECT_EQ(PixelAt(read, 64, 16, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(read, 64, 48, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
}

}  // namespace
