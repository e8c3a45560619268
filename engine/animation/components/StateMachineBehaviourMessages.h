// The messages state machine behaviours receive (script message slots 21-27) and how a script's
// method for one is found: by name in its class and bases below RederEngine.StateMachineBehaviour
// (whose own empty methods never count), with the parameter types of the message's form checked
// for the counts that form defines.
//
// The sender calls a message's method on every enabled behaviour attached to a state or a state
// machine of one layer, with the Animator, the state's information (or the state machine's path
// hash), the layer and, for the methods that take it, the controller playable.
#pragma once
#include <cstdint>
#include "engine/animation/playables/PlayableHandles.h"
#include "engine/core/containers/DynamicArray.h"

class Animator;
class Object;
class IStateMachineBehaviourSender;
struct AnimatorStateInfo;
struct ManagedClass;
struct ManagedMethod;
struct MonoScriptCache;
struct StateMachineBehaviourVectorDescription;

enum StateMachineBehaviourMessage : uint32_t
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
// AnimatorStateInfo, Int32[, AnimatorControllerPlayable]). A parameter may also be System.Object
// or a base of its class. Null, with a script error logged for the script's object, when the
// method does not fit.
ManagedMethod* FindStateMachineBehaviourMethod(ManagedClass* scriptClass, const char* name, bool stateMachineForm, Object* script = nullptr);
// Fills slots 21-27 of the script message table.
void RegisterStateMachineBehaviourMessages();

// Marks the script classes that derive from RederEngine.StateMachineBehaviour and those that
// carry RederEngine.SharedBetweenAnimatorsAttribute (the script-class callback of the module).
void CacheStateMachineBehaviourFlags(MonoScriptCache* cache);

// Who sends: the Animator (first argument and log context), the controller playable (the last,
// optional argument), its behaviour instances with the table of which belong to which state, and
// the sender whose IsValid turns false when a script released the controller.
struct BehaviourMessageContext
{
    Animator* animator = nullptr;
    HPlayable playable;
    const dynamic_array<int32_t>* behaviours = nullptr; // instance IDs
    const StateMachineBehaviourVectorDescription* description = nullptr;
    const IStateMachineBehaviourSender* sender = nullptr;
};

// False once the sender stopped (a behaviour released the controller); true without a sender.
bool BehaviourSenderCanSend(const BehaviourMessageContext& context);

// One message bit each; true when a method call ended without an exception.
bool SendStateMessage(const BehaviourMessageContext& context, const AnimatorStateInfo& info, int32_t layer, uint32_t message);
bool SendStateMachineMessage(const BehaviourMessageContext& context, uint32_t pathHash, int32_t layer, uint32_t message);
