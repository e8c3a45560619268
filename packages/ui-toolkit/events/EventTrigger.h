// RederEngine.UI.EventTrigger ("Event/Event Trigger"): wires any UI event of its object
// to persistent callbacks. It listens to every event kind, so its object receives them all.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

namespace RederEngine::UI
{
class EventTriggerCallback final : public Events::RederEvent1<Ref<SystemEventRecord>>
{
    REDER_CLASS(EventTriggerCallback, Events::RederEvent1<Ref<SystemEventRecord>>);
};

class EventTriggerEntry final : public System::Object
{
    REDER_CLASS(EventTriggerEntry, System::Object);

    // Kinds are stored as the dispatch numbers; a new entry handles clicks.
    void ctor()
    {
        eventKind = EventTriggerKind::PointerClick;
        callback = New<EventTriggerCallback>();
    }

    EventTriggerKind eventKind;
    Ref<EventTriggerCallback> callback;
};

class EventTrigger : public MonoBehaviour,
                     public IPointerEnterListener,
                     public IPointerExitListener,
                     public IPointerDownListener,
                     public IPointerUpListener,
                     public IPointerClickListener,
                     public IPotentialDragListener,
                     public IBeginDragListener,
                     public IDragListener,
                     public IEndDragListener,
                     public IDropListener,
                     public IScrollListener,
                     public ISelectedUpdateListener,
                     public ISelectListener,
                     public IDeselectListener,
                     public IMoveListener,
                     public ISubmitListener,
                     public ICancelListener
{
    REDER_CLASS(EventTrigger, MonoBehaviour);

    using EntryList = System::Collections::Generic::List<EventTriggerEntry>;

    // Made on first access when the stored list is missing.
    Ref<EntryList> get_triggers();
    void set_triggers(Ref<EntryList> value) { m_Triggers = value; }
    // The old name; warnings are errors, so any use fails to build.
    [[deprecated("Please use triggers instead (RederUpgradable) -> triggers")]] Ref<EntryList> get_delegates() { return get_triggers(); }
    [[deprecated("Please use triggers instead (RederUpgradable) -> triggers")]] void set_delegates(Ref<EntryList> value) { set_triggers(value); }
    // Every entry of the kind with a callback, in list order.
    void Fire(EventTriggerKind kind, Ref<SystemEventRecord> record);

    void HandlePointerEnter(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::PointerEnter, r); }
    void HandlePointerExit(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::PointerExit, r); }
    void HandlePointerDown(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::PointerDown, r); }
    void HandlePointerUp(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::PointerUp, r); }
    void HandlePointerClick(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::PointerClick, r); }
    void HandlePotentialDrag(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::PotentialDrag, r); }
    void HandleBeginDrag(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::BeginDrag, r); }
    void HandleDrag(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::Drag, r); }
    void HandleEndDrag(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::EndDrag, r); }
    void HandleDrop(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::Drop, r); }
    void HandleScroll(Ref<PointerEventRecord> r) override { Fire(EventTriggerKind::Scroll, r); }
    void HandleSelectedUpdate(Ref<SystemEventRecord> r) override { Fire(EventTriggerKind::SelectedUpdate, r); }
    void HandleSelect(Ref<SystemEventRecord> r) override { Fire(EventTriggerKind::Select, r); }
    void HandleDeselect(Ref<SystemEventRecord> r) override { Fire(EventTriggerKind::Deselect, r); }
    void HandleMove(Ref<AxisEventRecord> r) override { Fire(EventTriggerKind::Move, r); }
    void HandleSubmit(Ref<SystemEventRecord> r) override { Fire(EventTriggerKind::Submit, r); }
    void HandleCancel(Ref<SystemEventRecord> r) override { Fire(EventTriggerKind::Cancel, r); }

    Ref<EntryList> m_Triggers;
};
} // namespace RederEngine::UI
