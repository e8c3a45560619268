#include "game/framework/native/NativeCallbackDispatcher.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"

Ref<NativeCallbackDispatcher> NativeCallbackDispatcher::get_Instance()
{
    Statics& statics = StaticsOf<NativeCallbackDispatcher>();
    if (!statics.instance)
    {
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(get_ObjectName());
        RederEngine::Object::DontDestroyOnLoad(object);
        statics.instance = object->AddComponent<NativeCallbackDispatcher>();
    }
    return statics.instance;
}

void NativeCallbackDispatcher::Awake()
{
    if (!entries)
        entries = New<System::Collections::Generic::List<NativeCallbackEntry>>();
}

Ref<System::String> NativeCallbackDispatcher::Register(const Ref<System::Action>& callback, bool oneShot, const Ref<System::Object>& data,
                                                       float timeout)
{
    Awake();
    Sweep();
    ++counter;
    Ref<System::String> name = Str(std::to_string(counter).c_str());
    entries->Add(NativeCallbackEntry{callback, name, RederEngine::Time::get_time() + timeout, oneShot, data});
    return name;
}

void NativeCallbackDispatcher::Sweep()
{
    const float now = RederEngine::Time::get_time();
    if (!(now > lastPurge + kSweepInterval))
        return;
    lastPurge = now;
    for (int32_t i = 0; i < entries->get_Count();)
    {
        if ((*entries)[i].expiry < now)
            RemoveAt(i);
        else
            ++i;
    }
}

// The last entry takes the freed place.
void NativeCallbackDispatcher::RemoveAt(int32_t index)
{
    const int32_t last = entries->get_Count() - 1;
    if (index != last)
        entries->set_Item(index, (*entries)[last]);
    entries->RemoveAt(last);
}

void NativeCallbackDispatcher::iosCallback(const Ref<System::String>& name)
{
    Awake();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        if (!System::String::Equals((*entries)[i].name, name))
            continue;
        const NativeCallbackEntry entry = (*entries)[i];
        if (entry.oneShot)
            RemoveAt(i);
        if (entry.callback)
            entry.callback->Invoke();
        return;
    }
}

void NativeCallbackDispatcher::Unregister(const Ref<System::String>& name)
{
    Awake();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        if (System::String::Equals((*entries)[i].name, name))
        {
            RemoveAt(i);
            return;
        }
}

int32_t NativeCallbackDispatcher::get_EntryCount()
{
    return entries ? entries->get_Count() : 0;
}

REDER_VALUE_TYPE_BEGIN(NativeCallbackEntry, "", "NativeCallbackEntry")
    REDER_FIELD(callback);
    REDER_FIELD(name);
    REDER_FIELD(expiry);
    REDER_FIELD(oneShot);
    REDER_FIELD(data);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(NativeCallbackDispatcher, "", "NativeCallbackDispatcher")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(entries);
    REDER_FIELD(lastPurge);
    REDER_FIELD(counter);
    REDER_METHOD(get_Instance);
    REDER_METHOD(get_ObjectName);
    REDER_METHOD(get_MethodName);
    REDER_METHOD(get_SocialObjectName);
    REDER_METHOD(Register);
    REDER_METHOD(RegisterOnce);
    REDER_METHOD(RegisterPersistent);
    REDER_METHOD(iosCallback);
    REDER_METHOD(Unregister);
    REDER_METHOD(get_EntryCount);
    REDER_METHOD(Awake);
REDER_CLASS_END()
