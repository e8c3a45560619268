#include "game/network/PlayTelemetryRecorder.h"

#include "game/StandInCalls.h"
#include "game/framework/recording/EventRecorder.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/LevelRuntime.h"

void PlayTelemetryRecorder::Start(Ref<LevelRuntime>, Ref<LevelAddress> address, Ref<EventRecorder>)
{
    StandInCalls::Note("PlayTelemetryRecorder.Start " + LevelAddressText(address)->ToUtf8());
}

void PlayTelemetryRecorder::Stop()
{
    StandInCalls::Note("PlayTelemetryRecorder.Stop");
    stopped = true;
}

REDER_CLASS_BEGIN(PlayTelemetryRecorder, "", "PlayTelemetryRecorder")
    REDER_FIELD(stopped);
    REDER_METHOD(Start);
    REDER_METHOD(Stop);
REDER_CLASS_END()
