#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/gi/GIMetaPass.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

namespace
{
// A META pass that lays the mesh out by its lightmap UVs and writes one colour.
const char kMetaShader[] = R"(shader Test/MetaOrange
subshader
pass
tag LightMode Meta
cull 0
variant
glsl
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    gl_Position = vec4(in_TEXCOORD1 * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vec4(1.0, 0.5, 0.0, 1.0);
}
#endif
end
)";

class MetaPassOnMesa : public DeviceOnMesa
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
        CreateGlobalShaderState();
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
            DestroyRenderBufferManager();
            DestroyRenderSurfaceRegistry();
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

    Material* MakeMetaMaterial()
    {
        ShaderPackDescription description;
        std::vector<std::string> errors;
        if (!ParseShaderPackDescription(kMetaShader, description, errors))
            return nullptr;
        std::vector<PackedShader> packed = PackShaders(description);
        if (packed.size() != 1u)
            return nullptr;
        dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
        DestroyPackedShaders(packed);
        Shader* shader = Track(NewObject<Shader>());
        if (!ReadBinaryBytes(*shader, bytes))
            return nullptr;
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        Material* material = Track(Material::CreateMaterial(shader, 0));
        return GetMetaPassIndex(material) == 0 ? material : nullptr;
    }
    // Texels the capture wrote (alpha above the clear's 0).
    static int Covered(const std::vector<uint8_t>& albedo)
    {
        int covered = 0;
        for (size_t i = 3; i < albedo.size(); i += 4)
            covered += albedo[i] != 0 ? 1 : 0;
        return covered;
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

TEST_F(MetaPassOnMesa, AMetaPassFillsTheTexelsItsLightmapUVsCover)
{
    if (device == nullptr)
        GTEST_SKIP();
    Material* material = MakeMetaMaterial();
    ASSERT_NE(material, nullptr);

    // The lower-left half of the lightmap, away from the top-right corner.
    Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetPositions(positions, 3);
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    mesh->SetUvChannel(1, uvs, 2, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);

    GameObject* object = CreateGameObject("Lit", {"Transform", "MeshRenderer"});
    m_GameObjects.push_back(object);
    MeshRenderer& renderer = *object->QueryComponent<MeshRenderer>();
    renderer.SetSharedMesh(mesh->GetInstanceID());
    renderer.SetMaterial(material->GetInstanceID(), 0);

    const GIMetaRendererEntry entry{renderer.GetInstanceID(), Vector4f(1, 1, 0, 0), Vector4f(0, 0, 0, 0)};
    std::vector<uint8_t> albedo(8 * 8 * 4, 0xcd);
    ASSERT_TRUE(RenderGIAlbedo(8, 8, &entry, 1, albedo.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    int covered = 0;
    for (size_t i = 0; i < albedo.size(); i += 4)
    {
        const std::vector<uint8_t> texel(albedo.begin() + i, albedo.begin() + i + 4);
        if (texel[3] == 0)
            continue;
        ++covered;
        EXPECT_EQ(texel[0], 255) << i / 4;
        EXPECT_NEAR(texel[1], 128, 1) << i / 4;
        EXPECT_EQ(texel[2], 0) << i / 4;
        EXPECT_EQ(texel[3], 255) << i / 4;
    }
    EXPECT_GE(covered, 20);
    EXPECT_LE(covered, 44);
    EXPECT_EQ(albedo[(7 * 8 + 7) * 4 + 3], 0);   // the far corner keeps the clear alpha
}

// A renderer whose lightmap UVs come in its additional vertex streams is laid out by them.
TEST_F(MetaPassOnMesa, TheRenderersAdditionalVertexStreamsSupplyItsLightmapUVs)
{
    if (device == nullptr)
        GTEST_SKIP();
    Material* material = MakeMetaMaterial();
    ASSERT_NE(material, nullptr);
    Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetPositions(positions, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);
    Mesh* streams = Track(NewObject<Mesh>(kMemGeometry));
    streams->SetPositions(positions, 3);
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    streams->SetUvChannel(1, uvs, 2, 3);

    GameObject* object = CreateGameObject("Streams", {"Transform", "MeshRenderer"});
    m_GameObjects.push_back(object);
    MeshRenderer& renderer = *object->QueryComponent<MeshRenderer>();
    renderer.SetSharedMesh(mesh->GetInstanceID());
    renderer.SetMaterial(material->GetInstanceID(), 0);
    const GIMetaRendererEntry entry{renderer.GetInstanceID(), Vector4f(1, 1, 0, 0), Vector4f(0, 0, 0, 0)};
    std::vector<uint8_t> albedo(8 * 8 * 4, 0xcd);
    ASSERT_TRUE(RenderGIAlbedo(8, 8, &entry, 1, albedo.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    EXPECT_LT(Covered(albedo), 20) << "no lightmap UVs of its own";

    renderer.SetAdditionalVertexStreams(streams->GetInstanceID());
    ASSERT_TRUE(RenderGIAlbedo(8, 8, &entry, 1, albedo.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    EXPECT_GE(Covered(albedo), 20);
    EXPECT_LE(Covered(albedo), 44);
}

}  // namespace
