// Two marks the editor reads on fields of level components (the game never does): a plain one, and
// one that carries a text for the editor.
#pragma once
#include "api/core/PropertyName.h"

class LevelFieldAttribute final : public RederEngine::InspectorPropertyAttribute
{
    REDER_CLASS(LevelFieldAttribute, RederEngine::InspectorPropertyAttribute);
};

class LevelFieldTextAttribute final : public RederEngine::InspectorPropertyAttribute
{
    REDER_CLASS(LevelFieldTextAttribute, RederEngine::InspectorPropertyAttribute);
    void ctor(Ref<System::String> value) { text = value; }

    Ref<System::String> text;
};
