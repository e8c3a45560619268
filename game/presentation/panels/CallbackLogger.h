// Small panel components: the callback logger, a marker and the motion-controller hint.
#pragma once
#include "api/core/MonoBehaviour.h"

class CallbackLogger final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CallbackLogger, RederEngine::MonoBehaviour);
    static constexpr const char* kDoneText = "done";
    // A plain log line: a fixed text for the done answer, else the text in a fixed format.
    void OnCallback(Ref<System::String> text);
};

class MarkerBehaviour final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MarkerBehaviour, RederEngine::MonoBehaviour);
};

// The motion-controller hint: the game input reports no motion controller here, so it removes
// itself when it starts.
class MotionHint final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MotionHint, RederEngine::MonoBehaviour);
    void Start();
};
