// The plate styles of the style settings asset, standing in until the game's UI arrives with its
// style settings: one record per style (material, pulse colours, sounds, the up and down sprites).
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Sprite.h"
#include "api/core/math/Color.h"

class AtlasFrame;
class FrameAtlas;

class PlateStyleStandIn final : public System::Object
{
    REDER_CLASS(PlateStyleStandIn, System::Object);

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
class StyleItemStandIn final : public System::Object
{
    REDER_CLASS(StyleItemStandIn, System::Object);
    void ctor() { scale = 1.0f; }

    Ref<FrameAtlas> sheet;
    Ref<AtlasFrame> frame;
    float angle;
    float scale;
};

class StyleSettingsStandIn final : public RederEngine::ScriptableObject
{
    REDER_CLASS(StyleSettingsStandIn, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "StyleSettings";

    struct Statics
    {
        Ref<StyleSettingsStandIn> instance;
    };

    // Loaded by name on first use, again once the kept one is gone.
    static Ref<StyleSettingsStandIn> get_Instance();
    static void set_Instance(Ref<StyleSettingsStandIn> value);
    static Ref<System::Array<PlateStyleStandIn>> get_PlateStyles() { return get_Instance()->plateStyles; }

    Ref<System::Array<PlateStyleStandIn>> plateStyles;
    Ref<System::Array<StyleItemStandIn>> items;
};
