#include "game/services/input/ControllerPluginTest.h"

#include <cstdlib>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/native/NativeCallbackDispatcher.h"
#include "plugins/native/PluginEntries.h"

namespace
{
Ref<System::Action> LogLine(const char* line)
{
    return System::Action::FromLambda([line] { RederEngine::Debug::Log(Str(line)); });
}
} // namespace

ControllerPluginTest::Statics& ControllerPluginTest::State()
{
    Statics& statics = StaticsOf<ControllerPluginTest>();
    if (!statics.rightBumperCallback)
        statics.rightBumperCallback = LogLine(kRightBumperLine);
    if (!statics.leftBumperCallback)
        statics.leftBumperCallback = LogLine(kLeftBumperLine);
    return statics;
}

void ControllerPluginTest::TestRightBumper()
{
    Ref<System::String> id = NativeCallbackDispatcher::get_Instance()->RegisterOnce(State().rightBumperCallback, nullptr, kAnswerTimeout);
    char* answer = BridgeTestRightBumper(kRightBumperText, id->ToUtf8().c_str());
    RederEngine::Debug::Log(answer ? Str(answer) : Str(""));
    std::free(answer);
}

void ControllerPluginTest::TestLeftBumper()
{
    Ref<System::String> id = NativeCallbackDispatcher::get_Instance()->RegisterOnce(State().leftBumperCallback, nullptr, kAnswerTimeout);
    BridgeTestLeftBumper(id->ToUtf8().c_str());
}

void ControllerPluginTest::TestRightTrigger()
{
    BridgeTestRightTrigger();
}

void ControllerPluginTest::TestLeftTrigger()
{
    BridgeTestLeftTrigger();
}

REDER_CLASS_BEGIN(ControllerPluginTest, "", "ControllerPluginTest")
    REDER_STATICS();
    REDER_STATIC_FIELD(rightBumperCallback);
    REDER_STATIC_FIELD(leftBumperCallback);
    REDER_METHOD(TestRightBumper);
    REDER_METHOD(TestLeftBumper);
    REDER_METHOD(TestRightTrigger);
    REDER_METHOD(TestLeftTrigger);
REDER_CLASS_END()
