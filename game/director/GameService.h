// GameService: the game's online service, reached through the director's network session; the
// feedback panel sends the player's comments and ratings through it.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/data/BsonValue.h"

class GameService : public System::Object
{
    REDER_CLASS(GameService, System::Object);
    // The context is where the player wrote the comment, or none.
    virtual void SendComment(Ref<System::String> text, Ref<BsonObject> context) = 0;
    virtual void SendRating(int32_t stars) = 0;
};
