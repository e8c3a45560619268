#include "engine/ui/Canvas.h"
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/ui/CanvasBatchRenderer.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"

namespace UI
{
MessageId kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageSendToScripts);

namespace
{
int32_t s_CanvasTRSSystem = -1;
int32_t s_CanvasSiblingSystem = -1;
int32_t s_CanvasParentSystem = -1;
// By instance ID: the player's object clean-up may destroy the materials before the class's.
InstanceID s_DefaultMaterial = 0;
InstanceID s_ETC1Material = 0;

TagManager* FindTagManager()
{
    return static_cast<TagManager*>(FindGameManagerByIndex(kManagerTagManager));
}

int16_t SortingLayerValueOf(int32_t id)
{
    TagManager* tags = id != 0 ? FindTagManager() : nullptr;
    return tags != nullptr ? int16_t(tags->GetSortingLayerValueFromUniqueID(uint32_t(id))) : int16_t(0);
}

bool IsValidSortingLayer(int32_t id)
{
    if (id == 0)
        return true;
    TagManager* tags = FindTagManager();
    return tags != nullptr && tags->IsKnownSortingLayerID(uint32_t(id));
}

void OnCanvasParentChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->m_Transforms[accesses[i].index];
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int32_t c = 0; c < gameObject.GetComponentCount(); ++c)
            if (Canvas* canvas = ObjectCast<Canvas>(&gameObject.GetComponentAtIndex(c)))
                if (canvas->IsAddedToManager())
                    canvas->UpdateParentCanvas();
    }
}

void SendDimensionsChange(Canvas& canvas)
{
    if (Transform* transform = canvas.GetTransformPtr())
        transform->SendMessageToSubtree(kOnRectTransformDimensionsChange);
}

Material* MakeDefaultMaterial(int pipelineKind, InstanceID& slot, const char* shaderName, const char* materialName)
{
    if (Material* supplied = GetRenderPipelineDefaultMaterial(pipelineKind))
        return supplied;
    if (Material* cached = ObjectCast<Material>(FindRegisteredObject(slot)))
        return cached;
    Shader* shader = GetScriptMapper() != nullptr ? GetScriptMapper()->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = GetErrorShader();
    if (shader == nullptr)
    {
        ErrorString((std::string("No shader for the ") + materialName + ": neither \"" + shaderName + "\" nor the error shader is loaded.").c_str());
        slot = 0;
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, 61);
    if (material != nullptr)
        material->SetName(materialName);
    slot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Canvas* FindCanvasInParents(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
        if (t->GetGameObjectPtr() != nullptr)
            if (Canvas* canvas = t->GetGameObject().QueryComponent<Canvas>())
                return canvas;
    return nullptr;
}

Material* GetDefaultUIMaterial()
{
    return MakeDefaultMaterial(kRenderPipelineDefaultUIMaterial, s_DefaultMaterial, "UI/Default", "Default UI Material");
}

Material* GetETC1SupportedUIMaterial()
{
    return MakeDefaultMaterial(kRenderPipelineDefaultUIETC1SupportedMaterial, s_ETC1Material, "UI/DefaultETC1", "ETC1 Supported UI Material");
}

void ReleaseDefaultUIMaterials()
{
    for (InstanceID* slot : {&s_DefaultMaterial, &s_ETC1Material})
    {
        if (Object* material = FindRegisteredObject(*slot))
            DestroyObject(material);
        *slot = 0;
    }
}

Canvas::Canvas(MemLabelId label) : Behaviour(label)
{
    m_RenderList.m_BatchFence = &m_BatchOutput.m_BatchFence;
}

Canvas::~Canvas() = default;

template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera");
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    bool pixelPerfect = m_PixelPerfect != 0, receivesEvents = m_ReceivesEvents != 0;
    bool overrideSorting = m_OverrideSorting != 0, overridePixelPerfect = m_OverridePixelPerfect != 0;
    transfer.Transfer(pixelPerfect, "m_PixelPerfect");
    transfer.Transfer(receivesEvents, "m_ReceivesEvents");
    transfer.Transfer(overrideSorting, "m_OverrideSorting");
    transfer.Transfer(overridePixelPerfect, "m_OverridePixelPerfect");
    m_PixelPerfect = pixelPerfect, m_ReceivesEvents = receivesEvents;
    m_OverrideSorting = overrideSorting, m_OverridePixelPerfect = overridePixelPerfect;
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
    if constexpr (TransferFunction::kIsReading)
    {
        // Older canvases drew uv1, normals and tangents.
        if (transfer.IsVersionSmallerOrEqual(2))
            m_AdditionalShaderChannelsFlag = 25;
    }
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x800001);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", 1);
}

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Canvas, "Canvas", "UI", 223, kTypeSealed, Canvas::InitializeClass, nullptr, Canvas::CleanupClass)
REDER_IMPLEMENT_TRANSFER(Canvas)

void Canvas::InitializeClass()
{
    RegisterMessageMethod<Canvas, &Canvas::OnCanvasHierarchyChanged>(kOnCanvasHierarchyChanged);
    InitializeCanvasManager();
    s_CanvasTRSSystem = GetTransformChangeDispatch().RegisterSystemForTypes("gTransformGlobalTRSChangeSystem", TypeOf<Canvas>(), 7);
    s_CanvasSiblingSystem = GetTransformChangeDispatch().RegisterSystemForTypes("gSiblingHierarchyChangeSystem", TypeOf<Canvas>(), 32);
    s_CanvasParentSystem = GetTransformHierarchyChangeDispatch().RegisterSystemForTypes("gParentHierarchyChangeSystem", TypeOf<Canvas>(),
                                                                                 kHierarchyChangeParent, OnCanvasParentChanged);
}

void Canvas::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_CanvasTRSSystem);
    GetTransformChangeDispatch().UnregisterSystem(s_CanvasSiblingSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_CanvasParentSystem);
    ReleaseDefaultUIMaterials();
    CleanupCanvasManager();
}

int32_t Canvas::GetTRSSystem()
{
    return s_CanvasTRSSystem;
}

int32_t Canvas::GetSiblingSystem()
{
    return s_CanvasSiblingSystem;
}

namespace
{
// Renderers below a canvas that goes away must not keep pointing at it, whatever order the
// objects of a batch are destroyed in.
void ForgetCanvasBelow(Transform& transform, Canvas& canvas)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        if (CanvasRenderer* renderer = gameObject->QueryComponent<CanvasRenderer>(); renderer != nullptr && renderer->GetCanvas() == &canvas)
            renderer->SetCanvas(nullptr);
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        ForgetCanvasBelow(transform.GetChild(i), canvas);
}
} // namespace

void Canvas::CleanupBeforeDestroy()
{
    if (Transform* transform = GetTransformPtr())
        ForgetCanvasBelow(*transform, *this);
    for (Canvas* nested : m_NestedCanvases)
        nested->m_ParentCanvas = nullptr;
    m_NestedCanvases.clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        for (Canvas* listed : manager->GetRootCanvases())
            if (listed->m_ParentCanvas == this)
                listed->m_ParentCanvas = nullptr;
    m_RenderList.Clear();
    m_BatchOutput.Release();
    while (!m_BatchRenderers.empty())
        m_BatchRenderers.back()->UnlinkFromCanvas();
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        manager->RemoveCanvas(this);
        manager->RemoveCanvasEntry(this);
    }
    if (m_ParentCanvas != nullptr)
    {
        auto& siblings = m_ParentCanvas->m_NestedCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_ParentCanvas = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void Canvas::ReleaseBatchOutput()
{
    m_BatchOutput.Release();
    MarkDirty(kListRecollect | kListRebatch);
}

Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

Canvas& Canvas::GetSortingRoot()
{
    Canvas* canvas = this;
    while (canvas->m_OverrideSorting == 0 && canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetSortingRoot() const
{
    return const_cast<Canvas*>(this)->GetSortingRoot();
}

Camera* Canvas::GetCamera() const
{
    return GetRootCanvas().m_Camera.Resolve();
}

int32_t Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kRenderModeCamera && root.GetCamera() == nullptr)
        return kRenderModeOverlay;
    return root.m_RenderMode;
}

bool Canvas::GetPixelPerfect() const
{
    for (const Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        if (canvas->m_OverridePixelPerfect != 0)
            return canvas->m_PixelPerfect != 0;
    return GetRootCanvas().m_PixelPerfect != 0;
}

RectTransform* Canvas::GetRectTransform() const
{
    return ObjectCast<RectTransform>(GetTransformPtr());
}

Transform* Canvas::GetTransformPtr() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
}

Matrix4x4f Canvas::GetRootWorldToLocal()
{
    Transform* transform = GetRootCanvas().GetTransformPtr();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

void Canvas::RefreshRootMatrix()
{
    m_RenderList.m_RootWorldToLocal = GetRootWorldToLocal();
}

void Canvas::MarkBoundsDirtyUp()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = 1;
}

// A canvas is listed by the manager when it is a root or sorts on its own, else by its parent.
void Canvas::LeavePlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting != 0)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
        if (m_ParentCanvas == nullptr)
            return;
    }
    auto& siblings = m_ParentCanvas->m_NestedCanvases;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end())
    {
        siblings.erase(it);
        m_ParentCanvas->MarkDirty(kListRecollect);
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvasEntry(this);
    }
}

void Canvas::EnterPlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting != 0)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddCanvas(this);
        return;
    }
    auto& siblings = m_ParentCanvas->m_NestedCanvases;
    if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
        siblings.push_back(this);
    m_ParentCanvas->MarkDirty(kListRecollect);
}

void Canvas::UpdateParentCanvas()
{
    Transform* transform = GetTransformPtr();
    Canvas* candidate = transform != nullptr ? FindCanvasInParents(transform->GetParent()) : nullptr;
    while (candidate != nullptr)
    {
        const bool active = candidate->GetGameObject().IsActive() || candidate->IsAddedToManager();
        if (active && candidate->m_BeingDestroyed == 0)
            break;
        Transform* above = candidate->GetTransformPtr();
        candidate = above != nullptr ? FindCanvasInParents(above->GetParent()) : nullptr;
    }
    if (candidate == m_ParentCanvas)
        return;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkBoundsDirtyUp();
    if (candidate != nullptr)
        candidate->MarkBoundsDirtyUp();
    LeavePlace();
    m_ParentCanvas = candidate;
    EnterPlace();
}

void Canvas::OnCanvasHierarchyChanged(const MessageData&)
{
    MarkDirty(kListRecollect);
    if (!IsAddedToManager())
        return;
    UpdateParentCanvas();
    RefreshRootMatrix();
    MarkDirty(kListRecollect | kListRebatch);
}

void Canvas::AddToManager()
{
    m_BeingDestroyed = 0;
    m_ParentCanvas = nullptr;
    Transform* transform = GetTransformPtr();
    // The parent is found before the canvas takes its place, so a nested canvas is never listed.
    Canvas* candidate = transform != nullptr ? FindCanvasInParents(transform->GetParent()) : nullptr;
    while (candidate != nullptr && !((candidate->GetGameObject().IsActive() || candidate->IsAddedToManager()) && candidate->m_BeingDestroyed == 0))
    {
        Transform* above = candidate->GetTransformPtr();
        candidate = above != nullptr ? FindCanvasInParents(above->GetParent()) : nullptr;
    }
    m_ParentCanvas = candidate;
    EnterPlace();
    if (transform != nullptr)
        transform->SendMessageToSubtree(kOnCanvasHierarchyChanged);
    UpdateCanvasRectTransform(*this, true);
    RefreshRootMatrix();
    MarkDirty(kListRecollect | kListRebatch);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkDirty(kListRecollect | kListRebatch);
}

void Canvas::RemoveFromManager()
{
    LeavePlace();
    Canvas* parent = m_ParentCanvas;
    m_ParentCanvas = nullptr;
    if (Transform* transform = GetTransformPtr())
        transform->SendMessageToSubtree(kOnCanvasHierarchyChanged);
    m_RenderList.Clear();
    if (parent != nullptr)
        parent->MarkDirty(kListRecollect | kListRebatch);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvasEntry(this);
}

void Canvas::WillDestroyComponent()
{
    m_BeingDestroyed = 1;
    if (Transform* transform = GetTransformPtr())
        transform->SendMessageToSubtree(kOnCanvasHierarchyChanged);
}

void Canvas::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    MarkDirty(kListRecollect | kListRebatch);
    const int32_t bits = int32_t(mode);
    if ((bits & 5) != 0 && IsAddedToManager())
    {
        UpdateCanvasRectTransform(*this, true);
        SendDimensionsChange(*this);
    }
    if ((bits & 13) != 0)
        m_SortingLayerValue = SortingLayerValueOf(m_SortingLayerID);
    if ((bits & 3) != 0)
    {
        m_PreviousPlaneDistance = m_PlaneDistance;
        m_PreviousPixelPerfect = m_PixelPerfect;
        m_PreviousOverrideSorting = m_OverrideSorting;
        m_PreviousSortingBucketNormalizedSize = m_SortingBucketNormalizedSize;
    }
    if ((bits & kCanvasAwakeDetectChanges) != 0)
        RunChangeDetection();
}

void Canvas::RunChangeDetection()
{
    if (m_PlaneDistance != m_PreviousPlaneDistance)
        OnPlaneDistanceChanged();
    if (m_PixelPerfect != m_PreviousPixelPerfect)
    {
        m_PreviousPixelPerfect = m_PixelPerfect;
        SendDimensionsChange(*this);
    }
    if (m_OverrideSorting != m_PreviousOverrideSorting)
        OnOverrideSortingChanged();
    if (m_SortingBucketNormalizedSize != m_PreviousSortingBucketNormalizedSize)
    {
        // NaN from stored data counts as 0 (the default 0.1).
        m_SortingBucketNormalizedSize = m_SortingBucketNormalizedSize > 0.0f ? std::min(m_SortingBucketNormalizedSize, 1.0f) : 0.0f;
        if (m_SortingBucketNormalizedSize != m_PreviousSortingBucketNormalizedSize)
        {
            m_PreviousSortingBucketNormalizedSize = m_SortingBucketNormalizedSize;
            MarkDirty(kListRecollect | kListRebatch);
        }
    }
}

void Canvas::OnPlaneDistanceChanged()
{
    m_PreviousPlaneDistance = m_PlaneDistance;
    if (m_ParentCanvas == nullptr)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
    MarkDirty(kListRecollect | kListRebatch);
}

void Canvas::OnOverrideSortingChanged()
{
    m_PreviousOverrideSorting = m_OverrideSorting;
    if (m_ParentCanvas != nullptr && IsAddedToManager())
    {
        auto& siblings = m_ParentCanvas->m_NestedCanvases;
        CanvasManager* manager = GetCanvasManagerPtr();
        if (m_OverrideSorting != 0)
        {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            m_ParentCanvas->MarkDirty(kListRecollect);
            if (manager != nullptr)
                manager->AddCanvas(this);
        }
        else
        {
            if (manager != nullptr)
                manager->RemoveCanvas(this);
            if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
                siblings.push_back(this);
            m_ParentCanvas->MarkDirty(kListRecollect);
        }
    }
    if (Transform* transform = GetTransformPtr())
        transform->SendMessageToSubtree(kOnCanvasHierarchyChanged);
    RefreshRootMatrix();
    MarkDirty(kListRecollect | kListRebatch);
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    if (GetGameObjectPtr() == nullptr)
        return;
    if (!(m_ScaleFactor >= 0.001f))
        m_ScaleFactor = 0.001f;
    m_SortingBucketNormalizedSize = m_SortingBucketNormalizedSize > 0.0f ? std::min(m_SortingBucketNormalizedSize, 1.0f) : 0.0f;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        auto& siblings = m_ParentCanvas->m_NestedCanvases;
        const bool nested = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        bool repaired = false;
        if (!nested && m_OverrideSorting == 0)
        {
            siblings.push_back(this);
            manager->RemoveCanvas(this);
            repaired = true;
        }
        else if (nested && m_OverrideSorting != 0)
        {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            manager->AddCanvas(this);
            repaired = true;
        }
        if (repaired)
        {
            if (Transform* transform = GetTransformPtr())
                transform->SendMessageToSubtree(kOnCanvasHierarchyChanged);
            RefreshRootMatrix();
            MarkDirty(kListRecollect | kListRebatch);
        }
    }
    if (GetRenderMode() == kRenderModeOverlay && manager != nullptr)
        manager->SortCanvases();
    if (GetRectTransform() == nullptr)
    {
        core::string error;
        AddComponentByName(GetGameObject(), "RectTransform", error);
    }
    MarkDirty(kListRecollect | kListRebatch);
}

void Canvas::SetRenderMode(int32_t mode)
{
    Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == mode)
        return;
    root.m_RenderMode = mode;
    UpdateCanvasRectTransform(root, true);
    root.MarkDirty(kListRecollect | kListRebatch);
}

void Canvas::SetScaleFactor(float value)
{
    Canvas& root = GetRootCanvas();
    value = std::max(value, 1e-4f);
    if (std::isnan(value) || value == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = value;
    UpdateCanvasRectTransform(root, true);
    SendDimensionsChange(root);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    value = std::max(value, 1e-4f);
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    SendDimensionsChange(root);
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || (m_OverrideSorting != 0) == value)
        return;
    m_OverrideSorting = value ? 1 : 0;
    OnOverrideSortingChanged();
}

void Canvas::SetSortingOrder(int16_t order)
{
    if (m_ParentCanvas != nullptr && m_OverrideSorting == 0)
        return;
    m_SortingOrder = order;
    if (GetRenderMode() == kRenderModeOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
    MarkDirty(kListRebatch);
}

void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kRenderModeOverlay || (m_ParentCanvas != nullptr && m_OverrideSorting == 0))
        return;
    if (!IsValidSortingLayer(id))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    m_SortingLayerValue = SortingLayerValueOf(id);
}

void Canvas::SetWorldCamera(int32_t cameraID)
{
    Canvas& root = GetRootCanvas();
    if (root.m_Camera.GetInstanceID() == cameraID)
        return;
    root.m_Camera = PPtr<Camera>::FromInstanceID(cameraID);
    if (root.m_RenderMode == kRenderModeCamera)
    {
        UpdateCanvasRectTransform(root, true);
        SendDimensionsChange(root);
    }
}

void Canvas::SetPlaneDistance(float distance)
{
    m_PlaneDistance = distance;
    if (distance != m_PreviousPlaneDistance)
        OnPlaneDistanceChanged();
}

void Canvas::SetAdditionalShaderChannels(uint32_t flags)
{
    if (uint32_t(m_AdditionalShaderChannelsFlag) == flags)
        return;
    m_AdditionalShaderChannelsFlag = int32_t(flags);
    MarkDirty(kListRebatch);
}

void Canvas::UpdateCanvasRectTransform(Canvas& canvas, bool force)
{
    RectTransform* rect = canvas.GetRectTransform();
    const int32_t stored = canvas.m_RenderMode;
    if ((stored == kRenderModeOverlay || stored == kRenderModeCamera) && canvas.m_ParentCanvas == nullptr && rect != nullptr)
    {
        Transform& transform = *rect;
        if (stored == kRenderModeOverlay)
        {
            Vector3f position = transform.GetPosition();
            if (std::fabs(position.z) > 1e-4f)
            {
                position.z = 0.0f;
                transform.SetPosition(position);
            }
        }
        rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rect->SetPivot(Vector2f(0.5f, 0.5f));

        const int32_t mode = canvas.GetRenderMode();
        float w = 0.0f, h = 0.0f, s = 1.0f;
        Camera* camera = mode == kRenderModeCamera ? canvas.GetCamera() : nullptr;
        if (camera != nullptr)
        {
            const Rectf pixels = camera->GetScreenPixelRect(false);
            w = pixels.width, h = pixels.height;
            if (h != 0.0f && !std::isnan(h))
            {
                const Vector2f frustum = camera->GetFrustumSize(canvas.m_PlaneDistance);
                s = frustum.y / h;
                w = s != 0.0f ? frustum.x / s : 0.0f;
                h = s != 0.0f ? frustum.y / s : 0.0f;
            }
            s *= canvas.m_ScaleFactor;
        }
        else
        {
            const Vector2f size = GetDisplaySize(canvas.m_TargetDisplay);
            w = size.x, h = size.y;
            s = canvas.m_ScaleFactor;
        }
        const Vector2f sizeDelta(w / canvas.m_ScaleFactor, h / canvas.m_ScaleFactor);
        if (!(rect->GetSizeDelta() == sizeDelta))
            rect->SetSizeDelta(sizeDelta);
        if (camera != nullptr)
        {
            const Vector3f scale(s, s, s);
            if (!(transform.GetLocalScale() == scale))
                transform.SetLocalScale(scale);
            if (force)
                canvas.PlaceInFrontOfCamera();
        }
        else
        {
            Vector3f target(w * 0.5f, h * 0.5f, 0.0f);
            if (Transform* parent = transform.GetParent())
                target = parent->InverseTransformPoint(target);
            const Vector2f anchored = rect->GetAnchoredPosition();
            const float dx = anchored.x - target.x, dy = anchored.y - target.y;
            if (dx * dx + dy * dy > 9.999999e-9f)
                rect->SetAnchoredPosition(Vector2f(target.x, target.y));
            transform.SetLocalPosition(target);
            transform.SetLocalRotation(Quaternionf::identity());
            transform.SetLocalScale(Vector3f(s, s, s));
        }
    }
    for (Canvas* nested : canvas.m_NestedCanvases)
        UpdateCanvasRectTransform(*nested, true);
}

void Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeCamera)
        return;
    Camera* camera = GetCamera();
    Transform* transform = GetTransformPtr();
    if (camera == nullptr || transform == nullptr || camera->GetGameObjectPtr() == nullptr)
        return;
    Transform& cameraTransform = *camera->GetGameObject().GetTransform();
    for (Transform* t = &cameraTransform; t != nullptr; t = t->GetParent())
        if (t == transform)
            return;
    const Vector3f cameraPosition = cameraTransform.GetPosition();
    const Quaternionf cameraRotation = cameraTransform.GetRotation();
    // A physical lens shifts the image: the canvas follows so that it stays centred on it.
    const Vector3f offset = RotateVectorByQuat(cameraRotation, camera->GetPhysicalFrustumShift() * m_PlaneDistance);
    const Vector3f target = cameraPosition + offset;
    const Vector3f delta = transform->GetPosition() - target;
    if (Dot(delta, delta) > 9.9999994e-11f)
        transform->SetPosition(target);
    const Quaternionf rotation = transform->GetRotation();
    if (!(rotation.x == cameraRotation.x && rotation.y == cameraRotation.y && rotation.z == cameraRotation.z && rotation.w == cameraRotation.w))
        transform->SetRotation(cameraRotation);
}

MinMaxBox Canvas::GetBounds()
{
    if (m_BoundsDirty != 0)
    {
        SyncFence(m_BatchOutput.m_BatchFence);
        m_CachedBounds = m_BatchOutput.m_Bounds;
        for (Canvas* nested : m_NestedCanvases)
            m_CachedBounds.Encapsulate(nested->GetBounds());
        m_BoundsDirty = 0;
    }
    return m_CachedBounds;
}
} // namespace UI
