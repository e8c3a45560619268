#include "game/world/effects/ColorPulse.h"

#include <cmath>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/framework/timing/TimedAction.h"

using RederEngine::Color;

namespace
{
bool AnswersColour(ManagedMethod* method)
{
    return method && ManagedClassFromType(ManagedMethodReturnType(method)) == ManagedClassOf<Color>();
}
} // namespace

void ColorPulse::Start()
{
    setter = nullptr;
    if (!RederEngine::Object::OperatorBool(target) || !propertyName)
        return;
    const std::string name = propertyName->ToUtf8();
    ManagedClass* klass = target->GetManagedClass();
    ManagedMethod* read = FindManagedMethodByName(klass, ("get_" + name).c_str(), 0);
    ManagedMethod* write = FindManagedMethodByName(klass, ("set_" + name).c_str(), 1);
    if (!AnswersColour(read) || !write)
    {
        RederEngine::Debug::LogError(Str(("ColorPulse: no colour property " + name).c_str()), this);
        return;
    }
    System::Object* exception = nullptr;
    System::Object* value = InvokeManagedMethod(read, target.Get(), nullptr, 0, &exception, false);
    if (exception || !value)
        return;
    baseColor = Unbox<Color>(Ref<System::Object>(value));
    setter = write;
}

float ColorPulse::Swing(float phase)
{
    return (TimedAction::Ease(2, phase) - phase) * 2.4f;
}

void ColorPulse::Update()
{
    if (!setter || !RederEngine::Object::OperatorBool(target))
        return;
    const float d = Swing(std::fmod(RederEngine::Time::get_time(), kPeriod) / kPeriod);
    Ref<System::Object> colour = Box(Color{baseColor.r + d, baseColor.g + d, baseColor.b + d, baseColor.a});
    void* arguments[1] = {colour.Get()};
    System::Object* exception = nullptr;
    InvokeManagedMethod(setter, target.Get(), arguments, 1, &exception, true);
}

REDER_CLASS_BEGIN(ColorPulse, "", "ColorPulse")
    REDER_FIELD(target);
    REDER_FIELD(propertyName);
    REDER_FIELD(baseColor);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Swing);
REDER_CLASS_END()
