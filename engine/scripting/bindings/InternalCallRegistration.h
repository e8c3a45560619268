// Entering the engine's internal calls into the scripting runtime. Each binding unit has one
// registration function per managed class, a list of one-line calls:
//
//   void RegisterAnimationInternalCalls()
//   {
//       RegisterInternalCall<icall::Animation_Play>(&AnimationPlay);
//       RegisterInternalCall<icall::Animation_Stop>(&AnimationStop);
//   }
//
// and the program lists those functions once (SetInternalCallClassList) before the scripting
// start-up calls RegisterAllInternalCalls, which runs before the runtime starts.
#pragma once
#include <cstddef>
#include "engine/scripting/runtime/InternalCall.h"

// Tells every observer (AddInternalCallObserver), in the order they were added, then enters the
// call into the runtime's table; a name entered before gets the new function.
void RegisterInternalCall(const char* name, void* function, const void* functionType);

template<class F>
void RegisterInternalCall(const char* name, F* function)
{
    RegisterInternalCall(name, reinterpret_cast<void*>(function), InternalCallTypeOf<F*>());
}

// Call: an ABI declaration (InternalCallABI.h); the function must have its exact type.
template<class Call>
void RegisterInternalCall(typename Call::Function* function)
{
    RegisterInternalCall<typename Call::Function>(Call::kName, function);
}

// One managed class's internal calls: its full name and its binding unit's registration function.
struct InternalCallClassEntry
{
    const char* className;
    void (*registerCalls)();
};

// The program's list; the entries stay owned by the caller.
void SetInternalCallClassList(const InternalCallClassEntry* entries, size_t count);
// Calls every class's registration function once, the classes in the alphabetical order of their
// names without regard to case ("RederEngine.Graphics" before "RederEngine.GUI"); entries that
// compare equal keep their list order.
void RegisterAllInternalCalls();
