#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeModule.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/particles/tests/ParticleRendererFixture.h"

namespace
{
// n new particles at the origin, white, at the start of their lives.
void ResetNewParticles(ParticleSystemParticles& particles, size_t n)
{
    particles.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        for (int c = 0; c < 3; ++c)
            particles.position[c][i] = particles.velocity[c][i] = 0.0f;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.agePercent[i] = 0.0f;
    }
}

// A stopped system on a new object "Emitter" whose shape module emits from a mesh.
ParticleSystem& StoppedMeshEmitter(GameObject*& owner)
{
    owner = CreateGameObject("Emitter", {"Transform"});
    ParticleSystem& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
    system.Stop(0);
    ShapeModule& shape = system.GetModules().shape;
    shape.enabled = true;
    shape.type = kShapeMesh;
    return system;
}
} // namespace

TEST_F(ParticleRendererTest, TheMeshShapeEmitsFromAReadableMeshAndRefusesOthers)
{
    Mesh& mesh = MakeMesh(2);
    mesh.SetName("Plate");
    ShapeModule module(kMemTempAlloc);
    module.type = kShapeMesh;
    module.placementMode = 2;
    module.m_Mesh.id = mesh.GetInstanceID();
    module.PrepareMesh();
    ASSERT_TRUE(module.HasMeshData());
    EXPECT_EQ(module.meshElements.elements.size(), 2u);
    EXPECT_FLOAT_EQ(module.meshElements.totalSize, 1.0f);

    ParticleSystemParticles particles(kMemTempAlloc);
    ResetNewParticles(particles, 8);
    EmitterAxes axes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
    module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, 8);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_GE(particles.position[0][i], -1e-5f);
        EXPECT_GE(particles.position[1][i], -1e-5f);
        EXPECT_LE(particles.position[0][i] + particles.position[1][i], 1.0f + 1e-5f);
    }

    Mesh& locked = MakeMesh(1, false);
    locked.SetName("Locked");
    module.m_Mesh.id = locked.GetInstanceID();
    LogCapture log;
    module.PrepareMesh();
    EXPECT_TRUE(log.HasMessage("Mesh Locked requires Read/Write Enabled to be set in the importer to work on the particle system shape module"));
    EXPECT_EQ(module.m_Mesh.id, 0);
    EXPECT_FALSE(module.HasMeshData());
}

TEST_F(ParticleRendererTest, AMeshEditedWhileTheShapeLeftTheMeshKindsIsRebuiltOnReturn)
{
    Mesh& mesh = MakeMesh(1);
    const Vector3f quad[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    mesh.SetPositions(quad, 4);
    const uint32_t twoTriangles[6] = {0, 1, 2, 1, 3, 2};
    mesh.SetIndices(0, 0, twoTriangles, 6, true, 0);
    ShapeModule module(kMemTempAlloc);
    module.type = kShapeMesh;
    module.placementMode = 2;
    module.m_Mesh.id = mesh.GetInstanceID();
    module.PrepareMesh();
    ASSERT_EQ(module.meshElements.elements.size(), 2u);

    module.type = kShapeSphere;
    module.PrepareMesh(); // lets go of the geometry
    // Nobody holds it now: the edit lands in the same geometry record.
    const Vector3f triangle[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const uint32_t oneTriangle[3] = {0, 1, 2};
    mesh.SetIndices(0, 0, oneTriangle, 3, true, 0);
    mesh.SetPositions(triangle, 3);
    module.type = kShapeMesh;
    module.PrepareMesh();
    ASSERT_TRUE(module.HasMeshData());
    EXPECT_EQ(module.meshElements.elements.size(), 1u);
}

TEST_F(ParticleRendererTest, AScriptEmissionPlacesParticlesOnTheMeshAssignedSinceTheLastUpdate)
{
    GameObject* owner = nullptr;
    ParticleSystem& system = StoppedMeshEmitter(owner);
    ShapeModule& shape = system.GetModules().shape;
    shape.placementMode = 2;
    const InstanceID mesh = MakeMesh(1).GetInstanceID();
    shape.m_Mesh.id = mesh;
    ManagedEmitParams parameters{};
    parameters.applyShapeToPosition = true;
    system.EmitWithParameters(parameters, 8);
    const ParticleSystemParticles& particles = system.GetParticles();
    ASSERT_EQ(particles.GetParticleCount(), 8u);
    // The emission's hold on the geometry ends with it; the mesh stays cached by its ID, and the
    // consistency check keeps the material index inside its one sub-mesh.
    EXPECT_FALSE(shape.HasMeshData());
    EXPECT_EQ(shape.cachedMesh, mesh);
    shape.m_MeshMaterialIndex = 7;
    system.CheckConsistency();
    EXPECT_EQ(shape.m_MeshMaterialIndex, 0);
    float spread = 0.0f;
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_LE(particles.position[0][i] + particles.position[1][i], 1.0f + 1e-5f);
        spread = std::max(spread, particles.position[0][i] + particles.position[1][i]);
    }
    EXPECT_GT(spread, 0.0f);
    // An update too lets go of the geometry at its end.
    system.Simulate(kParticleStepFixed, 0.1f);
    EXPECT_FALSE(shape.HasMeshData());
    DestroyObjectHighLevel(owner);
    GetParticleSystemManager().systems.clear();
}

// The system holds the mesh's geometry only while it emits and hears the mesh's edits and its
// deletion, so an edit between updates neither copies the geometry nor leaves stale elements.
TEST_F(ParticleRendererTest, AnEmittingSystemHoldsItsMeshOnlyWhileItEmitsAndHearsItsEditsAndDeletion)
{
    GameObject* owner = nullptr;
    ParticleSystem& system = StoppedMeshEmitter(owner);
    ShapeModule& shape = system.GetModules().shape;
    shape.placementMode = 2;
    Mesh* mesh = &MakeMesh(1);
    const Vector3f quad[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    mesh->SetPositions(quad, 4);
    const uint32_t twoTriangles[6] = {0, 1, 2, 1, 3, 2};
    mesh->SetIndices(0, 0, twoTriangles, 6, true, 0);
    shape.m_Mesh.id = mesh->GetInstanceID();
    system.EmitParticlesExternal(4);
    ASSERT_EQ(shape.meshElements.elements.size(), 2u);
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1) << "the hold ends with the emission";

    // Same vertex count, one triangle fewer: only the mesh's message tells the system.
    const SharedMeshGeometry* before = &mesh->GetSharedMeshData();
    const uint32_t oneTriangle[3] = {0, 1, 2};
    mesh->SetIndices(0, 0, oneTriangle, 3, true, 0);
    EXPECT_EQ(&mesh->GetSharedMeshData(), before) << "edited in place, not copied";
    system.EmitParticlesExternal(4);
    EXPECT_EQ(shape.meshElements.elements.size(), 1u);

    // A deleted mesh is forgotten at once; the next emission finds nothing to emit from.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), mesh));
    DestroyObject(mesh);
    EXPECT_EQ(shape.cachedMesh, 0);
    system.EmitParticlesExternal(4);
    EXPECT_FALSE(shape.HasMeshData());
    EXPECT_TRUE(shape.meshElements.elements.empty());
    DestroyObjectHighLevel(owner);
    GetParticleSystemManager().systems.clear();
}

// Loading resolves the source once, with the shape module disabled too: a mesh without CPU data
// is refused then, and the material index is kept inside the mesh before any update.
TEST_F(ParticleRendererTest, ALoadedSystemResolvesItsShapeSourceOnce)
{
    struct Case
    {
        bool readable;
        InstanceID reference; // after loading (-1: the mesh's own)
        int32_t materialIndex;
    };
    for (const Case& c : {Case{true, -1, 1}, Case{false, 0, 5}})
    {
        SCOPED_TRACE(c.readable ? "readable" : "without CPU data");
        GameObject* owner = CreateGameObject("Emitter", {"Transform"});
        ParticleSystem& system = *static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
        system.Stop(0);
        ShapeModule& shape = system.GetModules().shape;
        shape.enabled = false;
        shape.type = kShapeMesh;
        shape.m_MeshMaterialIndex = 5;
        Mesh& mesh = MakeMesh(2, c.readable);
        mesh.SetName("Rock");
        shape.m_Mesh.id = mesh.GetInstanceID();
        LogCapture log;
        system.AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(log.HasMessage("Mesh Rock requires Read/Write Enabled to be set in the importer to work on the particle system shape module"), !c.readable);
        EXPECT_EQ(shape.m_Mesh.id, c.reference == -1 ? mesh.GetInstanceID() : c.reference);
        EXPECT_EQ(shape.m_MeshMaterialIndex, c.materialIndex);
        EXPECT_FALSE(shape.HasMeshData()) << "nothing is held after loading";
        EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1);
        DestroyObjectHighLevel(owner);
        GetParticleSystemManager().systems.clear();
    }
}

// A destroyed system leaves the user list of its mesh, so the mesh's later edits reach no one.
TEST_F(ParticleRendererTest, ADestroyedSystemLeavesItsMeshsUsersThoughAGeometryJobStillHoldsItsParticles)
{
    GameObject* owner = nullptr;
    ParticleSystem& system = StoppedMeshEmitter(owner);
    ShapeModule& shape = system.GetModules().shape;
    Mesh& mesh = MakeMesh(1);
    shape.m_Mesh.id = mesh.GetInstanceID();
    system.EmitParticlesExternal(4);
    ParticleSystemModules* modules = &system.GetModules();
    ParticleSystemParticles* particles = system.AcquireParticles();
    ASSERT_EQ(modules->shape.meshUserNode, mesh.GetInstanceID());
    DestroyObjectHighLevel(owner);
    GetParticleSystemManager().systems.clear();
    EXPECT_EQ(modules->shape.meshUserNode, 0);
    const uint32_t indices[3] = {0, 2, 1};
    mesh.SetIndices(0, 0, indices, 3, true, 0);
    EXPECT_EQ(modules->shape.preparedGeometry, &mesh.GetSharedMeshData()) << "no message reached the module";
    ParticleSystem::ReleaseParticles(particles, modules);
}

TEST_F(ParticleRendererTest, TheSpriteShapeEmitsFromTheSpritesRenderMesh)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitStorage(64, 32, kTexFormatRGBA32, 0, 1, 1));
    Sprite* sprite = Sprite::CreateSprite(&texture, Rectf(0, 0, 32, 16), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    ASSERT_NE(sprite, nullptr);
    m_Objects.push_back(sprite);
    ShapeModule module(kMemTempAlloc);
    module.type = kShapeSprite;
    module.m_Sprite.id = sprite->GetInstanceID();
    module.PrepareMesh();
    ASSERT_TRUE(module.HasMeshData());

    ParticleSystemParticles particles(kMemTempAlloc);
    ResetNewParticles(particles, 8);
    EmitterAxes axes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
    module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, 8);
    // 32 x 16 pixels at 100 a unit, centred: the particles lie on that rectangle, not at the origin.
    float spread = 0.0f;
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_LE(std::fabs(particles.position[0][i]), 0.16f + 1e-5f);
        EXPECT_LE(std::fabs(particles.position[1][i]), 0.08f + 1e-5f);
        EXPECT_NEAR(particles.position[2][i], 0.0f, 1e-5f);
        spread += std::fabs(particles.position[0][i]) + std::fabs(particles.position[1][i]);
    }
    EXPECT_GT(spread, 0.0f);

    // The sprite renderer kind emits from the sprite the renderer shows.
    SpriteRenderer& renderer = Make<SpriteRenderer>();
    renderer.SetSprite(sprite->GetInstanceID());
    ShapeModule shown(kMemTempAlloc);
    shown.type = kShapeSpriteRenderer;
    shown.m_SpriteRenderer.id = renderer.GetInstanceID();
    shown.PrepareMesh();
    EXPECT_TRUE(shown.HasMeshData());
    EXPECT_EQ(shown.meshElements.elements.size(), module.meshElements.elements.size());

    // Without a sprite nothing is prepared.
    module.m_Sprite.id = 0;
    module.PrepareMesh();
    EXPECT_FALSE(module.HasMeshData());
    renderer.SetSprite(0);
    shown.PrepareMesh();
    EXPECT_FALSE(shown.HasMeshData());
}

TEST_F(ParticleRendererTest, TheMeshRendererShapeTintsEachSubMeshWithItsMaterialColour)
{
    Mesh& mesh = MakeMesh(2);
    Material& red = Make<Material>();
    red.SetColor(GetShaderPropertyID("_Color"), Vector4f(1, 0, 0, 1));
    MeshRenderer& renderer = Make<MeshRenderer>();
    renderer.SetSharedMesh(mesh.GetInstanceID());
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(red.GetInstanceID(), 0); // the second sub-mesh has no material
    ShapeModule module(kMemTempAlloc);
    module.type = kShapeMeshRenderer;
    module.m_MeshRenderer.id = renderer.GetInstanceID();
    module.PrepareMesh();
    ASSERT_TRUE(module.HasMeshData());
    ASSERT_EQ(module.subMeshColors.size(), 2u);
    EXPECT_EQ(module.subMeshColors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(module.subMeshColors[1], ColorRGBA32(255, 255, 255, 255));

    // Only the chosen sub-mesh is used: its colour comes first.
    module.m_UseMeshMaterialIndex = true;
    module.m_MeshMaterialIndex = 1;
    module.PrepareMesh();
    ASSERT_EQ(module.subMeshColors.size(), 1u);
    EXPECT_EQ(module.subMeshColors[0], ColorRGBA32(255, 255, 255, 255));
    // Mesh colours off: white whatever the materials.
    module.m_UseMeshMaterialIndex = false;
    module.m_UseMeshColors = false;
    module.PrepareMesh();
    EXPECT_EQ(module.subMeshColors[0], ColorRGBA32(255, 255, 255, 255));
}

TEST_F(ParticleRendererTest, TheSkinnedMeshShapeEmitsFromTheCurrentPoseOrUnskinnedWithoutOne)
{
    Mesh& mesh = MakeMesh(1);
    const Matrix4x4f bindPose = Matrix4x4f::identity;
    mesh.SetBindPoses(&bindPose, 1);
    BoneWeights4 weights[3] = {};
    for (BoneWeights4& w : weights)
        w.weight[0] = 1.0f;
    mesh.SetBoneWeights(weights, 3);
    GameObject* bone = CreateGameObject("Bone", {"Transform"});
    bone->QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    GameObject* skin = CreateGameObject("Skin", {"Transform", "SkinnedMeshRenderer"});
    SkinnedMeshRenderer& renderer = *skin->QueryComponent<SkinnedMeshRenderer>();
    renderer.SetMesh(&mesh);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(bone->QueryComponent<Transform>()));
    renderer.SetBones(bones);

    ShapeModule module(kMemTempAlloc);
    module.type = kShapeSkinnedMeshRenderer;
    module.m_SkinnedMeshRenderer.id = renderer.GetInstanceID();
    module.PrepareMesh();
    ASSERT_TRUE(module.HasMeshData());
    ParticleSystemParticles particles(kMemTempAlloc);
    ResetNewParticles(particles, 4);
    EmitterAxes axes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
    module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GE(particles.position[1][i], 5.0f - 1e-4f); // the bone lifted the triangle
    module.ReleaseMeshData();

    // A blend shape at full weight pushes every vertex 3 along z before the bone moves it.
    BlendShapeData& shapes = mesh.GetBlendShapeDataForWrite();
    for (uint32_t v = 0; v < 3; ++v)
    {
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 0, 3);
        delta.index = v;
        shapes.vertices.push_back(delta);
    }
    MeshBlendShape frame;
    frame.vertexCount = 3;
    shapes.shapes.push_back(frame);
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    renderer.SetBlendShapeWeight(0, 100.0f);
    module.PrepareMesh();
    ResetNewParticles(particles, 4);
    module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(particles.position[2][i], 3.0f, 1e-4f);
    module.ReleaseMeshData();

    // A vertex naming a second bone of a one-bone mesh: no pose, the unskinned mesh is emitted from.
    weights[1].boneIndex[0] = 1;
    mesh.SetBoneWeights(weights, 3);
    LogCapture log;
    module.PrepareMesh();
    EXPECT_TRUE(log.HasMessage("Bone weights do not match bones."));
    ASSERT_TRUE(module.HasMeshData());
    ResetNewParticles(particles, 4);
    module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, 4);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_LE(particles.position[1][i], 1.0f + 1e-5f); // not lifted by the bone
        EXPECT_NEAR(particles.position[2][i], 0.0f, 1e-5f);
    }
    module.ReleaseMeshData();
    DestroyObjectHighLevel(skin);
    DestroyObjectHighLevel(bone);
}

namespace
{
size_t CountOf(const LogCapture& log, const std::string& message)
{
    size_t n = 0;
    for (const std::string& m : log.Messages())
        n += m == message;
    return n;
}
} // namespace

TEST_F(ParticleRendererTest, AMaterialIndexPastTheSubMeshesMeansTheLastOne)
{
    Mesh& mesh = MakeMesh(3);
    ShapeModule module(kMemTempAlloc);
    module.type = kShapeMesh;
    module.m_Mesh.id = mesh.GetInstanceID();
    module.m_UseMeshMaterialIndex = true;
    module.m_MeshMaterialIndex = 5;
    module.PrepareMesh();
    EXPECT_EQ(module.m_MeshMaterialIndex, 2);
    ASSERT_TRUE(module.HasMeshData());
    EXPECT_EQ(module.meshElements.elements.size(), 1u);
    module.m_MeshMaterialIndex = -4;
    module.PrepareMesh();
    EXPECT_EQ(module.m_MeshMaterialIndex, 0);
}

TEST_F(ParticleRendererTest, SpawningOnAMeshWithoutSurfaceIsToldEveryUpdate)
{
    // Three points on a line: a triangle of no area.
    Mesh& flat = MakeMesh(1);
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
    flat.SetPositions(positions, 3);
    const std::string warning = "Particle System is trying to spawn on a mesh with zero surface area";
    const InstanceID system = 4242;
    ShapeModule module(kMemTempAlloc);
    module.type = kShapeMesh;
    module.m_Mesh.id = flat.GetInstanceID();
    LogCapture log;
    module.PrepareMesh(system); // vertex placement does not weigh by area
    EXPECT_EQ(CountOf(log, warning), 0u);
    module.placementMode = 2;
    module.PrepareMesh(system);
    module.PrepareMesh(system);
    EXPECT_EQ(CountOf(log, warning), 2u);
    EXPECT_EQ(log.Records().back().instanceID, system);
    // No geometry at all is the same as no surface.
    module.m_Mesh.id = 0;
    module.PrepareMesh(system);
    EXPECT_EQ(CountOf(log, warning), 3u);
}

TEST_F(ParticleRendererTest, AnUnreadableShapeTextureIsReportedOncePerChange)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1));
    texture.SetIsReadable(false);
    const std::string error = "Ensure Read/Write is enabled on the Particle System's Texture.";
    ShapeModule module(kMemTempAlloc);
    module.m_Texture.id = texture.GetInstanceID();
    LogCapture log;
    module.PrepareTexture();
    module.PrepareTexture();
    EXPECT_EQ(CountOf(log, error), 1u);
    EXPECT_EQ(log.Records().front().instanceID, texture.GetInstanceID());
    // A texture kept in memory is still read.
    EXPECT_EQ(module.texturePixels.size(), 4u);

    Texture2D& readable = Make<Texture2D>();
    ASSERT_TRUE(readable.InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1));
    module.m_Texture.id = readable.GetInstanceID();
    module.PrepareTexture();
    EXPECT_EQ(CountOf(log, error), 1u);

    // An unreadable texture without pixels (its device texture is all there is): the module says so
    // in its own words only (the whole-level read adds no script-facing readability message).
    Texture2D& external = Make<Texture2D>();
    ASSERT_TRUE(external.InitStorage(2, 2, kTexFormatRGBA32, kTexCreateExternal, 1, 1));
    external.SetIsReadable(false);
    module.m_Texture.id = external.GetInstanceID();
    module.PrepareTexture();
    EXPECT_EQ(CountOf(log, error), 2u);
    EXPECT_TRUE(module.texturePixels.empty());
    EXPECT_EQ(CountOf(log, "Texture '' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
                           "the Texture Import Settings."),
              0u);
}
