// What a coroutine yields to wait: the engine's coroutine scheduler recognises these classes by
// name in the core module and reads WaitForSeconds's seconds at the first field after the header.
//
// Scripted instructions decide for themselves: the scheduler steps them as nested coroutines, once
// when yielded and then once a frame, and resumes the outer coroutine when they stop waiting.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"

namespace RederEngine
{
class YieldInstruction : public System::Object
{
    REDER_CLASS(YieldInstruction, System::Object);
};

// Resumes at the end of the frame.
class WaitForEndOfFrame : public YieldInstruction
{
    REDER_CLASS(WaitForEndOfFrame, YieldInstruction);
};

// Resumes after the next fixed-step update.
class WaitForFixedUpdate : public YieldInstruction
{
    REDER_CLASS(WaitForFixedUpdate, YieldInstruction);
};

// Resumes after the seconds on the scaled game clock, never before the next frame.
class WaitForSeconds : public YieldInstruction
{
    REDER_CLASS(WaitForSeconds, YieldInstruction);
    void ctor(float seconds) { m_Seconds = seconds; }

    float m_Seconds;
};

// An enumerator that keeps the coroutine waiting while get_stillWaiting is true.
class ScriptedYieldInstruction : public System::Object, public System::Collections::IEnumerator
{
    REDER_CLASS(ScriptedYieldInstruction, System::Object);
    virtual bool get_stillWaiting() = 0;
    bool MoveNext() override { return get_stillWaiting(); }
    Ref<System::Object> get_Current() override { return nullptr; }
    void Reset() override {}
};

// Waits on the real-time clock, so a zero time scale does not stop it. One instance may be
// yielded again: each wait starts when it is first asked.
class WaitForRealtimeSeconds : public ScriptedYieldInstruction
{
    REDER_CLASS(WaitForRealtimeSeconds, ScriptedYieldInstruction);
    void ctor(float time);
    float get_duration() { return duration; }
    // A wait already running keeps its deadline.
    void set_duration(float value) { duration = value; }
    bool get_stillWaiting() override;

    float duration;
    float deadline; // -1 while no wait runs
};

// Waits until the condition answers true; it is asked once per step.
class WaitForCondition : public ScriptedYieldInstruction
{
    REDER_CLASS(WaitForCondition, ScriptedYieldInstruction);
    class Condition final : public DelegateOf<Condition, bool()>
    {
        REDER_CLASS(Condition, System::MulticastDelegate);
    };
    void ctor(Ref<Condition> predicate) { condition = predicate; }
    // System.NullReferenceException without a condition.
    bool get_stillWaiting() override { return !condition->Invoke(); }

    Ref<Condition> condition;
};

// The handle of a running coroutine; m_Ptr is the engine's coroutine, which the engine keeps
// until this object is collected.
class Coroutine : public YieldInstruction
{
    REDER_CLASS(Coroutine, YieldInstruction);
    static void ReleaseCoroutine(void* ptr);
    // Hands the engine's coroutine back (the engine finishes the release on its main thread);
    // a zero handle goes too, and the engine decides what it means.
    void Finalize() override;

    void* m_Ptr;
};
} // namespace RederEngine
