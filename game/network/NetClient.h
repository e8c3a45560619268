// NetClient: the game's network client, standing in until the networking code arrives. The
// framework only hands it finished recordings.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class EventRecording;

class NetClient : public System::Object
{
    REDER_CLASS(NetClient, System::Object);

    // A finished recording and its duration in seconds; the caller forgets the recording.
    virtual void RecordingFinished(Ref<EventRecording> recording, float duration);
};
