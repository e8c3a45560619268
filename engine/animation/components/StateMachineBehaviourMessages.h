// The messages state machine behaviours receive (script message slots 21-27) and how a script's
// method for one is found: by name in its class and bases below RederEngine.StateMachineBehaviour
// (whose own empty methods never count), with the parameter types of the message's form checked
// for the counts that form defines.
#pragma once
#include <cstdint>

struct ManagedClass;
struct ManagedMethod;

enum StateMachineMessage : uint32_t
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
};

// stateMachineForm: (Animator, Int32[, AnimatorControllerPlayable]); otherwise (Animator,
// AnimatorStateInfo, Int32[, AnimatorControllerPlayable]). Null when none fits.
ManagedMethod* FindStateMachineBehaviourMethod(ManagedClass* scriptClass, const char* name, bool stateMachineForm);
// Fills slots 21-27 of the script message table.
void RegisterStateMachineBehaviourMessages();
