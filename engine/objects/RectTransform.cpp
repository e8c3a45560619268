#include "engine/objects/RectTransform.h"
#include <cstring>
#include "engine/objects/GameObject.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/StructureStamp.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(UI::RectTransform, "RectTransform", "UI", 224, kTypeConcrete, UI::RectTransform::InitializeClass, nullptr,
                                     UI::RectTransform::CleanupClass)
REDER_IMPLEMENT_TRANSFER(UI::RectTransform)

MessageId kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageSendToScripts);
MessageId kOnRectTransformRemoved("OnRectTransformRemoved", kMessageSendToScripts);

namespace
{
int32_t s_ChangeSystem = -1;
int32_t s_HierarchySystem = -1;
// Nested RectTransform operations; pending moves are folded only by the outermost one.
int s_UpdateDepth = 0;
SpriteRendererSizeQuery s_SpriteQuery = nullptr;

struct DepthScope
{
    DepthScope() { ++s_UpdateDepth; }
    ~DepthScope() { --s_UpdateDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

uint64_t ChangeSystemBit()
{
    return s_ChangeSystem == -1 ? 0 : uint64_t(1) << s_ChangeSystem;
}

// Equal within 10 units in the last place; values of different sign only when both are zero.
bool NearlyEqual(float a, float b)
{
    int32_t ia;
    int32_t ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return a == b;
    int64_t distance = int64_t(ia) - int64_t(ib);
    return distance <= 10 && distance >= -10;
}

bool NearlyEqual(const Vector2f& a, const Vector2f& b)
{
    return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

bool IsExactlyRectTransform(const Transform* transform)
{
    return transform != nullptr && transform->GetType() == TypeOf<UI::RectTransform>();
}
} // namespace

void SetSpriteRendererSizeQuery(SpriteRendererSizeQuery query)
{
    s_SpriteQuery = query;
}

void UI::RectTransform::InitializeClass()
{
    RegisterMessageMethod<RectTransform, &RectTransform::OnBeforeTransformParentChanged>(kOnBeforeTransformParentChanged);
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    if (s_ChangeSystem == -1)
        s_ChangeSystem = GetTransformChangeDispatch().RegisterSystemForTypes("gRectTransformGlobalTChangeSystem", TypeOf<RectTransform>(),
                                                                             kTransformChangePosition);
    if (s_HierarchySystem == -1)
        s_HierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystemForTypes(
            "gRectTransformParentHierarchyChangeSystem", TypeOf<RectTransform>(), kHierarchyChangeParent, OnParentHierarchyChanged);
}

void UI::RectTransform::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_ChangeSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_HierarchySystem);
}

UI::RectTransform::RectTransform(MemLabelId label)
    : Transform(label), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f), m_AnchoredPosition(0.0f, 0.0f), m_SizeDelta(100.0f, 100.0f),
      m_Pivot(0.5f, 0.5f), m_InAwake(false), m_RectDirty(true)
{
}

void UI::RectTransform::GetParentAnchorPoints(Vector2f& a, Vector2f& b)
{
    Rectf parentRect;
    if (RectTransform* father = ObjectCast<RectTransform>(GetParent()))
    {
        if (father->m_RectDirty)
            father->UpdateRect(false);
        parentRect = father->m_CachedRect;
    }
    Vector2f origin(parentRect.x, parentRect.y);
    Vector2f size(parentRect.width, parentRect.height);
    a = origin + Scale(size, m_AnchorMin);
    b = origin + Scale(size, m_AnchorMax);
}

Vector2f UI::RectTransform::LocalPositionFromAnchors(const Vector2f& a, const Vector2f& b) const
{
    return a + m_AnchoredPosition + Scale(b - a, m_Pivot);
}

uint32_t UI::RectTransform::Recalculate()
{
    if (GetHierarchy() == nullptr)
        RebuildTransformHierarchy();
    Vector2f a;
    Vector2f b;
    GetParentAnchorPoints(a, b);
    uint32_t result = 0;
    Vector3f local = GetLocalPosition();
    Vector2f position = LocalPositionFromAnchors(a, b);
    if (position.x != local.x || position.y != local.y)
    {
        // Spared: the write must not read back as a user move.
        SetLocalPositionSparing(Vector3f(position.x, position.y, local.z), ChangeSystemBit());
        GetTransformChangeDispatch().OfferHierarchy(*GetHierarchy());
        result |= kPositionChanged;
    }
    float width = m_SizeDelta.x + (b.x - a.x);
    float height = m_SizeDelta.y + (b.y - a.y);
    Rectf rect(-width * m_Pivot.x, -height * m_Pivot.y, width, height);
    if (rect != m_CachedRect)
    {
        m_CachedRect = rect;
        result |= kRectChanged;
    }
    m_RectDirty = false;
    if (result != 0)
        AdvancePlacementStamp();
    return result;
}

void UI::RectTransform::UpdateRect(bool sendMessages)
{
    if ((Recalculate() & kRectChanged) == 0)
        return;
    for (int32_t i = 0; i < GetChildrenCount(); ++i)
        if (RectTransform* child = ObjectCast<RectTransform>(&GetChild(i)))
            child->UpdateRect(sendMessages);
    if (sendMessages)
        SendMessage(kOnRectTransformDimensionsChange);
}

void UI::RectTransform::UpdateAnchoredPositionFromLocal(bool throughSetter)
{
    Vector2f a;
    Vector2f b;
    GetParentAnchorPoints(a, b);
    Vector3f local = GetLocalPosition();
    if (m_InAwake)
    {
        Vector2f position = LocalPositionFromAnchors(a, b);
        local = Vector3f(position.x, position.y, local.z);
        SetLocalPositionSparing(local, ChangeSystemBit());
        m_InAwake = false;
    }
    Vector2f anchored = Vector2f(local.x, local.y) - (a + Scale(b - a, m_Pivot));
    if (throughSetter)
        SetAnchoredPosition(anchored);
    else
    {
        m_AnchoredPosition = anchored;
        AdvancePlacementStamp();
    }
}

void UI::RectTransform::FoldPendingChanges()
{
    uint64_t bit = ChangeSystemBit();
    TransformHierarchy* hierarchy = GetHierarchy();
    if (s_UpdateDepth > 1 || hierarchy == nullptr || bit == 0)
        return;
    TransformAccess access = GetTransformAccess();
    // The block's combined mask covers every pending bit: without ours no entry moved.
    if ((hierarchy->m_CombinedChanged & bit) == 0)
        return;
    int32_t top = int32_t(access.index);
    while (hierarchy->m_ParentIndices[top] != -1 && (hierarchy->m_ChangedMasks[hierarchy->m_ParentIndices[top]] & bit) != 0)
        top = hierarchy->m_ParentIndices[top];
    // From the root every entry is cleared, so later reads skip the walk; a move made while
    // folding (a message handler's) marks the block again.
    if (top == 0)
        hierarchy->m_CombinedChanged &= ~bit;
    // The whole subtree: a moved descendant must fold before this rect's layout overwrites it.
    int32_t entry = top;
    for (uint32_t i = 0, count = hierarchy->m_SubtreeSizes[top]; i < count; ++i, entry = hierarchy->m_Next[entry])
    {
        bool moved = (hierarchy->m_ChangedMasks[entry] & bit) != 0;
        hierarchy->m_ChangedMasks[entry] &= ~bit;
        Transform* owner = hierarchy->m_Transforms[entry];
        if (moved && IsExactlyRectTransform(owner))
            static_cast<RectTransform*>(owner)->UpdateAnchoredPositionFromLocal(true);
    }
    GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
}

bool UI::RectTransform::SetValue(Vector2f& field, const Vector2f& value)
{
    DepthScope depth;
    FoldPendingChanges();
    if (NearlyEqual(field, value))
        return false;
    field = value;
    AdvancePlacementStamp();
    UpdateRect(true);
    return true;
}

bool UI::RectTransform::SetAnchorMin(const Vector2f& value)
{
    return SetValue(m_AnchorMin, value);
}

bool UI::RectTransform::SetAnchorMax(const Vector2f& value)
{
    return SetValue(m_AnchorMax, value);
}

bool UI::RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    return SetValue(m_AnchoredPosition, value);
}

bool UI::RectTransform::SetSizeDelta(const Vector2f& value)
{
    return SetValue(m_SizeDelta, value);
}

bool UI::RectTransform::SetPivot(const Vector2f& value)
{
    return SetValue(m_Pivot, value);
}

void UI::RectTransform::SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size)
{
    const int32_t axis = (edge == 2 || edge == 3) ? 1 : 0;
    const bool far = edge == 1 || edge == 2;
    const float farValue = far ? 1.0f : 0.0f;
    const float anchored = far ? -inset - (1.0f - m_Pivot[axis]) * size : inset + size * m_Pivot[axis];
    {
        // A layout that places an element where it already is folds once and writes nothing: no
        // write means no message, so nothing can move in between the four.
        DepthScope depth;
        FoldPendingChanges();
        if (NearlyEqual(m_AnchorMin[axis], farValue) && NearlyEqual(m_AnchorMax[axis], farValue) && NearlyEqual(m_SizeDelta[axis], size) &&
            NearlyEqual(m_AnchoredPosition[axis], anchored))
            return;
    }
    Vector2f anchor = m_AnchorMin;
    anchor[axis] = farValue;
    SetAnchorMin(anchor);
    anchor = m_AnchorMax;
    anchor[axis] = farValue;
    SetAnchorMax(anchor);
    Vector2f sizeDelta = m_SizeDelta;
    sizeDelta[axis] = size;
    SetSizeDelta(sizeDelta);
    Vector2f position = GetAnchoredPosition();
    position[axis] = far ? -inset - (1.0f - m_Pivot[axis]) * size : inset + size * m_Pivot[axis];
    SetAnchoredPosition(position);
}

Vector2f UI::RectTransform::GetAnchoredPosition()
{
    DepthScope depth;
    FoldPendingChanges();
    return m_AnchoredPosition;
}

Rectf UI::RectTransform::GetRect()
{
    DepthScope depth;
    FoldPendingChanges();
    if (m_RectDirty)
        UpdateRect(false);
    return m_CachedRect;
}

void UI::RectTransform::SetAnchoredPositionDirect(const Vector2f& value)
{
    m_AnchoredPosition = value;
    AdvancePlacementStamp();
}

bool UI::RectTransform::HasPendingMoves()
{
    return s_ChangeSystem != -1 && GetTransformChangeDispatch().AnyChanged(ChangeSystemBit());
}

void UI::RectTransform::UpdateRectTransforms()
{
    if (s_ChangeSystem == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(s_ChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* owner = access.hierarchy->m_Transforms[access.index];
        if (!IsExactlyRectTransform(owner))
            continue;
        static_cast<RectTransform*>(owner)->UpdateAnchoredPositionFromLocal(true);
        GetTransformChangeDispatch().OfferHierarchy(*access.hierarchy);
    }
}

void UI::RectTransform::OnBeforeTransformParentChanged(const MessageData&)
{
    UpdateRectTransforms();
}

void UI::RectTransform::OnParentHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* owner = accesses[i].hierarchy->m_Transforms[accesses[i].index];
        if (RectTransform* rect = ObjectCast<RectTransform>(owner))
        {
            DepthScope depth;
            rect->UpdateRect(true);
        }
    }
}

RectTransformReparentState UI::RectTransform::CaptureForReparent()
{
    FoldPendingChanges();
    Rectf rect = GetRect();
    return RectTransformReparentState{GetPosition(), Vector2f(rect.width, rect.height)};
}

void UI::RectTransform::RestoreAfterReparent(const RectTransformReparentState& state, bool sendMessages)
{
    Vector2f a;
    Vector2f b;
    GetParentAnchorPoints(a, b);
    Vector2f size(m_SizeDelta.x + (b.x - a.x), m_SizeDelta.y + (b.y - a.y));
    m_SizeDelta += state.size - size;
    Recalculate();
    Vector3f moved = state.worldPosition - GetPosition();
    Matrix4x4f toLocal = GetParent() != nullptr ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    for (int row = 0; row < 2; ++row)
        m_AnchoredPosition[row] += toLocal.Get(row, 0) * moved.x + toLocal.Get(row, 1) * moved.y + toLocal.Get(row, 2) * moved.z;
    AdvancePlacementStamp();
    UpdateRect(sendMessages);
}

void UI::RectTransform::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    DepthScope depth;
    if ((mode & kAwakeAfterActivation) != 0)
        FoldPendingChanges();
    bool plainAwake = (mode & (1 | kAwakeAfterCreation | kAwakeAfterActivation)) == 0;
    m_InAwake = true;
    UpdateRect(plainAwake);
    m_InAwake = false;
    if (mode == kAwakeAfterActivation || plainAwake)
        SendReapplyDrivenProperties();
}

void UI::RectTransform::ResetLayout()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_RectDirty = true;
}

void UI::RectTransform::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetLayout();
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
}

void UI::RectTransform::ExtraHook()
{
    ResetLayout();
    SmartReset();
}

void UI::RectTransform::SmartReset()
{
    GameObject* gameObject = GetGameObjectPtr();
    SpriteRendererSize sprite;
    if (gameObject == nullptr || s_SpriteQuery == nullptr || !s_SpriteQuery(*gameObject, sprite))
        return;
    if (!sprite.hasSprite)
    {
        m_SizeDelta = Vector2f(1.0f, 1.0f);
        return;
    }
    float width = sprite.pixelSize.x / sprite.pixelsPerUnit;
    float height = sprite.pixelSize.y / sprite.pixelsPerUnit;
    m_SizeDelta = Vector2f(width, height);
    if (width != 0.0f && height != 0.0f)
        m_Pivot = Vector2f(-sprite.boundsMin.x / width, -sprite.boundsMin.y / height);
}

void UI::RectTransform::Deactivate(DeactivateMode mode)
{
    if (mode == kDeactivateToDestroyComponent)
        SendMessageToSubtree(kOnRectTransformRemoved);
    SendReapplyDrivenProperties();
}

void UI::RectTransform::SendReapplyDrivenProperties()
{
    if (IScriptingBridge* bridge = GetScriptingBridgeInterface())
        bridge->SendReapplyDrivenProperties(*this);
}
