#include "packages/ui-toolkit/events/EventSystem.h"

#include "api/core/Debug.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/SortingLayer.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"

namespace RederEngine::UI
{
void EventSystem::Statics::cctor(Statics& statics)
{
    statics.activeSystems = New<System::Collections::Generic::List<EventSystem>>();
    statics.resultComparison = System::Comparison<RaycastResult>::FromLambda([](RaycastResult a, RaycastResult b) { return RaycastComparer(a, b); });
}

void EventSystem::ctor()
{
    modules = New<System::Collections::Generic::List<InputModuleBase>>();
    navigationEnabled = true;
    dragThreshold = 10;
    hasFocus = true;
    UIComponent::ctor();
}

Ref<EventSystem> EventSystem::get_current()
{
    Ref<System::Collections::Generic::List<EventSystem>> systems = StaticsOf<EventSystem>().activeSystems;
    return systems->get_Count() > 0 ? systems->get_Item(0) : nullptr;
}

void EventSystem::MakeCurrent(Ref<EventSystem> system)
{
    Ref<System::Collections::Generic::List<EventSystem>> systems = StaticsOf<EventSystem>().activeSystems;
    if (!systems->Remove(system))
        return;
    systems->Insert(0, system);
}

void EventSystem::CollectModules()
{
    modules->Clear();
    get_gameObject()->GetComponents(modules);
    for (int32_t i = modules->get_Count() - 1; i >= 0; --i)
        if (!IsAlive(modules->get_Item(i)) || !modules->get_Item(i)->IsActive())
            modules->RemoveAt(i);
}

void EventSystem::SetSelected(Ref<RederEngine::GameObject> object, Ref<EventRecord> record)
{
    if (selectionGuard)
    {
        Debug::LogError(System::String::Concat(Str("Attempting to select "), IsAlive(object) ? object->get_name() : Str("null"),
                                               Str(" while already selecting an object.")),
                        this);
        return;
    }
    selectionGuard = true;
    if (!RederEngine::Object::CompareEngineObjects(object.Get(), selectedObject.Get()))
    {
        EventDispatch::Send(selectedObject, record, EventTriggerKind::Deselect);
        selectedObject = object;
        EventDispatch::Send(object, record, EventTriggerKind::Select);
    }
    selectionGuard = false;
}

Ref<SystemEventRecord> EventSystem::SystemRecord()
{
    if (cachedSystemRecord.Get() == nullptr)
        cachedSystemRecord = New<SystemEventRecord>(Ref<EventSystem>(this));
    return cachedSystemRecord;
}

void EventSystem::RaycastAll(Ref<PointerEventRecord> pointer, Ref<System::Collections::Generic::List<RaycastResult>> results)
{
    results->Clear();
    Ref<System::Collections::Generic::List<RaycasterBase>> raycasters = RaycasterRegistry::All();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        Ref<RaycasterBase> raycaster = raycasters->get_Item(i);
        if (!IsAlive(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(pointer, results);
    }
    results->Sort(StaticsOf<EventSystem>().resultComparison);
}

int32_t EventSystem::RaycastComparer(RaycastResult a, RaycastResult b)
{
    if (!RederEngine::Object::CompareEngineObjects(a.raycaster.Get(), b.raycaster.Get()))
    {
        Ref<Camera> cameraA = IsAlive(a.raycaster) ? a.raycaster->EventCamera() : nullptr;
        Ref<Camera> cameraB = IsAlive(b.raycaster) ? b.raycaster->EventCamera() : nullptr;
        if (IsAlive(cameraA) && IsAlive(cameraB) && cameraA->get_depth() != cameraB->get_depth())
            return cameraA->get_depth() < cameraB->get_depth() ? 1 : -1;
        const int32_t sortA = IsAlive(a.raycaster) ? a.raycaster->get_sortOrderPriority() : 0;
        const int32_t sortB = IsAlive(b.raycaster) ? b.raycaster->get_sortOrderPriority() : 0;
        if (sortA != sortB)
            return sortB < sortA ? -1 : 1;
        const int32_t renderA = IsAlive(a.raycaster) ? a.raycaster->get_renderOrderPriority() : 0;
        const int32_t renderB = IsAlive(b.raycaster) ? b.raycaster->get_renderOrderPriority() : 0;
        if (renderA != renderB)
            return renderB < renderA ? -1 : 1;
    }
    if (a.sortingLayer != b.sortingLayer)
    {
        const int32_t layerA = SortingLayer::GetLayerValueFromID(a.sortingLayer), layerB = SortingLayer::GetLayerValueFromID(b.sortingLayer);
        if (layerA != layerB)
            return layerB < layerA ? -1 : 1;
    }
    if (a.sortingOrder != b.sortingOrder)
        return b.sortingOrder < a.sortingOrder ? -1 : 1;
    if (a.depth != b.depth)
        return b.depth < a.depth ? -1 : 1;
    if (a.distance != b.distance)
        return a.distance < b.distance ? -1 : 1;
    return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
}

bool EventSystem::IsPointerOverObject(int32_t pointerId) { return IsAlive(currentModule) && currentModule->IsPointerOverObject(pointerId); }

void EventSystem::TickModules()
{
    for (int32_t i = 0; i < modules->get_Count(); ++i)
        if (Ref<InputModuleBase> module = modules->get_Item(i); IsAlive(module))
            module->Tick();
}

void EventSystem::SwitchModule(Ref<InputModuleBase> module)
{
    if (RederEngine::Object::CompareEngineObjects(module.Get(), currentModule.Get()))
        return;
    if (IsAlive(currentModule))
        currentModule->Deactivate();
    if (IsAlive(module))
        module->Activate();
    currentModule = module;
}

void EventSystem::OnEnable()
{
    UIComponent::OnEnable();
    StaticsOf<EventSystem>().activeSystems->Add(this);
}

void EventSystem::OnDisable()
{
    if (IsAlive(currentModule))
        currentModule->Deactivate();
    currentModule = nullptr;
    StaticsOf<EventSystem>().activeSystems->Remove(this);
    UIComponent::OnDisable();
}

// A module switched to in this frame runs from the next one.
void EventSystem::Update()
{
    if (get_current().Get() != this)
        return;
    TickModules();
    bool changed = false;
    for (int32_t i = 0; i < modules->get_Count(); ++i)
    {
        Ref<InputModuleBase> module = modules->get_Item(i);
        if (!IsAlive(module) || !module->IsSupported() || !module->WantsActivation())
            continue;
        if (!RederEngine::Object::CompareEngineObjects(module.Get(), currentModule.Get()))
        {
            SwitchModule(module);
            changed = true;
        }
        break;
    }
    if (!IsAlive(currentModule))
        for (int32_t i = 0; i < modules->get_Count(); ++i)
            if (Ref<InputModuleBase> module = modules->get_Item(i); IsAlive(module) && module->IsSupported())
            {
                SwitchModule(module);
                changed = true;
                break;
            }
    if (!changed && IsAlive(currentModule))
        currentModule->RunFrame();
}

Ref<System::String> EventSystem::ToString()
{
    Ref<System::String> selected = IsAlive(selectedObject) ? selectedObject->get_name() : Str("null");
    Ref<System::String> module = IsAlive(currentModule) ? currentModule->ToString() : Str("No module");
    return System::String::Concat(System::String::Concat(Str("<b>Selected:</b>"), selected, Str("\n\n\n")), module);
}

REDER_CLASS_BEGIN(EventSystem, "RederEngine.UI", "EventSystem")
    d.Attribute<AddComponentMenu>("Event/Event System");
    REDER_STATICS();
    REDER_STATIC_FIELD(activeSystems);
    REDER_STATIC_FIELD(resultComparison);
    REDER_FIELD_ACCESS(modules, kFieldPrivate);
    REDER_FIELD_ACCESS(currentModule, kFieldPrivate);
    REDER_FIELD_ACCESS(firstSelected, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"m_Selected">>();
    REDER_FIELD_ACCESS(navigationEnabled, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(dragThreshold, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(selectedObject, kFieldPrivate);
    REDER_FIELD_ACCESS(hasFocus, kFieldPrivate);
    REDER_FIELD_ACCESS(selectionGuard, kFieldPrivate);
    REDER_FIELD_ACCESS(cachedSystemRecord, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_current);
    REDER_METHOD(MakeCurrent);
    REDER_METHOD(CollectModules);
    REDER_METHOD(SystemRecord);
    REDER_METHOD(RaycastAll);
    REDER_METHOD(RaycastComparer);
    REDER_METHOD(TickModules);
    REDER_METHOD(SwitchModule);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnApplicationFocus);
    REDER_METHOD(Update);
REDER_CLASS_END()
} // namespace RederEngine::UI
