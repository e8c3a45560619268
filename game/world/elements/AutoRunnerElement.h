// AutoRunnerElement: takes walking out of the player's hands. While enabled it runs the hero far
// to the right or left, or holds it, as its inputs say; as the touch control's gesture listener it
// vetoes tap walks but lets mushroom growth and quick downward swipes through.
#pragma once
#include "game/session/wiring/LevelElement.h"
#include "game/world/touch/GestureListener.h"

class AutoRunnerElement final : public LevelElement, public GestureListener
{
    REDER_CLASS(AutoRunnerElement, LevelElement);
    static constexpr int32_t kRunRight = 0;
    static constexpr int32_t kRunLeft = 1;
    static constexpr int32_t kStop = 2;
    // How far ahead of the hero's front edge the run aims: never reached.
    static constexpr float kRunReach = 1000.0f;

    // 0-2 set the mode, 3 enables and 4 disables the runner.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void StartInLevel(Ref<LevelRuntime> runtime) override { level = runtime; }
    void Update();
    Ref<System::String> get_ClassText() override;

    bool AllowWalk(WalkArgs request) override { return request.kind == 4 || request.kind == 8; }
    bool ConfirmGrow(RederEngine::Vector2, RederEngine::Vector2) override { return true; }
    bool PreviewGrow(RederEngine::Vector2, RederEngine::Vector2) override { return true; }
    bool BeginTouch(int32_t, RederEngine::Vector3) override { return true; }
    void EndTouch(int32_t) override {}
    void UpdateSwipe(int32_t, Ref<FingerState>, RederEngine::Vector3, RederEngine::Vector3) override {}

    int32_t mode;
    Ref<LevelRuntime> level;
};
