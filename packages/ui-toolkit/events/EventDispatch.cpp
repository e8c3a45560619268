#include "packages/ui-toolkit/events/EventDispatch.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/RecyclePool.h"

namespace RederEngine::UI
{
namespace
{
template<class Record>
Ref<Record> CheckRecord(const Ref<EventRecord>& record)
{
    if (auto* typed = dynamic_cast<Record*>(record.Get()))
        return typed;
    const std::string actual = record.Get() != nullptr ? record->GetManagedClass()->fullName : "null";
    const std::string expected = Record::ClassOf()->fullName;
    ThrowNew<System::ArgumentException>(Str(("Event record of type " + actual + " where " + expected + " was expected.").c_str()));
}

template<class Listener>
bool Implements(Component* component)
{
    return dynamic_cast<Listener*>(component) != nullptr;
}

bool ImplementsKind(Component* component, EventTriggerKind kind)
{
    switch (kind)
    {
    case EventTriggerKind::PointerEnter: return Implements<IPointerEnterListener>(component);
    case EventTriggerKind::PointerExit: return Implements<IPointerExitListener>(component);
    case EventTriggerKind::PointerDown: return Implements<IPointerDownListener>(component);
    case EventTriggerKind::PointerUp: return Implements<IPointerUpListener>(component);
    case EventTriggerKind::PointerClick: return Implements<IPointerClickListener>(component);
    case EventTriggerKind::PotentialDrag: return Implements<IPotentialDragListener>(component);
    case EventTriggerKind::BeginDrag: return Implements<IBeginDragListener>(component);
    case EventTriggerKind::Drag: return Implements<IDragListener>(component);
    case EventTriggerKind::EndDrag: return Implements<IEndDragListener>(component);
    case EventTriggerKind::Drop: return Implements<IDropListener>(component);
    case EventTriggerKind::Scroll: return Implements<IScrollListener>(component);
    case EventTriggerKind::SelectedUpdate: return Implements<ISelectedUpdateListener>(component);
    case EventTriggerKind::Select: return Implements<ISelectListener>(component);
    case EventTriggerKind::Deselect: return Implements<IDeselectListener>(component);
    case EventTriggerKind::Move: return Implements<IMoveListener>(component);
    case EventTriggerKind::Submit: return Implements<ISubmitListener>(component);
    case EventTriggerKind::Cancel: return Implements<ICancelListener>(component);
    }
    return false;
}

// Calls the kind's operation on a listener known to implement it.
void Deliver(Component* listener, const Ref<EventRecord>& record, EventTriggerKind kind)
{
    switch (kind)
    {
    case EventTriggerKind::PointerEnter: dynamic_cast<IPointerEnterListener*>(listener)->HandlePointerEnter(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::PointerExit: dynamic_cast<IPointerExitListener*>(listener)->HandlePointerExit(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::PointerDown: dynamic_cast<IPointerDownListener*>(listener)->HandlePointerDown(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::PointerUp: dynamic_cast<IPointerUpListener*>(listener)->HandlePointerUp(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::PointerClick: dynamic_cast<IPointerClickListener*>(listener)->HandlePointerClick(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::PotentialDrag: dynamic_cast<IPotentialDragListener*>(listener)->HandlePotentialDrag(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::BeginDrag: dynamic_cast<IBeginDragListener*>(listener)->HandleBeginDrag(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::Drag: dynamic_cast<IDragListener*>(listener)->HandleDrag(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::EndDrag: dynamic_cast<IEndDragListener*>(listener)->HandleEndDrag(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::Drop: dynamic_cast<IDropListener*>(listener)->HandleDrop(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::Scroll: dynamic_cast<IScrollListener*>(listener)->HandleScroll(CheckRecord<PointerEventRecord>(record)); break;
    case EventTriggerKind::SelectedUpdate: dynamic_cast<ISelectedUpdateListener*>(listener)->HandleSelectedUpdate(CheckRecord<SystemEventRecord>(record)); break;
    case EventTriggerKind::Select: dynamic_cast<ISelectListener*>(listener)->HandleSelect(CheckRecord<SystemEventRecord>(record)); break;
    case EventTriggerKind::Deselect: dynamic_cast<IDeselectListener*>(listener)->HandleDeselect(CheckRecord<SystemEventRecord>(record)); break;
    case EventTriggerKind::Move: dynamic_cast<IMoveListener*>(listener)->HandleMove(CheckRecord<AxisEventRecord>(record)); break;
    case EventTriggerKind::Submit: dynamic_cast<ISubmitListener*>(listener)->HandleSubmit(CheckRecord<SystemEventRecord>(record)); break;
    case EventTriggerKind::Cancel: dynamic_cast<ICancelListener*>(listener)->HandleCancel(CheckRecord<SystemEventRecord>(record)); break;
    }
}
} // namespace

bool EventDispatch::Accepts(Ref<Component> component, EventTriggerKind kind)
{
    if (!ImplementsKind(component.Get(), kind))
        return false;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.Get()))
        return behaviour->get_isActiveAndEnabled();
    return true;
}

void EventDispatch::CollectReceivers(Ref<RederEngine::GameObject> target, Ref<ComponentList> results, EventTriggerKind kind)
{
    if (results.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("results"));
    if (!IsAlive(target) || !target->get_activeInHierarchy())
        return;
    Ref<ComponentList> components = ListRecycler<Component>::Acquire();
    target->GetComponents(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (Accepts((*components)[i], kind))
            results->Add((*components)[i]);
    ListRecycler<Component>::Recycle(components);
}

bool EventDispatch::Send(Ref<RederEngine::GameObject> target, Ref<EventRecord> record, EventTriggerKind kind)
{
    Ref<ComponentList> listeners = ListRecycler<Component>::Acquire();
    CollectReceivers(target, listeners, kind);
    const int32_t count = listeners->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Component> listener = (*listeners)[i];
        try
        {
            Deliver(listener.Get(), record, kind);
        }
        catch (const ThrownException& thrown)
        {
            Debug::LogException(thrown.GetException(), listener);
        }
    }
    ListRecycler<Component>::Recycle(listeners);
    return count > 0;
}

void EventDispatch::AncestorChain(Ref<RederEngine::GameObject> root, Ref<TransformList> chain)
{
    chain->Clear();
    if (!IsAlive(root))
        return;
    for (Ref<Transform> t = root->get_transform(); t.Get() != nullptr; t = t->get_parent())
        chain->Add(t);
}

// Each call walks its own chain: a listener sending upward from inside leaves this walk intact.
Ref<RederEngine::GameObject> EventDispatch::SendUpward(Ref<RederEngine::GameObject> root, Ref<EventRecord> record, EventTriggerKind kind)
{
    Ref<TransformList> chain = ListRecycler<Transform>::Acquire();
    AncestorChain(root, chain);
    Ref<RederEngine::GameObject> taker;
    for (int32_t i = 0; i < chain->get_Count() && taker.Get() == nullptr; ++i)
        if (Ref<RederEngine::GameObject> object = (*chain)[i]->get_gameObject(); Send(object, record, kind))
            taker = object;
    ListRecycler<Transform>::Recycle(chain);
    return taker;
}

bool EventDispatch::CanReceive(Ref<RederEngine::GameObject> target, EventTriggerKind kind)
{
    Ref<ComponentList> listeners = ListRecycler<Component>::Acquire();
    CollectReceivers(target, listeners, kind);
    const int32_t count = listeners->get_Count();
    ListRecycler<Component>::Recycle(listeners);
    return count != 0;
}

Ref<RederEngine::GameObject> EventDispatch::FindReceiver(Ref<RederEngine::GameObject> root, EventTriggerKind kind)
{
    if (!IsAlive(root))
        return nullptr;
    for (Ref<Transform> t = root->get_transform(); t.Get() != nullptr; t = t->get_parent())
        if (CanReceive(t->get_gameObject(), kind))
            return t->get_gameObject();
    return nullptr;
}

REDER_CLASS_BEGIN(IUIEventListener, "RederEngine.UI", "IUIEventListener")
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPointerEnterListener, "RederEngine.UI", "IPointerEnterListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPointerExitListener, "RederEngine.UI", "IPointerExitListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPointerDownListener, "RederEngine.UI", "IPointerDownListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPointerUpListener, "RederEngine.UI", "IPointerUpListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPointerClickListener, "RederEngine.UI", "IPointerClickListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IPotentialDragListener, "RederEngine.UI", "IPotentialDragListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IBeginDragListener, "RederEngine.UI", "IBeginDragListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IDragListener, "RederEngine.UI", "IDragListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IEndDragListener, "RederEngine.UI", "IEndDragListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IDropListener, "RederEngine.UI", "IDropListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IScrollListener, "RederEngine.UI", "IScrollListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ISelectedUpdateListener, "RederEngine.UI", "ISelectedUpdateListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ISelectListener, "RederEngine.UI", "ISelectListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IDeselectListener, "RederEngine.UI", "IDeselectListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IMoveListener, "RederEngine.UI", "IMoveListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ISubmitListener, "RederEngine.UI", "ISubmitListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ICancelListener, "RederEngine.UI", "ICancelListener")
    REDER_IMPLEMENTS(IUIEventListener);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventDispatch, "RederEngine.UI", "EventDispatch")
    REDER_METHOD(Send);
    REDER_METHOD(SendUpward);
    REDER_METHOD(FindReceiver);
    REDER_METHOD(CanReceive);
    REDER_METHOD(CollectReceivers);
    REDER_METHOD(Accepts);
    REDER_METHOD(AncestorChain);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::EventTriggerKind, "RederEngine.UI", "EventTriggerKind")
    REDER_ENUM_VALUE(PointerEnter);
    REDER_ENUM_VALUE(PointerExit);
    REDER_ENUM_VALUE(PointerDown);
    REDER_ENUM_VALUE(PointerUp);
    REDER_ENUM_VALUE(PointerClick);
    REDER_ENUM_VALUE(PotentialDrag);
    REDER_ENUM_VALUE(BeginDrag);
    REDER_ENUM_VALUE(Drag);
    REDER_ENUM_VALUE(EndDrag);
    REDER_ENUM_VALUE(Drop);
    REDER_ENUM_VALUE(Scroll);
    REDER_ENUM_VALUE(SelectedUpdate);
    REDER_ENUM_VALUE(Select);
    REDER_ENUM_VALUE(Deselect);
    REDER_ENUM_VALUE(Move);
    REDER_ENUM_VALUE(Submit);
    REDER_ENUM_VALUE(Cancel);
REDER_VALUE_TYPE_END()
