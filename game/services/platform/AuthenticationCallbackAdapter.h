// Lets the social binding, which keeps one authentication callback of a flag and a text, take a
// caller's callback of the flag alone. The binding makes one per request and stores Invoke.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedObject.h"

class AuthenticationCallbackAdapter final : public System::Object
{
    REDER_CLASS(AuthenticationCallbackAdapter, System::Object);

    // The text is not passed on. An empty callback raises NullReferenceException.
    void Invoke(bool authenticated, Ref<System::String> message);

    Ref<System::ActionOf<bool>> callback;
};
