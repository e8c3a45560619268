#include "game/dev/DelegateProbe.h"

#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
void LogCall(const char* form, int32_t value)
{
    RederEngine::Debug::Log(Str((std::string(form) + " " + std::to_string(value)).c_str()));
}

void StaticHandler()
{
    LogCall("static", 0);
}

void StaticHandlerWith(int32_t value)
{
    LogCall("static", value);
}

// A handler carried by value: the delegate keeps its own copy.
struct ValueHandler
{
    int32_t offset;
    void operator()(int32_t value) const { LogCall("value record", value + offset); }
};
} // namespace

void DelegateProbe::OnNotified()
{
    LogCall("instance", 0);
}

void DelegateProbe::OnNotifiedWith(int32_t value)
{
    LogCall("instance", value);
}

void DelegateProbe::Start()
{
    using IntAction = System::ActionOf<int32_t>;
    notification = nullptr;
    valueNotification = nullptr;
    table = New<System::Collections::Generic::Dictionary<int32_t, IntAction>>();
    auto add = [this](int32_t form, const Ref<System::Action>& plain, const Ref<IntAction>& withValue) {
        notification = System::CombineDelegates(notification, plain);
        valueNotification = System::CombineDelegates(valueNotification, withValue);
        table->set_Item(form, withValue);
    };
    if (useStatic)
        add(0, System::Action::Bind(&StaticHandler), IntAction::Bind(&StaticHandlerWith));
    if (useInstance)
        add(1, System::Action::Bind(Ref<DelegateProbe>(this), &DelegateProbe::OnNotified),
            IntAction::Bind(Ref<DelegateProbe>(this), &DelegateProbe::OnNotifiedWith));
    if (useClosure)
    {
        int32_t seen = kValue;
        add(2, System::Action::FromLambda([seen] { LogCall("closure", seen); }), IntAction::FromLambda([](int32_t value) { LogCall("closure", value); }));
    }
    if (useValueRecord)
        add(3, System::Action::FromLambda([record = ValueHandler{0}] { record(0); }), IntAction::FromLambda(ValueHandler{0}));

    if (notification)
        notification->Invoke();
    else
        RederEngine::Debug::Log(Str(kNoHandlers));
    if (valueNotification)
        valueNotification->Invoke(kValue);
    else
        RederEngine::Debug::Log(Str(kNoHandlers));
    for (auto entry : *table)
        Ref<IntAction>(entry.value)->Invoke(kValue);
}

REDER_CLASS_BEGIN(DelegateProbe, "", "DelegateProbe")
    REDER_FIELD(useStatic);
    REDER_FIELD(useInstance);
    REDER_FIELD(useClosure);
    REDER_FIELD(useValueRecord);
    REDER_FIELD_ACCESS(notification, kFieldPrivate);
    REDER_FIELD_ACCESS(valueNotification, kFieldPrivate);
    REDER_FIELD_ACCESS(table, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnNotified);
    REDER_METHOD(OnNotifiedWith);
REDER_CLASS_END()
