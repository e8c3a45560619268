// ProfileMismatchEvent: raises its event once at start unless the configured control scheme is
// the one it names.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"

class ProfileMismatchEvent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ProfileMismatchEvent, RederEngine::MonoBehaviour);
    void ctor();
    void Start();

    Ref<RederEngine::Events::RederEvent> onMismatch;
    int32_t profile;
};
