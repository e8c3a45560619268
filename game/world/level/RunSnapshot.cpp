#include "game/session/levels/RunSnapshot.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/progress/ProgressStore.h"
#include "game/world/level/LevelRuntime.h"
#include "api/core/Object.h"

REDER_CLASS_BEGIN(RunSnapshot, "", "RunSnapshot")
    REDER_FIELD(carriedValue);
    REDER_FIELD(objectStates);
    REDER_FIELD(modeValue);
    REDER_FIELD(collectedMarks);
    REDER_FIELD(respawnPosition);
    REDER_FIELD(exitPoint);
    REDER_FIELD(exitLanding);
    REDER_FIELD(elapsed);
    REDER_FIELD(choiceAnswered);
    REDER_FIELD(runState);
    REDER_FIELD(resumeAtExit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelResult, "", "LevelResult")
    REDER_FIELD(runtime);
    REDER_FIELD(runState);
    REDER_FIELD(results);
    REDER_FIELD(nextStep);
    REDER_FIELD(noCamera);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SecretItem, "", "SecretItem")
    REDER_METHOD(get_SecretId);
REDER_CLASS_END()
REDER_CLASS_BEGIN(GearOfferValidator, "", "GearOfferValidator")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
