// The style settings asset: the plate styles (material, pulse colours, sounds, the up and down
// sprites) and the item catalogue that the level elements show.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Sprite.h"
#include "api/core/math/Color.h"

class AtlasFrame;
class FrameAtlas;

class PlateStyle final : public System::Object
{
    REDER_CLASS(PlateStyle, System::Object);

    Ref<RederEngine::Material> material;
    RederEngine::Color colorA;
    RederEngine::Color colorB;
    bool animate;
    float pulsePeriod;
    uint32_t pressSoundId;
    uint32_t releaseSoundId;
    // [0] up, [1] down.
    Ref<System::Array<RederEngine::Sprite>> sprites;
};

// One entry of the style settings' item catalogue: a frame of a sprite sheet, shown turned by
// `angle` degrees about z and scaled by `scale`.
class StyleItem final : public System::Object
{
    REDER_CLASS(StyleItem, System::Object);
    void ctor() { scale = 1.0f; }

    Ref<FrameAtlas> sheet;
    Ref<AtlasFrame> frame;
    float angle;
    float scale;
};

class StyleSettings final : public RederEngine::ScriptableObject
{
    REDER_CLASS(StyleSettings, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "StyleSettings";

    struct Statics
    {
        Ref<StyleSettings> instance;
    };

    // Loaded by name on first use, again once the kept one is gone.
    static Ref<StyleSettings> get_Instance();
    static void set_Instance(Ref<StyleSettings> value);
    static Ref<System::Array<PlateStyle>> get_PlateStyles() { return get_Instance()->plateStyles; }

    Ref<System::Array<PlateStyle>> plateStyles;
    Ref<System::Array<StyleItem>> items;
};
