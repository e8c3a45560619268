#include "game/characters/body/TriggerMethodRelay.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using RederEngine::Events::RederAction1;

void TriggerMethodRelay::Init(Ref<System::Object> receiver, Ref<System::String> name)
{
    target = receiver;
    methodName = name;
    method = nullptr;
    if (!target)
        return;
    // Only what the target's class registers, with exactly (Collider2D, bool): level data names the
    // method, so nothing else may be reached through it.
    ManagedClass* parameters[2] = {RederEngine::Collider2D::ClassOf(), ManagedClassOf<bool>()};
    method = RederEngine::Events::RederEventBase::GetValidMethodInfo(target, name, parameters, 2);
    if (method == nullptr)
        RederEngine::Debug::LogError(Str(("TriggerMethodRelay: no method " + (name ? name->ToUtf8() : std::string("(null)")) + "(Collider2D, bool) on " +
                                          target->ToString()->ToUtf8())
                                             .c_str()),
                                     this);
}

void TriggerMethodRelay::Start()
{
    set_enabled(false);
    if (!RederEngine::Object::OperatorBool(ownCollider))
        ownCollider = GetComponent<RederEngine::Collider2D>();
}

void TriggerMethodRelay::Call(const Ref<RederEngine::Collider2D>& collider, bool entered)
{
    if (method == nullptr)
        return;
    Ref<System::Object> flag = Box(entered);
    void* arguments[2] = {collider.Get(), flag.Get()};
    System::Object* exception = nullptr;
    InvokeManagedMethod(method, target.Get(), arguments, 2, &exception, true);
    if (exception != nullptr)
        throw ThrownException(static_cast<System::Exception*>(exception));
}

void TriggerMethodRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (get_enabled())
        return;
    trackedBody = other->get_attachedRigidbody();
    set_enabled(true);
    Call(other, true);
}

void TriggerMethodRelay::OnTriggerExit2D(Ref<RederEngine::Collider2D> other)
{
    if (!get_enabled() || !RederEngine::Object::OperatorEquals(other->get_attachedRigidbody(), trackedBody))
        return;
    if (RederEngine::Object::OperatorBool(trackedBody) && trackedBody->IsTouching(ownCollider))
        return;
    ForceExit(other);
}

void TriggerMethodRelay::ForceExit(Ref<RederEngine::Collider2D> other)
{
    trackedBody = nullptr;
    Call(other, false);
    set_enabled(false);
}

void TriggerMethodRelay::Update()
{
    if (!RederEngine::Object::OperatorBool(trackedBody))
        ForceExit(nullptr);
}

REDER_CLASS_BEGIN(BoolStateEvent, "", "BoolStateEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TriggerMethodRelay, "", "TriggerMethodRelay")
    REDER_FIELD(target);
    REDER_FIELD(methodName);
    REDER_FIELD_ACCESS(trackedBody, kFieldPrivate);
    REDER_FIELD(ownCollider);
    REDER_METHOD(Init);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerExit2D);
    REDER_METHOD(ForceExit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IConditionSource, "", "IConditionSource")
    REDER_METHOD(get_Condition);
    REDER_METHOD(get_TimeBecameTrue);
    REDER_METHOD(get_TimeBecameFalse);
REDER_CLASS_END()
