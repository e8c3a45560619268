// The recording session of a played level, standing in until the networking code arrives.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "game/levels/LevelAddress.h"

class EventRecorder;
class LevelRuntime;

class PlayTelemetryRecorder final : public System::Object
{
    REDER_CLASS(PlayTelemetryRecorder, System::Object);
    void Start(Ref<LevelRuntime> runtime, Ref<LevelAddress> address, Ref<EventRecorder> session);
    void Stop();
    bool stopped;
};
