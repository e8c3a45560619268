#include "game/director/GameService.h"

REDER_CLASS_BEGIN(GameService, "", "GameService")
    REDER_METHOD(SendComment);
    REDER_METHOD(SendRating);
REDER_CLASS_END()
