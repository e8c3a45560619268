#include "packages/ui-toolkit/events/InputModuleBase.h"

#include <cmath>
#include "api/core/ScriptAttributes.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/EventSystem.h"

namespace RederEngine::UI
{
void InputModuleBase::ctor()
{
    resultCache = New<System::Collections::Generic::List<RaycastResult>>();
    UIComponent::ctor();
}

Ref<AxisEventRecord> InputModuleBase::AxisRecord(float x, float y, float deadZone)
{
    if (axisRecord.Get() == nullptr)
        axisRecord = New<AxisEventRecord>(eventSystem);
    axisRecord->Reset();
    axisRecord->moveVector = Vector2{x, y};
    axisRecord->moveDirection = DirectionOf(x, y, deadZone);
    return axisRecord;
}

Ref<SystemEventRecord> InputModuleBase::SystemRecord()
{
    if (systemRecord.Get() == nullptr)
        systemRecord = New<SystemEventRecord>(eventSystem);
    systemRecord->Reset();
    return systemRecord;
}

Ref<InputSource> InputModuleBase::Input()
{
    if (IsAlive(inputOverride))
        return inputOverride;
    if (IsAlive(defaultInput))
        return defaultInput;
    Ref<System::Collections::Generic::List<InputSource>> sources = New<System::Collections::Generic::List<InputSource>>();
    get_gameObject()->GetComponents(sources);
    defaultInput = nullptr;
    for (int32_t i = 0; i < sources->get_Count() && defaultInput.Get() == nullptr; ++i)
        if (sources->get_Item(i)->GetManagedClass() == InputSource::ClassOf())
            defaultInput = sources->get_Item(i);
    if (defaultInput.Get() == nullptr)
        defaultInput = get_gameObject()->AddComponent<InputSource>();
    return defaultInput;
}

RaycastResult InputModuleBase::FirstValidResult(Ref<System::Collections::Generic::List<RaycastResult>> results)
{
    for (int32_t i = 0; i < results->get_Count(); ++i)
        if (IsAlive(results->get_Item(i).m_GameObject))
            return results->get_Item(i);
    return RaycastResult{};
}

NavDirection InputModuleBase::DirectionOf(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return NavDirection::None;
    if (std::abs(x) > std::abs(y))
        return x > 0 ? NavDirection::Right : NavDirection::Left;
    return y > 0 ? NavDirection::Up : NavDirection::Down;
}

Ref<RederEngine::GameObject> InputModuleBase::CommonAncestor(Ref<RederEngine::GameObject> a, Ref<RederEngine::GameObject> b)
{
    if (!IsAlive(a) || !IsAlive(b))
        return nullptr;
    for (Ref<Transform> t1 = a->get_transform(); t1.Get() != nullptr; t1 = t1->get_parent())
        for (Ref<Transform> t2 = b->get_transform(); t2.Get() != nullptr; t2 = t2->get_parent())
            if (t1.Get() == t2.Get())
                return t1->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHover(Ref<PointerEventRecord> record, Ref<RederEngine::GameObject> newTarget)
{
    if (!IsAlive(newTarget) || !IsAlive(record->enterTarget))
    {
        for (int32_t i = 0; i < record->hoveredObjects->get_Count(); ++i)
            EventDispatch::Send(record->hoveredObjects->get_Item(i), record, EventTriggerKind::PointerExit);
        record->hoveredObjects->Clear();
        if (!IsAlive(newTarget))
        {
            record->enterTarget = nullptr;
            return;
        }
    }
    if (record->enterTarget.Get() == newTarget.Get())
        return;
    Ref<RederEngine::GameObject> root = CommonAncestor(record->enterTarget, newTarget);
    if (IsAlive(record->enterTarget))
        for (Ref<Transform> t = record->enterTarget->get_transform(); t.Get() != nullptr; t = t->get_parent())
        {
            if (IsAlive(root) && t.Get() == root->get_transform().Get())
                break;
            EventDispatch::Send(t->get_gameObject(), record, EventTriggerKind::PointerExit);
            record->hoveredObjects->Remove(t->get_gameObject());
        }
    record->enterTarget = newTarget;
    for (Ref<Transform> t = newTarget->get_transform(); t.Get() != nullptr && t->get_gameObject().Get() != root.Get(); t = t->get_parent())
    {
        EventDispatch::Send(t->get_gameObject(), record, EventTriggerKind::PointerEnter);
        record->hoveredObjects->Add(t->get_gameObject());
    }
}

void InputModuleBase::OnEnable()
{
    UIComponent::OnEnable();
    eventSystem = get_gameObject()->GetComponent<EventSystem>();
    if (IsAlive(eventSystem))
        eventSystem->CollectModules();
}

void InputModuleBase::OnDisable()
{
    UIComponent::OnDisable();
    if (IsAlive(eventSystem))
        eventSystem->CollectModules();
}

REDER_CLASS_BEGIN(InputModuleBase, "RederEngine.UI", "InputModuleBase")
    d.Attribute<RequireComponent<EventSystem>>();
    REDER_FIELD_ACCESS(resultCache, kFieldPrivate);
    REDER_FIELD_ACCESS(axisRecord, kFieldPrivate);
    REDER_FIELD_ACCESS(eventSystem, kFieldPrivate);
    REDER_FIELD_ACCESS(systemRecord, kFieldPrivate);
    REDER_FIELD_ACCESS(inputOverride, kFieldPrivate);
    REDER_FIELD_ACCESS(defaultInput, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AxisRecord);
    REDER_METHOD(SystemRecord);
    REDER_METHOD(IsPointerOverObject);
    REDER_METHOD(WantsActivation);
    REDER_METHOD(Deactivate);
    REDER_METHOD(Activate);
    REDER_METHOD(Tick);
    REDER_METHOD(IsSupported);
    REDER_METHOD(Input);
    REDER_METHOD(get_inputOverride);
    REDER_METHOD(set_inputOverride);
    REDER_METHOD(EventSystemOf);
    REDER_METHOD(FirstValidResult);
    REDER_STATIC_METHOD_SIGNATURE(DirectionOf, NavDirection(float, float, float));
    REDER_METHOD(CommonAncestor);
    REDER_METHOD(UpdateHover);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()
} // namespace RederEngine::UI
