#include "game/network/NetClient.h"

#include "game/framework/recording/EventRecording.h"

// Sessions are not sent anywhere yet.
void NetClient::RecordingFinished(Ref<EventRecording>, float) {}

REDER_CLASS_BEGIN(NetClient, "", "NetClient")
    REDER_METHOD(RecordingFinished);
REDER_CLASS_END()
