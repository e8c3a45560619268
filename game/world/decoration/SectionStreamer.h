// A level's scenery cut into sections laid side by side along x: the streamer keeps only the
// sections near the camera active and cross-fades neighbours as the camera moves. Each section is
// a ColorFadeGroup whose sprites' and text meshes' colours are captured once and faded together by
// one alpha multiplier.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/world/effects/ColorFadeGroup.h"

namespace RederEngine
{
class TextMesh;
}

class SectionStreamer;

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
