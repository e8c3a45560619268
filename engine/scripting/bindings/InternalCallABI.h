// The internal-call ABI. Each internal call is declared once, in an ABI header of its area under
// engine/scripting/bindings/, with its registered name, the managed wrapper's parameter list and
// the C++ function type; the engine's binding unit and the managed wrapper both include it, so
// the two sides cannot disagree on the type, and the runtime checks it again when resolving.
//
//   namespace icall
//   {
//   REDER_INTERNAL_CALL_ABI(Animation_Play, "RederEngine.Animation::Play", "(System.String,RederEngine.PlayMode)",
//                           bool(System::Object* self, ManagedStringRef animation, int32_t mode));
//   }
//
// Engine side (InternalCallRegistration.h):  RegisterInternalCall<icall::Animation_Play>(&AnimationPlay);
// Managed side, in the wrapper:              return InternalCall<icall::Animation_Play>()(this, {animation.Get()}, int32_t(mode));
//            and in the class's description: REDER_INTERNAL_CALL_SITE(icall::Animation_Play);
//
// Function types use only what both sides see: fixed-size scalars, runtime references
// (System::Object*, System::ArrayBase*, ManagedStringRef) and plain structs declared in the ABI
// headers, passed by pointer.
#pragma once
#include "engine/scripting/runtime/InternalCall.h"

#define REDER_INTERNAL_CALL_ABI(Id, NameText, ParametersText, ...)            \
    struct Id                                                                 \
    {                                                                         \
        static constexpr const char* kName = NameText;                        \
        static constexpr const char* kSignature = NameText ParametersText;    \
        using Function = __VA_ARGS__;                                         \
    }

// The wrapper's function-local slot: resolved from the full signature on first use (missing:
// System.MissingMethodException naming the signature, tried again next time), then kept.
template<class Call>
typename Call::Function* InternalCall()
{
    static InternalCallSlot<typename Call::Function> slot;
    return slot.Resolve(Call::kSignature);
}
