#include "game/presentation/controls/ProfileMismatchEvent.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "game/session/config/GameConfig.h"

void ProfileMismatchEvent::ctor()
{
    onMismatch = New<RederEngine::Events::RederEvent>();
}

void ProfileMismatchEvent::Start()
{
    if (GameConfig::get_Instance()->controlScheme != profile && onMismatch.Get() != nullptr)
        onMismatch->Invoke();
}

REDER_CLASS_BEGIN(ProfileMismatchEvent, "", "ProfileMismatchEvent")
    REDER_FIELD(onMismatch);
    REDER_FIELD(profile);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
REDER_CLASS_END()
