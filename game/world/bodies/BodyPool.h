// The runner contraption's pooled bodies, their runs and launches.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/framework/timing/TimerService.h"

class PooledRunnerElement;

class BodyPool final : public System::Object
{
    REDER_CLASS(BodyPool, System::Object);
    static constexpr float kCloneDepthStep = 0.004f;

    // The template and size - 1 clones behind it, all inactive.
    void Fill();
    // Null when empty.
    Ref<RederEngine::Rigidbody2D> Take();
    void Return(Ref<RederEngine::Rigidbody2D> body);
    int32_t get_Count() { return free ? free->get_Count() : 0; }

    Ref<RederEngine::Rigidbody2D> templateBody;
    int32_t size;
    Ref<System::Collections::Generic::Stack<RederEngine::Rigidbody2D>> free;
};

// One body's run across the area.
class RunnerRun final : public System::Object
{
    REDER_CLASS(RunnerRun, System::Object);
    void Tick(float t);
    void End();

    Ref<PooledRunnerElement> owner;
    Ref<RederEngine::Rigidbody2D> body;
    int32_t pool;
    float startX;
    float endX;
    bool ended;
    Ref<TimerEntry> entry;
};

// A launch waiting for its delay.
class RunnerLaunch final : public System::Object
{
    REDER_CLASS(RunnerLaunch, System::Object);
    void Go();

    Ref<PooledRunnerElement> owner;
    int32_t pool;
    float startX;
    float endX;
    float y;
};
