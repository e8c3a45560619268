// The controller plug-in's test screen: one operation per shoulder control, each calling the
// plug-in's test entry. The bumper tests also go round the answer path: the plug-in sends back the
// name of a one-shot callback registered here, which writes its log line when it runs.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class ControllerPluginTest final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControllerPluginTest, RederEngine::MonoBehaviour);
    static constexpr float kAnswerTimeout = 10.0f;
    static constexpr const char* kRightBumperText = "controller plug-in test";
    static constexpr const char* kRightBumperLine = "controller plug-in: right bumper answered";
    static constexpr const char* kLeftBumperLine = "controller plug-in: left bumper answered";

    struct Statics
    {
        Ref<System::Action> rightBumperCallback;
        Ref<System::Action> leftBumperCallback;
    };

    void TestRightBumper();
    void TestLeftBumper();
    void TestRightTrigger();
    void TestLeftTrigger();

private:
    static Statics& State();
};
