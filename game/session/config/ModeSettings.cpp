#include "game/session/config/ModeSettings.h"

#include "engine/scripting/runtime/ManagedBinaryIO.h"

void ModeSettings::ctor()
{
    introEntries = System::Array<IntroEntry>::New(0);
    showIntroVideo = true;
    slot0Value = -1;
    slot1Value = -1;
    quitAfterSeconds = -1.0f;
}

REDER_CLASS_BEGIN(IntroEntry, "", "IntroEntry")
    REDER_FIELD(position);
    REDER_FIELD(address);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ModeSettings, "", "ModeSettings")
    REDER_FIELD(modeFlag);
    REDER_FIELD(offline);
    REDER_FIELD(introEntries);
    REDER_FIELD(showIntroVideo);
    REDER_FIELD(slot0Value);
    REDER_FIELD(slot1Value);
    REDER_FIELD(holdAtLevelEnd);
    REDER_FIELD(quitAfterSeconds);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
