// SpriteSheetEntry: a sprite of a sheet named in data. Prepare finds the named frame and makes the
// sprite of it; an unknown name (or no sheet) leaves the entry without frame and sprite.
#pragma once
#include "engine/scripting/runtime/ManagedException.h" // the texture header throws
#include "api/core/Sprite.h"
#include "game/characters/rig/FrameAtlas.h"

class SpriteSheetEntry final : public System::Object
{
    REDER_CLASS(SpriteSheetEntry, System::Object);

    void ctor() { scale = 1.0f; }
    void Prepare();
    Ref<AtlasFrame> get_Frame() { return frame; }
    Ref<RederEngine::Sprite> get_Sprite() { return sprite; }
    Ref<System::Object> get_Tag() { return tag; }

    Ref<FrameAtlas> sheet;
    Ref<System::String> spriteName;
    Ref<RederEngine::Object> target;
    Ref<System::Object> tag;
    Ref<AtlasFrame> frame;
    float scale;
    Ref<RederEngine::Sprite> sprite;
};
