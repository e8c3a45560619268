// The shape module's geometry from meshes and sprites: the mesh kind, the mesh renderer's mesh, the
// skinned mesh renderer's mesh in its bind pose and the sprite kinds' render mesh are read from
// shared mesh data, holding a counted reference to it from one update's preparation to the next.
#include "engine/particles/ShapeMeshGeometrySource.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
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
#include <cstring>

namespace
{
// A channel of at least the given float components (or four colour bytes); absent otherwise.
ShapeVertexChannel Channel(const VertexData& data, int channel, uint32_t floats, bool* byteColors = nullptr)
{
    const ChannelInfo& info = data.GetChannel(channel);
    const bool floatChannel = info.format == kVertexFormatFloat && info.GetComponents() >= floats;
    const bool byteChannel = byteColors != nullptr && (info.format == kVertexFormatColor || info.format == kVertexFormatUNorm8) && info.GetComponents() == 4;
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
    g.positions = Channel(data, kShaderChannelVertex, 3);
    g.normals = Channel(data, kShaderChannelNormal, 3);
    g.colors = Channel(data, kShaderChannelColor, 4, &g.byteColors);
    for (int k = 0; k < 8; ++k)
        g.uvs[k] = Channel(data, kShaderChannelTexCoord0 + k, 2);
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

// Whether every vertex names bones below count.
bool BonesWithin(const void* weights, int perVertex, uint32_t vertices, int32_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(weights);
    const size_t stride = perVertex == 1 ? 4 : perVertex == 2 ? 16 : 32;
    const size_t offset = perVertex == 1 ? 0 : perVertex == 2 ? 8 : 16;
    for (uint32_t v = 0; v < vertices; ++v)
        for (int k = 0; k < perVertex; ++k)
        {
            int32_t bone;
            std::memcpy(&bone, bytes + v * stride + offset + 4 * size_t(k), 4);
            if (bone < 0 || bone >= count)
                return false;
        }
    return true;
}

// The renderer's weighted blend-shape frames added to one vertex.
void BlendVertex(const void* context, uint32_t vertex, float (&position)[3], float (&normal)[3])
{
    const ShapeModule& module = *static_cast<const ShapeModule*>(context);
    SkinDeformInfo info;
    info.blendShapes = static_cast<const BlendShapeData*>(module.blendShapes);
    info.blendShapeCount = int32_t(module.blendShapeWeights.size());
    info.blendShapeWeights = const_cast<float*>(module.blendShapeWeights.data());
    info.blendWeightMin = SkinnedMeshRendererManager::Get().GetBlendWeightMin();
    info.blendWeightMax = SkinnedMeshRendererManager::Get().GetBlendWeightMax();
    const int32_t vertices[4] = {int32_t(vertex), int32_t(vertex), int32_t(vertex), int32_t(vertex)};
    float positions[3][4], normals[3][4];
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 4; ++c)
            positions[a][c] = position[a], normals[a][c] = normal[a];
    BlendShapes::AddFrameDeltasToFourVertices(info, vertices, positions, normals);
    for (int a = 0; a < 3; ++a)
        position[a] = positions[a][0], normal[a] = normals[a][0];
}

// The renderer's blend-shape weights, when it weights any of its mesh's shapes.
void TakeBlendShapes(ShapeModule& module, const SkinnedMeshRenderer& renderer, const Mesh& mesh)
{
    if (!mesh.HasBlendShapes() || renderer.GetActiveBlendShapeCount() == 0)
        return;
    const dynamic_array<float>& weights = renderer.GetBlendShapeWeights();
    module.blendShapeWeights.assign(weights.begin(), weights.end());
    module.blendShapes = &mesh.GetBlendShapeData();
    module.meshGeometry.pose.blend = BlendVertex;
    module.meshGeometry.pose.blendContext = &module;
}

// The skinned renderer's current pose, in the renderer's own space (where the bind pose lies too);
// none when it has no bones to skin with. False when the mesh names bones it does not have.
bool BuildPose(ShapeModule& module, SkinnedMeshRenderer& renderer, SharedMeshGeometry& shared)
{
    const int32_t bones = int32_t(shared.m_BindPoses.size());
    const int perVertex = renderer.GetBonesPerVertex();
    if (bones == 0 || !shared.HasBoneIndices() || (perVertex != 1 && perVertex != 2 && perVertex != 4))
        return true;
    const void* weights = shared.GetSkinWeights(perVertex);
    if (weights == nullptr)
        return true;
    if (!BonesWithin(weights, perVertex, shared.GetVertexCount(), bones))
        return false;
    Transform* transform = renderer.GetGameObjectPtr() != nullptr ? renderer.GetGameObject().QueryComponent<Transform>() : nullptr;
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    module.skinMatrices.resize_uninitialized(size_t(bones));
    if (!SkinnedMeshRendererManager::Get().CalculateSkinMatrices(renderer, worldToLocal, shared.m_BindPoses.data(), module.skinMatrices.data(), bones))
        return true;
    ShapeMeshPose& pose = module.meshGeometry.pose;
    pose.bonesPerVertex = perVertex;
    pose.boneCount = bones;
    pose.skinMatrices = module.skinMatrices.data();
    pose.weights = weights;
    return true;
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
    const bool current = module.preparedGeometry == shared && module.preparedUseMaterialIndex == module.m_UseMeshMaterialIndex &&
                         module.preparedMaterialIndex == module.m_MeshMaterialIndex;
    if (!current)
    {
        module.preparedGeometry = shared;
        module.preparedUseMaterialIndex = module.m_UseMeshMaterialIndex;
        module.preparedMaterialIndex = module.m_MeshMaterialIndex;
        if (!module.PrepareMeshData(module.meshGeometry, context))
            module.preparedGeometry = nullptr;
    }
    module.AcquireMeshData(&module.meshGeometry);
}

// Sprites emit from their render mesh (white: a sprite has no materials); the box is the mesh's.
void AcquireSpriteGeometry(ShapeModule& module)
{
    Sprite* sprite = ResolveSourceSprite(module);
    SharedMeshGeometry* shared = sprite != nullptr ? sprite->GetSpriteRenderData().AcquireSharedMeshData() : nullptr;
    if (shared == nullptr)
    {
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
        module.meshBounds = ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        return;
    }
    module.meshBounds = !shared->m_SubMeshes.empty() ? BoxOf(shared->m_SubMeshes[0].localAABB) : ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    PrepareHeldGeometry(module, shared, sprite->GetInstanceID());
}

void AcquireMeshGeometry(ShapeModule& module)
{
    if (module.type == kShapeSprite || module.type == kShapeSpriteRenderer)
    {
        AcquireSpriteGeometry(module);
        return;
    }
    InstanceID* reference = nullptr;
    Renderer* owner = nullptr;
    Mesh* mesh = ResolveSourceMesh(module, reference, module.meshBounds, owner);
    if (mesh == nullptr)
    {
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
        return;
    }
    if (!mesh->m_IsReadable && !mesh->m_KeepVertices)
    {
        WarningString(
            FormatString("Mesh %s requires Read/Write Enabled to be set in the importer to work on the particle system shape module", mesh->GetName())
                .c_str());
        *reference = 0;
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
        module.meshBounds = ShapeBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        return;
    }
    SharedMeshGeometry* shared = mesh->AcquireSharedMeshData();
    if (shared == nullptr)
        return;
    PrepareHeldGeometry(module, shared, mesh->GetInstanceID());
    GatherMaterialColors(module, owner, shared->m_SubMeshes.size());
    if (module.type != kShapeSkinnedMeshRenderer)
        return;
    SkinnedMeshRenderer& skinned = static_cast<SkinnedMeshRenderer&>(*owner);
    TakeBlendShapes(module, skinned, *mesh);
    if (!BuildPose(module, skinned, *shared))
    {
        WarningStringObject("Mesh used in Particle System Shape Module is not valid, possibly due to missing read/write flag", mesh->GetInstanceID());
        module.meshElements.Clear();
        module.preparedGeometry = nullptr;
    }
}

void ReleaseMeshGeometry(ShapeModule& module)
{
    module.ReleaseMeshData();
    SharedGfxData::Release(static_cast<SharedMeshGeometry*>(module.meshHold));
    module.meshHold = nullptr;
}
} // namespace

void InstallShapeMeshGeometrySource()
{
    SetShapeMeshSource(ShapeMeshSource{AcquireMeshGeometry, ReleaseMeshGeometry});
}
