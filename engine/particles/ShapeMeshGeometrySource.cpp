// The shape module's geometry from meshes and sprites: the mesh kind, the mesh renderer's mesh, the
// skinned mesh renderer's mesh in its bind pose and the sprite kinds' render mesh are read from
// shared mesh data, holding a counted reference to it for the length of one update. The particle
// system is a user of the mesh, so edits and deletion reach the prepared elements.
#include "engine/particles/ShapeMeshGeometrySource.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/MessageHandler.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ShapeModule.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/materials/Material.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/skinning/SkinnedMeshRendererManager.h"
#include "engine/render/skinning/BlendShapes.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/objects/Transform.h"

namespace
{
// A channel of at least the given float components (or four colour bytes); absent otherwise.
ShapeVertexChannel Channel(const VertexData& data, int channel, uint32_t floats, bool* byteColors = nullptr)
{
    const ChannelInfo& info = data.GetChannel(channel);
    const bool floatChannel = info.format == kVertexFmtFloat32 && info.GetComponents() >= floats;
    const bool byteChannel = byteColors != nullptr && (info.format == kVertexFmtColor8 || info.format == kVertexFmtUNorm8) && info.GetComponents() == 4;
    if (!info.IsValid() || (!floatChannel && !byteChannel))
        return ShapeVertexChannel();
    if (byteColors != nullptr)
        *byteColors = byteChannel;
    uint32_t stride = 0;
    const uint8_t* pointer = data.GetChannelData(ShaderChannel(channel), 0, stride);
    return pointer != nullptr ? ShapeVertexChannel{pointer, stride} : ShapeVertexChannel();
}

void FillGeometry(ShapeModule& module, const SharedMeshGeometry& shared)
{
    ShapeMeshGeometry& g = module.meshGeometry;
    g = ShapeMeshGeometry();
    const VertexData& data = shared.GetVertexData();
    g.vertexCount = shared.GetVertexCount();
    g.positions = Channel(data, kMeshChannelPosition, 3);
    g.normals = Channel(data, kMeshChannelNormal, 3);
    g.colors = Channel(data, kMeshChannelColor, 4, &g.byteColors);
    for (int k = 0; k < 8; ++k)
        g.uvs[k] = Channel(data, kMeshChannelUV0 + k, 2);
    g.indices = shared.m_IndexBuffer.data();
    g.indexBytes = uint32_t(shared.m_IndexBuffer.size());
    g.indices32 = shared.m_IndexFormat == kMeshIndexFormat32;
    module.meshSubMeshes.clear();
    for (const SubMesh& sub : shared.m_SubMeshes)
        module.meshSubMeshes.push_back(ShapeSubMesh{sub.firstByte, sub.indexCount, sub.topology});
    g.subMeshes = module.meshSubMeshes.data();
    g.subMeshCount = module.meshSubMeshes.size();
}

ShapeBounds BoxOf(const AABB& box)
{
    return ShapeBounds{box.GetCenter() - box.GetExtent(), box.GetCenter() + box.GetExtent()};
}

// The mesh of the shape's source and the reference that names it (cleared for a mesh without CPU
// data); the bounds the shape's box starts from.
Mesh* ResolveSourceMesh(ShapeModule& module, InstanceID*& reference, ShapeBounds& bounds, Renderer*& owner)
{
    bounds = ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    owner = nullptr;
    switch (module.type)
    {
        case kShapeMesh:
        {
            reference = &module.m_Mesh.id;
            Mesh* mesh = ObjectCast<Mesh>(ResolveInstanceID(module.m_Mesh.id));
            if (mesh != nullptr && !mesh->GetSharedMeshData().m_SubMeshes.empty())
                bounds = BoxOf(mesh->GetSharedMeshData().m_SubMeshes[0].localAABB);
            return mesh;
        }
        case kShapeMeshRenderer:
        {
            reference = &module.m_MeshRenderer.id;
            MeshRenderer* renderer = ObjectCast<MeshRenderer>(ResolveInstanceID(module.m_MeshRenderer.id));
            if (renderer == nullptr)
                return nullptr;
            owner = renderer;
            bounds = BoxOf(renderer->GetLocalAABB());
            return ObjectCast<Mesh>(ResolveInstanceID(renderer->GetSharedMesh()));
        }
        case kShapeSkinnedMeshRenderer:
        {
            reference = &module.m_SkinnedMeshRenderer.id;
            SkinnedMeshRenderer* renderer = ObjectCast<SkinnedMeshRenderer>(ResolveInstanceID(module.m_SkinnedMeshRenderer.id));
            if (renderer == nullptr)
                return nullptr;
            owner = renderer;
            bounds = BoxOf(renderer->GetLocalAABB());
            return renderer->GetMesh();
        }
        default: return nullptr;
    }
}

// Each selected sub-mesh takes the colour of the renderer's material of its index: "_Color", else
// "_TintColor", else white (as without a renderer or material).
void GatherMaterialColors(ShapeModule& module, Renderer* owner, size_t subMeshCount)
{
    static const int32_t color = GetShaderPropertyID("_Color");
    static const int32_t tint = GetShaderPropertyID("_TintColor");
    const ColorRGBA32 white(255, 255, 255, 255);
    size_t entry = 0;
    for (size_t j = 0; j < subMeshCount && entry < module.subMeshColors.size(); ++j)
    {
        if (module.m_UseMeshMaterialIndex && int32_t(j) != module.m_MeshMaterialIndex)
            continue;
        Material* material = owner != nullptr && int(j) < owner->GetMaterialCount() ? ObjectCast<Material>(ResolveInstanceID(owner->GetMaterialID(int(j)))) : nullptr;
        ColorRGBA32 value = white;
        if (module.m_UseMeshColors && material != nullptr && (material->HasProperty(color) || material->HasProperty(tint)))
        {
            const Vector4f c = material->GetColor(material->HasProperty(color) ? color : tint);
            value = ColorRGBA32(ColorRGBAf(c.x, c.y, c.z, c.w));
        }
        module.subMeshColors[entry++] = value;
    }
}

// The renderer's weighted blend-shape frames added to one vertex.
void BlendVertex(const void* context, uint32_t vertex, float (&position)[3], float (&normal)[3])
{
    const SkinDeformInfo& pose = *static_cast<const SkinDeformInfo*>(context);
    const int32_t vertices[4] = {int32_t(vertex), int32_t(vertex), int32_t(vertex), int32_t(vertex)};
    float positions[3][4], normals[3][4];
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 4; ++c)
            positions[a][c] = position[a], normals[a][c] = normal[a];
    BlendShapes::AddFrameDeltasToFourVertices(pose, vertices, positions, normals);
    for (int a = 0; a < 3; ++a)
        position[a] = positions[a][0], normal[a] = normals[a][0];
}

void ReleasePose(ShapeModule& module)
{
    if (module.skinPose != nullptr)
        SkinDeformInfo::Release(static_cast<SkinDeformInfo*>(module.skinPose));
    module.skinPose = nullptr;
}

// The skinned renderer's current pose (bones and weighted blend shapes) in the renderer's own
// space, where its bind pose lies too. A renderer that cannot be posed (the skinning says why)
// leaves no pose: the mesh is emitted from unskinned.
void TakePose(ShapeModule& module, SkinnedMeshRenderer& renderer)
{
    Transform* transform = renderer.GetGameObjectPtr() != nullptr ? renderer.GetGameObject().QueryComponent<Transform>() : nullptr;
    ReleasePose(module);
    SkinDeformInfo* info = renderer.PrepareSkinInfoNow(transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity);
    if (info == nullptr)
        return;
    module.skinPose = info;
    ShapeMeshPose& pose = module.meshGeometry.pose;
    if (info->boneCount > 0 && (info->bonesPerVertex == 1 || info->bonesPerVertex == 2 || info->bonesPerVertex == 4))
    {
        pose.bonesPerVertex = info->bonesPerVertex;
        pose.boneCount = info->boneCount;
        pose.skinMatrices = info->matrices;
        pose.weights = info->influences;
    }
    if (info->blendShapeCount > 0 && info->blendShapes != nullptr)
    {
        pose.blend = BlendVertex;
        pose.blendContext = info;
    }
}

// The sprite of the sprite kinds, its geometry up to date.
Sprite* ResolveSourceSprite(ShapeModule& module)
{
    InstanceID id = 0;
    if (module.type == kShapeSprite)
        id = module.m_Sprite.id;
    else if (module.type == kShapeSpriteRenderer)
        if (const SpriteRenderer* renderer = ObjectCast<SpriteRenderer>(ResolveInstanceID(module.m_SpriteRenderer.id)))
            id = renderer->GetSprite();
    Sprite* sprite = ObjectCast<Sprite>(ResolveInstanceID(id));
    if (sprite != nullptr)
        sprite->PrepareRenderData();
    return sprite;
}

// Prepares the elements of the held geometry unless they already describe it with these settings.
void PrepareHeldGeometry(ShapeModule& module, SharedMeshGeometry* shared, InstanceID context)
{
    module.meshHold = shared;
    FillGeometry(module, *shared);
    // The vertex count guards geometry edited in place without a message (sprites): the elements
    // must never name a vertex past the end.
    const bool current = module.preparedGeometry == shared && module.preparedVertexCount == module.meshGeometry.vertexCount &&
                         module.preparedUseMaterialIndex == module.m_UseMeshMaterialIndex &&
                         module.preparedMaterialIndex == module.m_MeshMaterialIndex && module.preparedUseMeshColors == module.m_UseMeshColors;
    if (!current)
    {
        module.preparedGeometry = shared;
        module.preparedVertexCount = module.meshGeometry.vertexCount;
        module.preparedUseMeshColors = module.m_UseMeshColors;
        module.preparedUseMaterialIndex = module.m_UseMeshMaterialIndex;
        module.preparedMaterialIndex = module.m_MeshMaterialIndex;
        if (!module.PrepareMeshData(module.meshGeometry, context))
        {
            // Nothing usable is left cached: the next update resolves and rejects it again.
            module.preparedGeometry = nullptr;
            module.cachedMesh = module.cachedSprite = 0;
        }
    }
    module.AcquireMeshData(&module.meshGeometry);
}

// Sprites emit from their render mesh (white: a sprite has no materials); the box is the mesh's.
void AcquireSpriteGeometry(ShapeModule& module)
{
    Sprite* sprite = ResolveSourceSprite(module);
    SharedMeshGeometry* shared = sprite != nullptr ? sprite->GetSpriteRenderData().AcquireSharedMeshData() : nullptr;
    module.cachedMesh = 0;
    module.cachedSprite = shared != nullptr ? sprite->GetInstanceID() : 0;
    if (shared == nullptr)
    {
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
        module.cachedBounds = ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        return;
    }
    module.cachedBounds = !shared->m_SubMeshes.empty() ? BoxOf(shared->m_SubMeshes[0].localAABB) : ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    PrepareHeldGeometry(module, shared, sprite->GetInstanceID());
}

void UnlinkMeshUser(ShapeModule& module)
{
    Mesh* mesh = ObjectCast<Mesh>(ResolveInstanceID(module.meshUserNode));
    if (mesh != nullptr && module.owner != nullptr)
        mesh->RemoveObjectUser(module.owner);
    module.meshUserNode = 0;
}

// The owner hears the mesh's modified and deleted messages while the shape emits from it.
void LinkMeshUser(ShapeModule& module, Mesh& mesh)
{
    if (module.meshUserNode == mesh.GetInstanceID() || module.owner == nullptr)
        return;
    UnlinkMeshUser(module);
    mesh.AddObjectUser(module.owner);
    module.meshUserNode = mesh.GetInstanceID();
}

// Finds, validates and prepares the source, holding its geometry; no pose is taken. The answer is
// the renderer of a held mesh of the renderer kinds.
Renderer* ResolveMeshSource(ShapeModule& module)
{
    if (module.type == kShapeSprite || module.type == kShapeSpriteRenderer)
    {
        AcquireSpriteGeometry(module);
        return nullptr;
    }
    InstanceID* reference = nullptr;
    Renderer* owner = nullptr;
    Mesh* mesh = ResolveSourceMesh(module, reference, module.cachedBounds, owner);
    module.cachedMesh = 0;
    module.cachedSprite = 0;
    if (mesh == nullptr)
    {
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
        return nullptr;
    }
    if (!mesh->m_IsReadable && !mesh->m_KeepVertices)
    {
        WarningString(
            FormatString("Mesh %s requires Read/Write Enabled to be set in the importer to work on the particle system shape module", mesh->GetName())
                .c_str());
        *reference = 0;
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
        module.cachedBounds = ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        return nullptr;
    }
    LinkMeshUser(module, *mesh);
    // A material index past the sub-meshes means the last one.
    const int32_t subMeshCount = int32_t(mesh->GetSharedMeshData().m_SubMeshes.size());
    module.m_MeshMaterialIndex = std::clamp(module.m_MeshMaterialIndex, 0, std::max(subMeshCount - 1, 0));
    SharedMeshGeometry* shared = mesh->AcquireSharedMeshData();
    if (shared == nullptr)
        return nullptr;
    module.cachedMesh = mesh->GetInstanceID();
    PrepareHeldGeometry(module, shared, mesh->GetInstanceID());
    GatherMaterialColors(module, owner, shared->m_SubMeshes.size());
    return owner;
}

void AcquireMeshGeometry(ShapeModule& module)
{
    Renderer* owner = ResolveMeshSource(module);
    if (module.type == kShapeSkinnedMeshRenderer && owner != nullptr)
        TakePose(module, static_cast<SkinnedMeshRenderer&>(*owner));
}

void ResolveSourceOnly(ShapeModule& module)
{
    ResolveMeshSource(module);
}

void ReleaseMeshGeometry(ShapeModule& module)
{
    ReleasePose(module);
    SharedGfxData::Release(static_cast<SharedMeshGeometry*>(module.meshHold));
    module.meshHold = nullptr;
}

} // namespace

void InstallShapeMeshGeometrySource()
{
    SetShapeMeshSource(ShapeMeshSource{AcquireMeshGeometry, ReleaseMeshGeometry, ResolveSourceOnly, UnlinkMeshUser});
    RegisterMessageMethod<ParticleSystem, &ParticleSystem::OnShapeMeshModified>(kOnDidModifyMesh);
    RegisterMessageMethod<ParticleSystem, &ParticleSystem::OnShapeMeshDeleted>(kOnDidModifyMeshDelete);
}
