// Json: the class-wide entry through which game code parses JSON text into the game's own nodes.
#pragma once
#include "game/framework/data/JsonNode.h"

class Json final : public System::Object
{
    REDER_CLASS(Json, System::Object);
    // Exactly what JsonNode::Parse answers, errors included.
    static Ref<JsonNode> Parse(const Ref<System::String>& text) { return JsonNode::Parse(text); }
};
