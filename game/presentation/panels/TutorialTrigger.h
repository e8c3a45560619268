// A level element that starts a tutorial step.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"


class TutorialTrigger final : public PointElement
{
    REDER_CLASS(TutorialTrigger, PointElement);
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kDone = 1;
    static constexpr int32_t kCancel = 2;
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRunning = 1;
    static constexpr int32_t kFinished = 2;
    static constexpr float kSkipSeconds = 0.1f;

    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void OnDestroy();
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }
    bool get_IsIdle() { return state == kIdle; }
    bool get_IsRunning() { return state == kRunning; }
    bool get_IsDone() { return state == kFinished; }
    void set_State(int32_t value) { state = value; }

    int32_t step;
    Ref<RederEngine::Object> extra;
    int32_t state;
    bool shown;
    Ref<LevelRuntime> level;

private:
    void OnAnswer(bool show);
    void Skip();
    void AskAgain();
};
