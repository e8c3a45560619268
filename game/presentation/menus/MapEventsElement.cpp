#include "game/presentation/menus/MapEventsElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraService.h"
#include "game/session/config/GameConfig.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

Ref<System::String> MapEventsElement::get_ClassText()
{
    return Str("map events");
}

void MapEventsElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    level = runtime;
    FireOutputAt(0, this);
    FireOutputAt(1, Box(static_cast<float>(level->get_CheckpointNumber())));
    Subscribe();
    const int32_t scheme = GameConfig::get_Instance()->controlScheme;
    if (scheme == 0)
        FireOutputAt(2, this);
    else if (scheme == 1)
        FireOutputAt(3, this);
    set_enabled(HasFlag(kStayEnabled));
}

// Added beside the handlers already there; they last as long as the level.
void MapEventsElement::Subscribe()
{
    Ref<MapEventsElement> self = this;
    Ref<System::ActionOf<LevelRuntime>> tornDown = System::ActionOf<LevelRuntime>::FromLambda([self](Ref<LevelRuntime>) {
        self->FireOutputAt(7, Box(CameraService::get_Instance()->get_LocalPosition()));
    });
    level->endHandler = Cast<System::ActionOf<LevelRuntime>>(System::Delegate::Combine(level->endHandler, tornDown));
    Ref<LevelEndHandler> ended = LevelEndHandler::FromLambda([self](Ref<LevelEndInfo>) { self->FireOutputAt(6, nullptr); });
    level->ended = Cast<LevelEndHandler>(System::Delegate::Combine(level->ended, ended));
    Ref<System::ActionOf<int32_t>> failed = System::ActionOf<int32_t>::FromLambda([self](int32_t) { self->FireOutputAt(4, nullptr); });
    level->failed = Cast<System::ActionOf<int32_t>>(System::Delegate::Combine(level->failed, failed));
    Ref<CheckpointHandler> reached = CheckpointHandler::FromLambda([self](Ref<CheckpointElement>) {
        self->FireOutputAt(1, Box(static_cast<float>(self->level->get_CheckpointNumber() + 1)));
    });
    level->checkpointReached = Cast<CheckpointHandler>(System::Delegate::Combine(level->checkpointReached, reached));
}

REDER_CLASS_BEGIN(MapEventsElement, "", "MapEventsElement")
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(level);
    REDER_FIELD(flags);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(HasFlag);
REDER_CLASS_END()
