// ReshowAfterTwoSteps: the re-show step of the character body placement: after the placement hid the
// model's renderer, it waits two fixed-update steps and switches the renderer on again. An engine
// coroutine, one advance per step of the coroutine runner.
#pragma once
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"

class ReshowAfterTwoSteps final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    REDER_CLASS(ReshowAfterTwoSteps, System::Object);
    void ctor(Ref<RederEngine::Renderer> hidden) { renderer = hidden; }
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    // NotSupportedException.
    void Reset() override;
    void Dispose() override {}

    int32_t state; // 0 at the start, 1 and 2 between the steps, -1 while a step runs and after the end
    Ref<System::Object> current;
    Ref<RederEngine::Renderer> renderer;
};
