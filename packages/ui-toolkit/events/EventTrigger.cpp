#include "packages/ui-toolkit/events/EventTrigger.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::UI
{
Ref<EventTrigger::EntryList> EventTrigger::get_triggers()
{
    if (m_Triggers.Get() == nullptr)
        m_Triggers = New<EntryList>();
    return m_Triggers;
}

void EventTrigger::Fire(EventTriggerKind kind, Ref<SystemEventRecord> record)
{
    Ref<EntryList> entries = get_triggers();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<EventTriggerEntry> entry = entries->get_Item(i);
        if (entry->eventKind == kind && entry->callback.Get() != nullptr)
            entry->callback->Invoke(record);
    }
}

REDER_CLASS_BEGIN(EventTriggerCallback, "RederEngine.UI", "EventTriggerCallback")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventTriggerEntry, "RederEngine.UI", "EventTriggerEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(eventKind);
    REDER_FIELD(callback);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventTrigger, "RederEngine.UI", "EventTrigger")
    d.Attribute<AddComponentMenu>("Event/Event Trigger");
    REDER_IMPLEMENTS(IPointerEnterListener);
    REDER_IMPLEMENTS(IPointerExitListener);
    REDER_IMPLEMENTS(IPointerDownListener);
    REDER_IMPLEMENTS(IPointerUpListener);
    REDER_IMPLEMENTS(IPointerClickListener);
    REDER_IMPLEMENTS(IPotentialDragListener);
    REDER_IMPLEMENTS(IBeginDragListener);
    REDER_IMPLEMENTS(IDragListener);
    REDER_IMPLEMENTS(IEndDragListener);
    REDER_IMPLEMENTS(IDropListener);
    REDER_IMPLEMENTS(IScrollListener);
    REDER_IMPLEMENTS(ISelectedUpdateListener);
    REDER_IMPLEMENTS(ISelectListener);
    REDER_IMPLEMENTS(IDeselectListener);
    REDER_IMPLEMENTS(IMoveListener);
    REDER_IMPLEMENTS(ISubmitListener);
    REDER_IMPLEMENTS(ICancelListener);
    REDER_FIELD_ACCESS(m_Triggers, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"delegates">>();
    REDER_METHOD(get_triggers);
    REDER_METHOD(set_triggers);
    REDER_METHOD(Fire);
REDER_CLASS_END()
} // namespace RederEngine::UI
