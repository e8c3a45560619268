#include "game/world/decoration/tests/DecorationProbes.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
Ref<IPlaceable> GeneratorProbe::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform>)
{
    lastIndex = item->prefabIndex;
    lastColour = item->color;
    if (item->prefabIndex < 0)
        return nullptr;
    Ref<ColourProbe> piece = New<ColourProbe>();
    piece->colour = item->color;
    if (!made)
        made = New<System::Collections::Generic::List<ColourProbe>>();
    made->Add(piece);
    return piece;
}

void AnimatorProbe::Awake()
{
    played = -1;
    ranges = System::Array<FrameRange>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*ranges)[i] = New<FrameRange>();
        (*ranges)[i]->last = 9;
    }
}

Ref<PosePlayEntry> AnimatorProbe::Play(int32_t range)
{
    played = range;
    Ref<PosePlayEntry> entry = New<PosePlayEntry>();
    entry->range = (*ranges)[range];
    entry->rangeIndex = range;
    return entry;
}
} // namespace DecorationTests

REDER_CLASS_BEGIN(DecorationTests::PieceProbe, "DecorationTests", "PieceProbe")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IVariantTarget);
    REDER_FIELD(prepared);
    REDER_FIELD(colour);
    REDER_FIELD(variant);
    REDER_FIELD(variantCalls);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_VariantCount);
    REDER_METHOD(SetVariant);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DecorationTests::ColourProbe, "DecorationTests", "ColourProbe")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(colour);
    REDER_FIELD(sets);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DecorationTests::GeneratorProbe, "DecorationTests", "GeneratorProbe")
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(rebuilt);
    REDER_FIELD(cleared);
    REDER_FIELD(lastIndex);
    REDER_FIELD(lastColour);
    REDER_FIELD(made);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DecorationTests::TargetProbe, "DecorationTests", "TargetProbe")
    REDER_IMPLEMENTS(IColorTarget);
    REDER_FIELD(colour);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Color);
    REDER_METHOD(set_Color);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DecorationTests::AnimatorProbe, "DecorationTests", "AnimatorProbe")
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_FIELD(ranges);
    REDER_FIELD(played);
    REDER_FIELD(colour);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD_SIGNATURE(Play, Ref<PosePlayEntry>(int32_t));
    REDER_METHOD(get_RangeCount);
    REDER_METHOD(GetRange);
    REDER_METHOD(get_Color);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterShapeTestsAssembly)
    REDER_ASSEMBLY_CLASS(DecorationTests::PieceProbe);
    REDER_ASSEMBLY_CLASS(DecorationTests::ColourProbe);
    REDER_ASSEMBLY_CLASS(DecorationTests::GeneratorProbe);
    REDER_ASSEMBLY_CLASS(DecorationTests::TargetProbe);
    REDER_ASSEMBLY_CLASS(DecorationTests::AnimatorProbe);
REDER_ASSEMBLY_END()
