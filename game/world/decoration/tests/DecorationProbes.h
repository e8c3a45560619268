// Probes of the decoration tests: a prefab piece that notes its preparation, colour and variants,
// a generator that notes its cache calls and the items it is asked for, a plain colour piece and
// an extra colour target.
#pragma once
#include <gtest/gtest.h>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PlacedItem.h"
#include "game/world/decoration/Placeable.h"
#include "game/world/effects/PulsingHighlight.h"

namespace DecorationTests
{
inline void ExpectColorsEqual(RederEngine::Color expected, RederEngine::Color actual)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-5f);
    EXPECT_NEAR(expected.g, actual.g, 1e-5f);
    EXPECT_NEAR(expected.b, actual.b, 1e-5f);
    EXPECT_NEAR(expected.a, actual.a, 1e-5f);
}

class PieceProbe final : public RederEngine::MonoBehaviour, public IPlaceable, public IVariantTarget
{
    REDER_CLASS(PieceProbe, RederEngine::MonoBehaviour);
    void Prepare() override { ++prepared; }
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    RederEngine::Color GetColor() override { return colour; }
    void SetColor(RederEngine::Color value) override { colour = value; }
    int32_t get_VariantCount() override { return 4; }
    void SetVariant(int32_t value) override
    {
        variant = value;
        ++variantCalls;
    }

    int32_t prepared;
    RederEngine::Color colour;
    int32_t variant;
    int32_t variantCalls;
};

class ColourProbe final : public System::Object, public IPlaceable
{
    REDER_CLASS(ColourProbe, System::Object);
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return nullptr; }
    RederEngine::Color GetColor() override { return colour; }
    void SetColor(RederEngine::Color value) override
    {
        colour = value;
        ++sets;
    }

    RederEngine::Color colour;
    int32_t sets;
};

// Makes colour probes; an item index of -1 makes nothing.
class GeneratorProbe final : public RederEngine::MonoBehaviour, public IPlacementGenerator
{
    REDER_CLASS(GeneratorProbe, RederEngine::MonoBehaviour);
    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return nullptr; }
    int32_t get_Count() override { return 2; }
    void RebuildCache() override { ++rebuilt; }
    void ClearCache() override { ++cleared; }

    int32_t rebuilt;
    int32_t cleared;
    int32_t lastIndex;
    RederEngine::Color lastColour;
    Ref<System::Collections::Generic::List<ColourProbe>> made;
};

class TargetProbe final : public RederEngine::MonoBehaviour, public IColorTarget
{
    REDER_CLASS(TargetProbe, RederEngine::MonoBehaviour);
    RederEngine::Color get_Color() override { return colour; }
    void set_Color(RederEngine::Color value) override { colour = value; }

    RederEngine::Color colour;
};
// Three clips of 10 frames; notes which one was played.
class AnimatorProbe final : public RederEngine::MonoBehaviour, public IPoseAnimator
{
    REDER_CLASS(AnimatorProbe, RederEngine::MonoBehaviour);
    void Awake();
    void PlayBlended(int32_t, float) override {}
    void PlayBlended(int32_t, int32_t, float) override {}
    Ref<PosePlayEntry> Play(int32_t range) override;
    Ref<PosePlayEntry> Play(int32_t range, int32_t) override { return Play(range); }
    void Stop() override {}
    Ref<PosePlayEntry> Enqueue(int32_t range) override { return Play(range); }
    Ref<PosePlayEntry> Enqueue(int32_t range, int32_t) override { return Play(range); }
    int32_t get_RangeCount() override { return ranges->get_Length(); }
    Ref<FrameRange> GetRange(int32_t index) override { return (*ranges)[index]; }
    Ref<System::Array<FrameRange>> GetRanges() override { return ranges; }
    Ref<PosePlayEntry> get_CurrentEntry() override { return nullptr; }
    int32_t get_CurrentRangeIndex() override { return played; }
    RederEngine::Color get_Color() override { return colour; }
    void SetColor(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
    bool get_IsVisible() override { return false; }
    PoseFrame Tick(int32_t&, float) override { return {}; }

    Ref<System::Array<FrameRange>> ranges;
    int32_t played;
    RederEngine::Color colour;
};
} // namespace DecorationTests
