// The transform of UI elements: a Transform that also places a rectangle relative to its
// parent's rectangle. Two anchors mark fractions of the parent's rectangle, the size delta adds to
// the span between them, the pivot marks the point the position stands for, and the anchored
// position offsets that point from the anchor reference. The rectangle and the local x and y
// follow from these; moves made through the plain transform operations are folded back into the
// anchored position lazily (at the next RectTransform operation on the transform,
// UpdateRectTransforms, or before reparenting).
#pragma once
#include <cstdint>
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/Transform.h"

class GameObject;

struct RectTransformReparentState
{
    Vector3f worldPosition;
    Vector2f size;
};

// What resetting a RectTransform to its sprite needs of the sprite module.
struct SpriteRendererSize
{
    bool hasSprite = false; // the renderer's sprite reference resolves to a sprite
    Vector2f pixelSize;     // the sprite's rectangle in pixels
    float pixelsPerUnit = 100.0f;
    Vector2f boundsMin;     // lower corner of the sprite's bounds, in units
};
// False when the GameObject has no sprite renderer.
typedef bool (*SpriteRendererSizeQuery)(GameObject& gameObject, SpriteRendererSize& out);
// Installed by the sprite module; null removes it.
void SetSpriteRendererSizeQuery(SpriteRendererSizeQuery query);

namespace UI
{
class RectTransform : public Transform
{
    REDER_DECLARE_CLASS(RectTransform, Transform)
    REDER_DECLARE_TRANSFER()
public:
    explicit RectTransform(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    // Transform's reset, then default anchors, size delta, pivot and anchored position.
    void ResetToDefaults() override;
    // Sizes the rectangle to the GameObject's sprite (SmartReset).
    void ResetFromSurroundings() override { SmartReset(); }
    // Removal (kind 1) tells the subtree "OnRectTransformRemoved".
    void Deactivate(DeactivateMode mode) override;
    void ExtraHook() override;

    // The rectangle in the transform's own space.
    Rectf GetRect();
    Vector2f GetAnchorMin() const { return m_AnchorMin; }
    Vector2f GetAnchorMax() const { return m_AnchorMax; }
    Vector2f GetSizeDelta() const { return m_SizeDelta; }
    Vector2f GetPivot() const { return m_Pivot; }
    // Folds pending moves first.
    Vector2f GetAnchoredPosition();
    // True when the value changed (more than 10 units in the last place in a component); a
    // change updates the rectangle at once and cascades to RectTransform children.
    bool SetAnchorMin(const Vector2f& value);
    bool SetAnchorMax(const Vector2f& value);
    bool SetAnchoredPosition(const Vector2f& value);
    bool SetSizeDelta(const Vector2f& value);
    bool SetPivot(const Vector2f& value);
    // Against the parent's edge (0 left, 1 right, 2 top, 3 bottom): both anchors of that axis go
    // to the edge, then the size along it, then the anchored position from the inset and pivot,
    // each written as its own setter writes it. Nothing is written when all four already hold.
    void SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size);
    // Stores the anchored position without recomputing anything (a Transform being replaced).
    void SetAnchoredPositionDirect(const Vector2f& value);

    // Recomputes the rectangle; when it changed, the children follow first, then (sendMessages)
    // the GameObject hears "OnRectTransformDimensionsChange".
    void UpdateRect(bool sendMessages);
    // Folds the pending moves of every RectTransform into anchored positions.
    static void UpdateRectTransforms();
    // Whether any RectTransform moved through the plain transform operations since its last fold.
    static bool HasPendingMoves();

    // Around a reparenting that keeps the world position: the rectangle keeps its size and place.
    RectTransformReparentState CaptureForReparent();
    void RestoreAfterReparent(const RectTransformReparentState& state, bool sendMessages);

    // Canvases drive properties; nothing here keeps track of it.
    void SetDrivenByObject(Object*) {}
    void SetDrivenProperties(uint32_t) {}
    Object* GetDrivenByObject() const { return nullptr; }
    // Lets the managed UI side apply driven properties again (through the scripting bridge).
    void SendReapplyDrivenProperties();
    void SmartReset();

    // Registers the change systems and the reparenting callback.
    static void InitializeClass();
    static void CleanupClass();

private:
    enum RecalculateResult : uint32_t
    {
        kPositionChanged = 1,
        kRectChanged = 2,
    };
    void GetParentAnchorPoints(Vector2f& a, Vector2f& b);
    Vector2f LocalPositionFromAnchors(const Vector2f& a, const Vector2f& b) const;
    uint32_t Recalculate();
    void UpdateAnchoredPositionFromLocal(bool throughSetter);
    void FoldPendingChanges();
    bool SetValue(Vector2f& field, const Vector2f& value);
    void ResetLayout();
    void OnBeforeTransformParentChanged(const MessageData& data);
    static void OnParentHierarchyChanged(const TransformAccess* accesses, uint32_t count);

    Rectf m_CachedRect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    bool m_InAwake;
    bool m_RectDirty;
};
} // namespace UI

extern MessageId kOnRectTransformDimensionsChange;
extern MessageId kOnRectTransformRemoved;

template<class TransferFunction>
void UI::RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kTransformValueMetaFlags);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kTransformValueMetaFlags);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kTransformValueMetaFlags);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kTransformValueMetaFlags);
    transfer.Transfer(m_Pivot, "m_Pivot", kTransformValueMetaFlags);
    if constexpr (TransferFunction::kIsReading)
        m_RectDirty = true;
}
