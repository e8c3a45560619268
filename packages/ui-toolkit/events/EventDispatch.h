// RederEngine.UI.EventDispatch: delivers one event of one kind to the listener components of an
// object, or of the first object up its parent chain that listens, and finds which object would
// take it. Listener exceptions are logged and never reach the sender.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace RederEngine::UI
{
// The event kinds in dispatch order; event-trigger entries store these numbers in scenes.
enum class EventTriggerKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    PotentialDrag = 5,
    BeginDrag = 6,
    Drag = 7,
    EndDrag = 8,
    Drop = 9,
    Scroll = 10,
    SelectedUpdate = 11,
    Select = 12,
    Deselect = 13,
    Move = 14,
    Submit = 15,
    Cancel = 16,
};
constexpr int32_t kEventKindCount = 17;

class IUIEventListener
{
    REDER_INTERFACE(IUIEventListener);
};

#define REDER_UI_LISTENER(Kind, Record)                  \
    class I##Kind##Listener : public IUIEventListener    \
    {                                                    \
        REDER_INTERFACE(I##Kind##Listener);              \
        virtual void Handle##Kind(Ref<Record> record) = 0; \
    };
REDER_UI_LISTENER(PointerEnter, PointerEventRecord)
REDER_UI_LISTENER(PointerExit, PointerEventRecord)
REDER_UI_LISTENER(PointerDown, PointerEventRecord)
REDER_UI_LISTENER(PointerUp, PointerEventRecord)
REDER_UI_LISTENER(PointerClick, PointerEventRecord)
REDER_UI_LISTENER(PotentialDrag, PointerEventRecord)
REDER_UI_LISTENER(BeginDrag, PointerEventRecord)
REDER_UI_LISTENER(Drag, PointerEventRecord)
REDER_UI_LISTENER(EndDrag, PointerEventRecord)
REDER_UI_LISTENER(Drop, PointerEventRecord)
REDER_UI_LISTENER(Scroll, PointerEventRecord)
REDER_UI_LISTENER(SelectedUpdate, SystemEventRecord)
REDER_UI_LISTENER(Select, SystemEventRecord)
REDER_UI_LISTENER(Deselect, SystemEventRecord)
REDER_UI_LISTENER(Move, AxisEventRecord)
REDER_UI_LISTENER(Submit, SystemEventRecord)
REDER_UI_LISTENER(Cancel, SystemEventRecord)
#undef REDER_UI_LISTENER

class EventDispatch final : public System::Object
{
    REDER_CLASS(EventDispatch, System::Object);

    using ComponentList = System::Collections::Generic::List<Component>;
    using TransformList = System::Collections::Generic::List<Transform>;

    // True when the target had at least one accepting listener, even one that threw.
    static bool Send(Ref<RederEngine::GameObject> target, Ref<EventRecord> record, EventTriggerKind kind);
    // The first object from root upwards that took the event; the ones above it get nothing.
    static Ref<RederEngine::GameObject> SendUpward(Ref<RederEngine::GameObject> root, Ref<EventRecord> record, EventTriggerKind kind);
    static Ref<RederEngine::GameObject> FindReceiver(Ref<RederEngine::GameObject> root, EventTriggerKind kind);
    static bool CanReceive(Ref<RederEngine::GameObject> target, EventTriggerKind kind);
    // Appends the object's accepting listeners of the kind; nothing for an inactive object.
    static void CollectReceivers(Ref<RederEngine::GameObject> target, Ref<ComponentList> results, EventTriggerKind kind);
    // Implements the kind's listener; a behaviour only while active and enabled.
    static bool Accepts(Ref<Component> component, EventTriggerKind kind);
    // Fills the list with root's transform and its parents up to the scene root.
    static void AncestorChain(Ref<RederEngine::GameObject> root, Ref<TransformList> chain);
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::EventTriggerKind);
