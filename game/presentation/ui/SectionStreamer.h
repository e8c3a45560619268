// A level's scenery cut into sections laid side by side along x: the streamer keeps only the
// sections near the camera active and cross-fades neighbours as the camera moves. Each section is
// a ColorFadeGroup whose sprites' and text meshes' colours are captured once and faded together by
// one alpha multiplier.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class TextMesh;
}

class ColorTarget : public System::Object
{
    REDER_CLASS(ColorTarget, System::Object);
    virtual RederEngine::Color GetColour() = 0;
    virtual void SetColour(RederEngine::Color colour) = 0;
    void Capture() { baseColour = GetColour(); }

    RederEngine::Color baseColour;
};

class SpriteColorTarget final : public ColorTarget
{
    REDER_CLASS(SpriteColorTarget, ColorTarget);
    RederEngine::Color GetColour() override { return renderer->get_color(); }
    void SetColour(RederEngine::Color colour) override { renderer->set_color(colour); }

    Ref<RederEngine::SpriteRenderer> renderer;
};

class TextColorTarget final : public ColorTarget
{
    REDER_CLASS(TextColorTarget, ColorTarget);
    RederEngine::Color GetColour() override;
    void SetColour(RederEngine::Color colour) override;

    Ref<RederEngine::TextMesh> mesh;
};

class ColorFadeGroup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColorFadeGroup, RederEngine::MonoBehaviour);

    void Awake() { Build(); }
    // The sprites first, then the texts; every target captures its colour.
    void Build();
    // Base colours with their alpha times m.
    void SetFade(float m);

    Ref<System::Array<SpriteColorTarget>> sprites;
    Ref<System::Array<TextColorTarget>> texts;
    Ref<System::Array<ColorTarget>> targets;
    int32_t sizeIndex;
};

class SectionSet final : public System::Object
{
    REDER_CLASS(SectionSet, System::Object);
    // In x order.
    Ref<System::Array<ColorFadeGroup>> sections;
};

class SectionSize final : public System::Object
{
    REDER_CLASS(SectionSize, System::Object);
    void ctor() { factor = 1.0f; }

    float width;
    // A negative fade moves the fade inside the section.
    float fade;
    // Authored with the sizes; the streamer does not read it.
    float factor;
};

class SectionStreamer;

class SectionTracker final : public System::Object
{
    REDER_CLASS(SectionTracker, System::Object);

    // Section 0 starts as the only active one.
    void ctor(Ref<SectionStreamer> streamer);
    // The sections whose span or fade holds x; x beyond either end keeps the end section.
    void FindRange(float x, int32_t& rangeFirst, int32_t& rangeLast);
    // Moves the active range one section at a time and fades the sections in it.
    void Update(float x);
    void SetActive(int32_t index, bool active);

    Ref<SectionStreamer> owner;
    int32_t first;
    int32_t last;
    // edges[i]: the widths of the sections before i; the last, the total width.
    Ref<System::Array<float>> edges;

private:
    Ref<SectionSize> SizeOf(int32_t index);
    int32_t Count();
};

class SectionStreamer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SectionStreamer, RederEngine::MonoBehaviour);

    Ref<SectionSet> get_Sections() { return set; }
    void set_Sections(Ref<SectionSet> value) { set = value; }
    // Every section inactive but the first.
    void Awake();
    // Follows the camera service's position in the streamer's own space.
    void Update();

    Ref<SectionSet> set;
    Ref<System::Array<SectionSize>> sizes;
    Ref<SectionTracker> tracker;
};
