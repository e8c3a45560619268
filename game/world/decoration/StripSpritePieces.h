// Two sprite-mesh pieces that write strips of quads into the shared lists of a batched mesh.
// WavingStrip draws its frame as a vertical strip of segments whose horizontal position waves
// along the strip over time (plants, flags, falling water); CurtainStrip draws, under each segment
// of its polyline, a quad down to its own transform's height (ground fills, water bodies).
#pragma once
#include "game/characters/rig/SheetSprite.h"

class WaveSettings final : public System::Object
{
    REDER_CLASS(WaveSettings, System::Object);
    void ctor();

    float phase;
    float speed;
    // Wave periods along the strip.
    float waves;
    // Of the frame's width.
    float amplitude;
    int32_t segments;
};

class WavingStrip final : public SheetSprite
{
    REDER_CLASS(WavingStrip, SheetSprite);
    static constexpr float kTwoPi = 6.2831853f;

    void ctor();
    // Starts the wave at a random phase.
    void Awake();
    int32_t get_Segments() { return wave->segments; }
    // At least 1: values below 2 store 1.
    void set_Segments(int32_t value);
    int32_t QuadCount() override { return wave->segments; }
    // Advances the phase by the game clock, then writes one quad per segment from quad k.
    int32_t WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k) override;

    Ref<WaveSettings> wave;
};

class CurtainStrip final : public SheetSprite
{
    REDER_CLASS(CurtainStrip, SheetSprite);
    static constexpr const char* kObjectName = "Curtain";

    void ctor();
    // A new object showing the frame of the sheet under the points.
    static Ref<CurtainStrip> Create(Ref<FrameAtlas> atlas, Ref<AtlasFrame> source, Ref<System::Array<RederEngine::Vector3>> outline);
    Ref<System::Array<RederEngine::Vector3>> get_Points() { return points; }
    // None or an empty array leaves one point at the origin.
    void set_Points(Ref<System::Array<RederEngine::Vector3>> value);
    int32_t QuadCount() override { return points->get_Length() - 1; }
    // Nothing, answering k, once the transform is gone.
    int32_t WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k) override;

    // In the piece's local space; never empty.
    Ref<System::Array<RederEngine::Vector3>> points;
};
