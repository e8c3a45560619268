#include "engine/ui/CanvasRenderer.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasManager.h"

namespace UI
{
namespace
{
int32_t s_RendererTRSSystem = -1;
int32_t s_RendererSiblingSystem = -1;
int32_t s_RendererParentSystem = -1;

CanvasRenderer* RendererOn(Transform* transform)
{
    if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
        return nullptr;
    return transform->GetGameObject().QueryComponent<CanvasRenderer>();
}

void OnRendererParentChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (CanvasRenderer* renderer = RendererOn(accesses[i].hierarchy->m_Transforms[accesses[i].index]))
            renderer->FindCanvas();
}

// The mesh's first (at most eight) sub-meshes that the canvas can draw: triangles with 16-bit
// indices inside the index buffer that stay inside the sub-mesh's vertex range, fewer than 65,536
// vertices. Others are replaced by an empty range and reported.
int ValidSubMeshes(const SharedMeshGeometry& mesh, const char* meshName, SubMesh (&out)[kMaxCanvasMaterials], bool report)
{
    const int count = std::min(int(mesh.m_SubMeshes.size()), kMaxCanvasMaterials);
    const uint32_t vertexCount = mesh.GetVertexCount();
    const size_t indexBytes = mesh.m_IndexBuffer.size();
    for (int i = 0; i < count; ++i)
    {
        const SubMesh& subMesh = mesh.m_SubMeshes[size_t(i)];
        out[i] = subMesh;
        if (subMesh.vertexCount == 0 && subMesh.indexCount == 0)
            continue;
        const uint64_t lastVertex = uint64_t(subMesh.firstVertex) + subMesh.vertexCount;
        const uint64_t lastByte = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2u;
        const char* problem = nullptr;
        if (subMesh.vertexCount >= 65536)
            problem = "has 65536 or more vertices, more than 16-bit indices reach";
        else if (mesh.m_IndexFormat != kMeshIndexFormat16 || subMesh.topology != kPrimitiveTriangles)
            problem = "is not a list of triangles with 16-bit indices";
        else if (lastVertex > vertexCount || lastByte > indexBytes)
            problem = "lies outside the mesh's vertices or indices";
        else
        {
            const uint16_t* indices = reinterpret_cast<const uint16_t*>(mesh.m_IndexBuffer.data() + subMesh.firstByte);
            for (uint32_t k = 0; k < subMesh.indexCount && problem == nullptr; ++k)
            {
                const uint64_t vertex = uint64_t(indices[k]) + subMesh.baseVertex;
                if (vertex < subMesh.firstVertex || vertex >= lastVertex)
                    problem = "has indices outside its vertex range";
            }
        }
        if (problem == nullptr)
            continue;
        if (report)
            WarningString(FormatString("Sub-mesh %d of mesh '%s' %s; the canvas does not draw it.", i, meshName, problem).c_str());
        out[i] = SubMesh();
    }
    return count;
}
} // namespace

CanvasRenderer::CanvasRenderer(MemLabelId label) : Reder::Component(label), m_Materials(label), m_PopMaterials(label)
{
}

CanvasRenderer::~CanvasRenderer()
{
    SharedGfxData::Release(m_SharedMesh);
}

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(CanvasRenderer, "CanvasRenderer", "UI", 222, kTypeSealed, CanvasRenderer::InitializeClass, nullptr,
                                     CanvasRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(CanvasRenderer)

void CanvasRenderer::InitializeClass()
{
    RegisterMessageMethod<CanvasRenderer, &CanvasRenderer::OnCanvasGroupChanged>(kOnCanvasGroupChanged);
    RegisterMessageMethod<CanvasRenderer, &CanvasRenderer::OnCanvasHierarchyChanged>(kOnCanvasHierarchyChanged);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    s_RendererTRSSystem = dispatch.RegisterSystemForTypes("gCanvasRendererTransformGlobalTRSChangeSystem", TypeOf<CanvasRenderer>(), 7);
    s_RendererSiblingSystem = dispatch.RegisterSystemForTypes("gCanvasRendererSiblingHierarchyChangeSystem", TypeOf<CanvasRenderer>(), 32);
    s_RendererParentSystem = GetTransformHierarchyChangeDispatch().RegisterSystemForTypes(
        "gCanvasRendererParentHierarchyChangeSystem", TypeOf<CanvasRenderer>(), kHierarchyChangeParent, OnRendererParentChanged);
}

void CanvasRenderer::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_RendererTRSSystem);
    GetTransformChangeDispatch().UnregisterSystem(s_RendererSiblingSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_RendererParentSystem);
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_DirtyFlags |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    SharedGfxData::Release(m_SharedMesh);
    m_SharedMesh = nullptr;
    m_LocalBounds = MinMaxBox();
    if (mesh != nullptr)
    {
        m_SharedMesh = mesh->AcquireSharedMeshData();
        const AABB bounds = mesh->GetLocalAABB();
        m_LocalBounds.min = bounds.CalculateMin();
        m_LocalBounds.max = bounds.CalculateMax();
        if (mesh->GetSubMeshCount() > kMaxCanvasMaterials)
            DebugStringToFile(FormatString("Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", mesh->GetName(), kMaxCanvasMaterials).c_str(),
                              __FILE__, __LINE__, kScriptingWarning, mesh->GetInstanceID());
        SubMesh checked[kMaxCanvasMaterials];
        ValidSubMeshes(*m_SharedMesh, mesh->GetName(), checked, true);
    }
    MarkDirty(kDirtyBounds | kDirtyLocalBounds | kDirtyMesh | kDirtyRequestRebatch);
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    m_Materials.resize_initialized(size_t(count), 0);
    MarkDirty(kDirtyMaterials | kDirtyRequestRebatch);
}

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    if (count < 0 || count == GetPopMaterialCount())
        return;
    m_PopMaterials.resize_initialized(size_t(count), 0);
    MarkDirty(kDirtyMaterials | kDirtyRequestRebatch);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    if (index < 0 || index >= GetMaterialCount())
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    Object* previous = ResolveInstanceID(m_Materials[size_t(index)]);
    m_Materials[size_t(index)] = material != nullptr ? material->GetInstanceID() : 0;
    if (previous != material)
        MarkDirty(kDirtyMaterials | kDirtyRequestRebatch);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    if (index < 0 || index >= GetPopMaterialCount())
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    Object* previous = ResolveInstanceID(m_PopMaterials[size_t(index)]);
    m_PopMaterials[size_t(index)] = material != nullptr ? material->GetInstanceID() : 0;
    if (previous != material)
        MarkDirty(kDirtyMaterials | kDirtyRequestRebatch);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    int32_t id = 0;
    Vector4f texelSize(0, 0, 0, 0);
    uint8_t alphaOnly = 0;
    if (texture != nullptr)
    {
        id = int32_t(texture->GetTextureID());
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()), float(texture->GetDataHeight()));
        if (texture->GetType() == TypeOf<Texture2D>())
            alphaOnly = static_cast<Texture2D*>(texture)->GetTextureFormat() == 1 ? 1 : 0;
    }
    const bool changed = id != m_TextureID || alphaOnly != m_IsAlphaOnlyTexture;
    m_TextureID = id;
    m_TexelSize = texelSize;
    m_IsAlphaOnlyTexture = alphaOnly;
    if (changed)
        MarkDirty(kDirtyMaterials | kDirtyRequestRebatch);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? int32_t(texture->GetTextureID()) : 0;
    if (id == m_AlphaTextureID)
        return;
    m_AlphaTextureID = id;
    MarkDirty(kDirtyMaterials | kDirtyRequestRebatch);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    MarkDirty(kDirtyColor | kDirtyRequestRebatch);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_RectClipping != 0 && m_ClipRect == rect)
        return;
    m_ClipRect = rect;
    m_RectClipping = 1;
    MarkDirty(kDirtyClipping | kDirtyRequestRebatch);
}

void CanvasRenderer::DisableRectClipping()
{
    if (m_RectClipping == 0)
        return;
    m_RectClipping = 0;
    MarkDirty(kDirtyClipping | kDirtyRequestRebatch);
}

void CanvasRenderer::SetCull(bool cull)
{
    if ((m_Cull != 0) == cull)
        return;
    m_Cull = cull ? 1 : 0;
    MarkDirty(kDirtyCull | kDirtyRequestRebatch);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if ((m_HasPopInstruction != 0) == value)
        return;
    m_HasPopInstruction = value ? 1 : 0;
    if (m_Canvas != nullptr)
        m_Canvas->MarkDirty(kListRecollect);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1, 1, 1, 1);
    SetMaterialCount(0);
    SetTexture(nullptr);
    SetAlphaTexture(nullptr);
    MarkDirty(0xC6D);
}

int32_t CanvasRenderer::GetAbsoluteDepth() const
{
    return m_MainRegistration.m_List == nullptr ? -1 : m_MainRegistration.m_AbsoluteDepth;
}

bool CanvasRenderer::HasMoved()
{
    UpdateSiblingChanges();
    UpdateTRSChanges();
    return (m_DirtyFlags & 0x407) != 0;
}

void CanvasRenderer::UpdateContributions()
{
    if (m_Canvas == nullptr)
        return;
    uint32_t vertices = 0, indices = 0;
    if (m_Cull == 0 && m_SharedMesh != nullptr)
    {
        SubMesh subMeshes[kMaxCanvasMaterials];
        const int count = ValidSubMeshes(*m_SharedMesh, "", subMeshes, false);
        for (int i = 0; i < count; ++i)
            vertices += subMeshes[i].vertexCount, indices += subMeshes[i].indexCount;
    }
    if (m_HasPopInstruction != 0)
        vertices <<= 1, indices <<= 1;
    CanvasRenderList& list = m_Canvas->GetRenderList();
    if (vertices != m_VertexContribution)
    {
        list.m_VertexCount = (list.m_VertexCount > m_VertexContribution ? list.m_VertexCount - m_VertexContribution : 0) + vertices;
        m_VertexContribution = vertices;
    }
    if (indices != m_IndexContribution)
    {
        list.m_IndexCount = (list.m_IndexCount > m_IndexContribution ? list.m_IndexCount - m_IndexContribution : 0) + indices;
        m_IndexContribution = indices;
    }
}

void CanvasRenderer::SyncRenderData()
{
    if (!m_MainRegistration.IsRegistered() || m_DirtyFlags == 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if ((gameObject == nullptr || !gameObject->IsActive()) && (m_DirtyFlags & kDirtyActivation) == 0)
        return;
    const uint16_t flags = m_DirtyFlags;
    RenderRegistration* targets[2] = {&m_MainRegistration, m_PopRegistration.IsRegistered() ? &m_PopRegistration : nullptr};
    const bool requestRebatch = (flags & kDirtyRequestRebatch) != 0;
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;

    auto forEach = [&](bool alwaysRebatch, auto&& write) {
        for (int t = 0; t < 2; ++t)
        {
            if (targets[t] == nullptr)
                continue;
            write(targets[t]->m_List->RecordOf(*targets[t]), t == 1);
            if (alwaysRebatch || requestRebatch)
                targets[t]->m_List->m_DirtyFlags |= kListRebatch;
        }
    };
    if (flags & kDirtyIndex)
        for (RenderRegistration* target : targets)
            if (target != nullptr)
            {
                target->m_List->RecordOf(*target).m_Index = target->m_RenderDataIndex;
                target->m_List->m_DirtyFlags |= kListRebatch;
            }
    if ((flags & kDirtyMatrix) && transform != nullptr)
    {
        const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
        forEach(false, [&](RenderData& record, bool) {
            MultiplyMatrices3x4(m_MainRegistration.m_List->m_RootWorldToLocal, localToWorld, record.m_Transform);
        });
    }
    if (flags & kDirtyCull)
    {
        UpdateContributions();
        forEach(true, [&](RenderData& record, bool) {
            record.m_Cull = m_Cull;
            record.m_CullTransparentMesh = m_CullTransparentMesh;
        });
    }
    if (flags & kDirtyMesh)
    {
        UpdateContributions();
        SubMesh subMeshes[kMaxCanvasMaterials];
        const int count = m_SharedMesh != nullptr ? ValidSubMeshes(*m_SharedMesh, "", subMeshes, false) : 0;
        forEach(true, [&](RenderData& record, bool pop) {
            record.SetSharedMesh(m_SharedMesh);
            for (int i = 0; i < kMaxCanvasMaterials; ++i)
                record.m_SubMeshes[i] = i < count ? subMeshes[i] : SubMesh();
            const int materials = pop ? GetPopMaterialCount() : GetMaterialCount();
            record.m_SubMeshCount = std::min({count, materials, kMaxCanvasMaterials});
        });
    }
    if (flags & kDirtyLocalBounds)
        forEach(true, [&](RenderData& record, bool) { record.m_LocalBounds = m_LocalBounds; });
    if (flags & kDirtyBounds)
        forEach(false, [&](RenderData& record, bool) { record.UpdateCanvasBounds(); });
    if (flags & kDirtyClipping)
        forEach(false, [&](RenderData& record, bool) {
            record.m_RectClipping = m_RectClipping;
            record.m_ClipRect = Vector4f(m_ClipRect.x, m_ClipRect.y, m_ClipRect.width, m_ClipRect.height);
        });
    if (flags & kDirtyColor)
        forEach(true, [&](RenderData& record, bool) { record.m_Color = m_Color; });
    if (flags & kDirtyInheritedAlpha)
    {
        const float alpha = GetInheritedGroupAlpha(transform, nullptr, 1.0f);
        forEach(true, [&](RenderData& record, bool) { record.m_InheritedAlpha = alpha; });
    }
    if (flags & kDirtyMaterials)
    {
        const int meshSubMeshes = m_SharedMesh != nullptr ? int(m_SharedMesh->m_SubMeshes.size()) : 0;
        forEach(true, [&](RenderData& record, bool pop) {
            const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
            const int count = std::min(int(materials.size()), kMaxCanvasMaterials);
            for (int i = 0; i < kMaxCanvasMaterials; ++i)
                record.m_MaterialIDs[i] = i < count ? materials[size_t(i)] : 0;
            record.m_SubMeshCount = std::min({meshSubMeshes, count, kMaxCanvasMaterials});
            record.m_TextureID = m_TextureID;
            record.m_AlphaTextureID = m_AlphaTextureID;
            record.m_TexelSize = m_TexelSize;
            record.m_IsAlphaOnlyTexture = m_IsAlphaOnlyTexture;
        });
    }
    m_DirtyFlags = 0;
}

void CanvasRenderer::AttachToCanvas(Canvas* canvas, bool pop)
{
    SetCanvas(canvas);
    RenderRegistration& registration = pop ? m_PopRegistration : m_MainRegistration;
    if (registration.IsRegistered())
        registration.m_List->Release(registration);
    canvas->GetRenderList().Register(registration);
    m_VertexContribution = m_IndexContribution = 0;
    MarkDirty(0xBFF);
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_VertexContribution = m_IndexContribution = 0;
    m_Canvas = canvas;
}

void CanvasRenderer::MarkParentListsRecollect(Canvas* canvas)
{
    for (Canvas* parent = canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
    {
        parent->MarkDirty(kListRecollect);
        if (!parent->GetRenderList().m_RenderData.empty())
            break;
    }
}

void CanvasRenderer::FindCanvas()
{
    Canvas* canvas = FindCanvasInParents(GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr);
    CanvasRenderList* previous = m_MainRegistration.m_List;
    SetCanvas(canvas);
    if (canvas != nullptr)
    {
        canvas->MarkDirty(kListRecollect);
        if (previous != nullptr && previous != &canvas->GetRenderList())
            previous->m_DirtyFlags |= kListRecollect;
        MarkParentListsRecollect(canvas);
    }
    else if (previous != nullptr)
        previous->m_DirtyFlags |= kListRecollect;
    else
        m_DirtyFlags |= 0x813;
}

void CanvasRenderer::UpdateTRSChanges()
{
    if (s_RendererTRSSystem == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(s_RendererTRSSystem, changed);
    for (const TransformAccess& access : changed)
    {
        CanvasRenderer* renderer = RendererOn(access.hierarchy->m_Transforms[access.index]);
        if (renderer == nullptr)
            continue;
        Canvas* canvas = renderer->m_Canvas;
        if (canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorld && canvas->GetPixelPerfect())
            renderer->GetGameObject().SendMessage(kOnRectTransformDimensionsChange);
        renderer->MarkDirty(0x813);
    }
}

void CanvasRenderer::UpdateSiblingChanges()
{
    if (s_RendererSiblingSystem == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(s_RendererSiblingSystem, changed);
    for (const TransformAccess& access : changed)
        if (CanvasRenderer* renderer = RendererOn(access.hierarchy->m_Transforms[access.index]))
            if (renderer->m_MainRegistration.m_List != nullptr)
                renderer->m_MainRegistration.m_List->m_DirtyFlags |= kListRecollect;
}

void CanvasRenderer::OnCanvasGroupChanged(const MessageData&)
{
    MarkDirty(kDirtyInheritedAlpha | kDirtyRequestRebatch);
}

void CanvasRenderer::OnCanvasHierarchyChanged(const MessageData&)
{
    if (m_Canvas != nullptr)
        MarkParentListsRecollect(m_Canvas);
    SetCanvas(nullptr);
}

void CanvasRenderer::AwakeAfterLoad(AwakeMode mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (m_TransformSystemsRegistered == 0)
    {
        m_TransformSystemsRegistered = 1;
        MarkDirty(kDirtyMatrix | kDirtyActivation | kDirtyRequestRebatch);
    }
    const int32_t bits = int32_t(mode);
    if ((bits & 1) == 0 && !m_MainRegistration.IsRegistered())
    {
        SetCanvas(FindCanvasInParents(gameObject->GetTransform()));
        if (m_Canvas != nullptr)
        {
            m_Canvas->MarkDirty(kListRecollect);
            MarkParentListsRecollect(m_Canvas);
        }
    }
    if ((bits & 8) != 0 && m_Canvas != nullptr)
    {
        m_Canvas->MarkDirty(kListRecollect);
        MarkParentListsRecollect(m_Canvas);
    }
}

void CanvasRenderer::Deactivate(DeactivateMode mode)
{
    if (m_TransformSystemsRegistered == 0)
        return;
    m_TransformSystemsRegistered = 0;
    if (mode == kDeactivateNormal)
        MarkDirty(0x813);
    if (m_MainRegistration.m_List != nullptr)
        m_MainRegistration.m_List->m_DirtyFlags |= kListRecollect;
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainRegistration.m_List != nullptr)
        m_MainRegistration.m_List->m_DirtyFlags |= kListRecollect;
}

void CanvasRenderer::WillDestroyComponent()
{
    SetCanvas(nullptr);
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    // The lists wait for their canvas's batch job: m_Canvas is already gone on every destroy path.
    if (m_MainRegistration.IsRegistered())
        m_MainRegistration.m_List->Release(m_MainRegistration);
    if (m_PopRegistration.IsRegistered())
        m_PopRegistration.m_List->Release(m_PopRegistration);
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    Super::CleanupBeforeDestroy();
}
} // namespace UI
