// What a coroutine yields to wait: the engine's coroutine scheduler recognises these classes by
// name in the core module and reads WaitForSeconds's seconds at the first field after the header.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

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

// The handle of a running coroutine; m_Ptr is the engine's coroutine, which the engine keeps
// until this object is collected.
class Coroutine : public YieldInstruction
{
    REDER_CLASS(Coroutine, YieldInstruction);
    // Hands the engine's coroutine back (the engine finishes the release on its main thread).
    void Finalize() override;

    void* m_Ptr;
};
} // namespace RederEngine
