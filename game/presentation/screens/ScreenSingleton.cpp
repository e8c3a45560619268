#include "game/presentation/screens/ScreenSingleton.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
Ref<System::Collections::Generic::List<ScreenSingleton>> RegisteredScreens()
{
    Ref<System::Collections::Generic::List<ScreenSingleton>>& instances = StaticsOf<ScreenSingleton>().instances;
    if (instances.Get() == nullptr)
        instances = New<System::Collections::Generic::List<ScreenSingleton>>();
    return instances;
}

int32_t IndexOfScreenClass(ManagedClass* type)
{
    Ref<System::Collections::Generic::List<ScreenSingleton>> instances = RegisteredScreens();
    for (int32_t i = 0; i < instances->get_Count(); ++i)
        if ((*instances)[i]->GetManagedClass() == type)
            return i;
    return -1;
}
} // namespace

Ref<ScreenSingleton> ScreenSingleton::get_Instance(ManagedClass* type)
{
    const int32_t index = IndexOfScreenClass(type);
    return index < 0 ? nullptr : (*RegisteredScreens())[index];
}

void ScreenSingleton::Awake()
{
    const int32_t index = IndexOfScreenClass(GetManagedClass());
    Ref<System::Collections::Generic::List<ScreenSingleton>> instances = RegisteredScreens();
    if (index >= 0)
    {
        Ref<ScreenSingleton> registered = (*instances)[index];
        if (RederEngine::Object::OperatorBool(registered) && registered.Get() != this)
            ThrowNew<System::InvalidOperationException>(System::String::Format(Str("A second {0} woke while the first lives"), GetType()->get_Name()));
        instances->RemoveAt(index);
    }
    instances->Add(this);
    SetShown(false);
}

void ScreenSingleton::SetShown(bool shown)
{
    if (get_gameObject()->get_activeSelf() != shown)
        get_gameObject()->SetActive(shown);
}

bool ScreenSingleton::get_IsShown()
{
    return get_gameObject()->get_activeSelf();
}

REDER_CLASS_BEGIN(ScreenSingleton, "", "ScreenSingleton")
    REDER_STATIC_FIELD(instances);
    REDER_METHOD(Awake);
    REDER_METHOD(SetShown);
    REDER_METHOD(get_IsShown);
REDER_CLASS_END()
