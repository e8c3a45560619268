#include "game/framework/pools/DisposalRegistry.h"

#include "api/core/Transform.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using RederEngine::Object;

Ref<DisposalRegistry> DisposalRegistry::get_Instance()
{
    Ref<DisposalRegistry> instance = StaticsOf<DisposalRegistry>().instance;
    return Object::OperatorBool(instance) ? instance : nullptr;
}

void DisposalRegistry::Create(Ref<RederEngine::Component> component)
{
    if (get_Instance())
        return;
    component->get_gameObject()->AddComponent<DisposalRegistry>()->owner = component;
}

void DisposalRegistry::Awake()
{
    StaticsOf<DisposalRegistry>().instance = this;
    entries = New<System::Collections::Generic::List<DisposalService>>();
    disposed = false;
}

void DisposalRegistry::Release()
{
    if (disposed)
        return;
    disposed = true;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        entries->get_Item(i)->Release();
    entries->Clear();
    Statics& statics = StaticsOf<DisposalRegistry>();
    if (statics.instance.Get() == this)
        statics.instance = nullptr;
}

REDER_CLASS_BEGIN(DisposalService, "", "DisposalService")
    REDER_METHOD(Release);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DisposalRegistry, "", "DisposalRegistry")
    REDER_FIELD(owner);
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_FIELD_ACCESS(disposed, kFieldPrivate);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(Awake);
    REDER_METHOD(Release);
    REDER_METHOD(get_PoolParent);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
