// Fades and gates a subtree of UI elements: its alpha multiplies into every canvas renderer below
// it (and into nested canvases); interactable and blocks-raycasts are read by the UI toolkit; with
// ignore-parent-groups the combination stops here. Every change is told to the subtree with
// "OnCanvasGroupChanged".
#pragma once
#include "engine/objects/Behaviour.h"
#include "engine/objects/MessageId.h"

class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
    REDER_DECLARE_CLASS(CanvasGroup, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit CanvasGroup(MemLabelId label) : Behaviour(label) {}

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override { NotifyCanvasGroupChanged(); }
    void RemoveFromManager() override { NotifyCanvasGroupChanged(); }

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetAlpha(float alpha);
    void SetInteractable(bool interactable);
    // Stored-data switches; scripts cannot set them.
    void SetBlocksRaycastsForData(bool value) { m_BlocksRaycasts = value; }
    void SetIgnoreParentGroupsForData(bool value) { m_IgnoreParentGroups = value; }
    void NotifyCanvasGroupChanged();

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

extern MessageId kOnCanvasGroupChanged;

// The alpha the enabled groups from start upward contribute, the stop transform included; a
// group that ignores its parents ends the walk (without the seed).
float GetInheritedGroupAlpha(Transform* start, Transform* stop, float seed);

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}
} // namespace UI
