// The play telemetry's character events, with a real level and character.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/services/network/EventRecorder.h"
#include "game/world/level/LevelRuntime.h"
#include "game/services/network/NetClient.h"
#include "game/director/telemetry/PlayTelemetryRecorder.h"

namespace
{
class TelemetryWorldTest : public CharacterTests::CharacterWorldTest
{
protected:
    int32_t CharacterValues(Ref<EventRecorder> log)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < log->recording->get_Count(); ++i)
            count += log->recording->Get(i)->get_Name()->ToUtf8() == PlayTelemetryRecorder::kCharacterKey ? 1 : 0;
        return count;
    }
};

TEST_F(TelemetryWorldTest, TheLevelsCharacterEventsAreRecordedUntilTheRecorderFinishes)
{
    Ref<LevelRuntime> level = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    Ref<EventRecorder> log = EventRecorder::Create(New<NetClient>(), RecorderClock::FromLambda([] { return 0.0f; }));
    // As Create makes it, without the screen's size.
    Ref<PlayTelemetryRecorder> recorder = level->get_gameObject()->AddComponent<PlayTelemetryRecorder>();
    recorder->owner = level;
    recorder->log = log;
    recorder->lastValues = New<System::Collections::Generic::Dictionary<System::String, BsonValue>>();
    log->Start();
    recorder->Begin(1280, 720, 0.0f);
    Ref<EventRecording> recording = log->recording;
    CharacterTests::Walker walker = MakeWalker("walker", 3.0f, 1.0f);
    level->RaiseCharacterEvent(walker.character);
    EXPECT_EQ(CharacterValues(log), 1);
    recorder->Finish();
    level->RaiseCharacterEvent(walker.character);
    log->recording = recording;
    EXPECT_EQ(CharacterValues(log), 1) << "unsubscribed when it finished";
    EXPECT_EQ(level->characterEventCount, 2) << "the level counts every report";
}
} // namespace
