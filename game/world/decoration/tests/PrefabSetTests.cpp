// Prefab sets and palettes on the real engine: a layout built into prefab copies and generated
// pieces, the placed set it returns with two or more palettes, templates, preparation, and palette
// changes at once or cross-faded on the batch's timers.
#include <vector>
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/world/decoration/PlaceableForwarderB.h"
#include "game/world/decoration/PlacedSet.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/decoration/PrefabSetPreview.h"
#include "game/world/decoration/tests/DecorationProbes.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
namespace
{
using RederEngine::Color;
using RederEngine::GameObject;

class PrefabSetTest : public ShapeTests::ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        asset = Cast<PrefabSetAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PrefabSetAsset>()));
        prefab = New<GameObject>(Str("prefab"))->AddComponent<PieceProbe>();
        generator = New<GameObject>(Str("generator"))->AddComponent<GeneratorProbe>();
        set()->prefabSlots->Add(prefab);
        AddGenerator(1);  // slot 0 (index 1024)
        AddGenerator(-1); // slot 1 (index 1025): makes nothing
        parent = New<GameObject>(Str("level"))->get_transform();
    }

    Ref<PrefabSet> set() { return asset->prefabSet; }
    void AddGenerator(int32_t localIndex)
    {
        Ref<GeneratorEntry> entry = New<GeneratorEntry>();
        entry->generator = generator;
        entry->localIndex = localIndex;
        set()->generatorSlots->Add(entry);
    }

    static Ref<PlacedItem> Item(int32_t prefabIndex, Color colour = {1, 1, 1, 1}, int32_t variant = -1)
    {
        Ref<PlacedItem> item = New<PlacedItem>();
        item->prefabIndex = prefabIndex;
        item->color = colour;
        item->variant = variant;
        return item;
    }

    // One group (tint 0.5 grey) of the items, with palettes of the given item colours.
    Ref<PlacementLayout> Layout(std::initializer_list<Ref<PlacedItem>> items, int32_t paletteCount)
    {
        Ref<PlacementLayout> layout = New<PlacementLayout>();
        layout->prefabSet = asset;
        Ref<System::Array<PlacedItem>> array = System::Array<PlacedItem>::New(static_cast<int32_t>(items.size()));
        int32_t i = 0;
        for (const Ref<PlacedItem>& item : items)
            (*array)[i++] = item;
        layout->groups = System::Array<PlacementGroup>::New(1);
        (*layout->groups)[0] = PlacementGroup::Create(array);
        layout->palettes = System::Array<LayoutPalette>::New(paletteCount);
        for (int32_t p = 0; p < paletteCount; ++p)
            (*layout->palettes)[p] = Palette(static_cast<int32_t>(items.size()), {static_cast<float>(p), 1.0f, 0.0f, 1.0f});
        return layout;
    }

    // Every item in the colour; the group tint doubles it back (2 x 0.5).
    static Ref<LayoutPalette> Palette(int32_t items, Color colour)
    {
        Ref<GroupPalette> group = New<GroupPalette>();
        group->color = {2.0f, 2.0f, 2.0f, 2.0f};
        group->itemColors = System::Array<Color>::New(items);
        for (int32_t k = 0; k < items; ++k)
            (*group->itemColors)[k] = Color::Multiply(colour, 0.5f);
        Ref<LayoutPalette> palette = New<LayoutPalette>();
        palette->groups = System::Array<GroupPalette>::New(1);
        (*palette->groups)[0] = group;
        return palette;
    }

    Ref<PrefabSetAsset> asset;
    Ref<PieceProbe> prefab;
    Ref<GeneratorProbe> generator;
    Ref<RederEngine::Transform> parent;
};

TEST_F(PrefabSetTest, AStaticLayoutBuildsWithoutHandlesAndTwoPalettesGiveAPlacedSetOfItsPieces)
{
    for (int32_t i = 1; i < 1024; ++i)
        set()->prefabSlots->Add(prefab);
    Ref<PlacedItem> tinted = Item(1023, {1.0f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(nullptr, PrefabSetAsset::Build(Layout({tinted}, 1), parent).Get());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(parent->GetChild(parent->get_childCount() - 1)->get_gameObject()->GetComponent<ColorUpdateQueue>()));

    Ref<PlacedSet> placed = PrefabSetAsset::Build(Layout({tinted, Item(1024), Item(1025), Item(1024 + 7)}, 2), parent);
    ASSERT_TRUE(placed);
    ASSERT_EQ(1, placed->instances->get_Length());
    System::Array<IPlaceable>& pieces = *(*placed->instances)[0];
    ASSERT_EQ(4, pieces.get_Length());
    Ref<PieceProbe> copy = As<PieceProbe>(Ref<System::Object>(ManagedObjectStart(pieces[0].operator->())));
    ASSERT_TRUE(copy);
    EXPECT_NE(prefab.Get(), copy.Get());
    EXPECT_EQ(parent.Get(), copy->get_transform()->get_parent().Get());
    ExpectColorsEqual({0.5f, 0.25f, 0.25f, 0.5f}, copy->colour);
    ExpectColorsEqual({1.0f, 0.5f, 0.5f, 1.0f}, tinted->color);
    EXPECT_TRUE(As<ColourProbe>(Ref<System::Object>(ManagedObjectStart(pieces[1].operator->()))));
    EXPECT_EQ(-1, generator->lastIndex) << "the generator gets the slot's local index";
    EXPECT_FALSE(pieces[2]) << "an item may make nothing";
    Ref<PlainPlaceable> missing = As<PlainPlaceable>(Ref<System::Object>(ManagedObjectStart(pieces[3].operator->())));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(missing->get_Transform()));
    EXPECT_EQ(missing->get_Transform()->get_gameObject()->get_name()->ToUtf8(), std::string(PrefabSetAsset::kPieceNamePrefix) + "3") << "an empty object named as the piece";
    EXPECT_FALSE(missing->get_Transform()->get_parent()) << "at the scene root";
    EXPECT_EQ(0, placed->get_PaletteIndex() + 1) << "no initial palette";
}

// A build that fails part-way (a generator entry without its generator) closes its batch, so the
// next layout still builds.
TEST_F(PrefabSetTest, AFailedBuildLeavesNoBatchOpen)
{
    set()->generatorSlots->Add(New<GeneratorEntry>()); // slot 2 (index 1026)
    EXPECT_THROW(PrefabSetAsset::Build(Layout({Item(1024), Item(1026)}, 2), parent), ThrownException);
    EXPECT_FALSE(MeshBatcher::get_Current());
    EXPECT_TRUE(PrefabSetAsset::Build(Layout({Item(0), Item(1024)}, 2), parent));
    EXPECT_FALSE(MeshBatcher::get_Current());
}

// The developer preview shows a layout as a static body that carries the build parameters; each
// Show builds with the parameters of the Show before it.
TEST_F(PrefabSetTest, ThePreviewBuildsTheLayoutUnderAStaticBodyWithThePreviousShowsParameters)
{
    Ref<RederEngine::Transform> anchor = New<GameObject>(Str("anchor"))->get_transform();
    Ref<PlacementLayout> layout = Layout({Item(0)}, 0);
    PrefabSetPreview::Show(anchor, layout, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 60);
    Ref<PrefabSetPreview> preview = PrefabSetPreview::Show(anchor, layout, nullptr, nullptr, nullptr, nullptr, 5, 6, 7, 8, 60);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(preview->builtRoot));
    EXPECT_EQ(preview->get_transform().Get(), preview->builtRoot->get_parent().Get());
    Ref<RederEngine::GameObject> root = preview->builtRoot->get_gameObject();
    Ref<RederEngine::Rigidbody2D> body = root->GetComponent<RederEngine::Rigidbody2D>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(body));
    EXPECT_EQ(RederEngine::RigidbodyType2D::Static, body->get_bodyType());
    Ref<PrefabSetBody> parameters = root->GetComponent<PrefabSetBody>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(parameters));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), (std::vector<float>{parameters->p1, parameters->p2, parameters->p3, parameters->p4}));
    EXPECT_EQ(1, root->GetComponentsInChildren<PieceProbe>(false)->get_Length()) << "the layout's one piece";
    preview->persistent = true;
    StaticsOf<PrefabSetPreview>().instance = nullptr;
}

// A slot may hold a forwarder on the invoker base: the copy is placed and tinted through the
// copy of its target, and a target that is no placeable is an invalid cast.
TEST_F(PrefabSetTest, TheSecondForwarderPlacesItsTargetsCopy)
{
    Ref<GameObject> root = New<GameObject>(Str("forwarded"));
    Ref<GameObject> piece = New<GameObject>(Str("piece"));
    piece->get_transform()->SetParent(root->get_transform(), false);
    Ref<PlaceableForwarderB> forwarder = root->AddComponent<PlaceableForwarderB>();
    Ref<PieceProbe> probe = piece->AddComponent<PieceProbe>();
    forwarder->set_Target(probe);
    set()->prefabSlots->Add(forwarder); // slot 1
    Ref<PlacedItem> item = Item(1, {1.0f, 0.5f, 0.5f, 1.0f});
    item->position = {3.0f, 4.0f, 0.0f};
    PrefabSetAsset::Build(Layout({item}, 0), parent);

    Ref<PieceProbe> placed = parent->get_gameObject()->GetComponentInChildren<PieceProbe>(false);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(placed)) << "the target's copy hangs under the level";
    EXPECT_NE(placed.Get(), probe.Get());
    EXPECT_EQ(placed->get_transform()->get_parent().Get(), parent.Get());
    EXPECT_EQ(placed->get_transform()->get_localPosition().x, 3.0f);
    EXPECT_LT(placed->colour.g, 0.9f) << "the colour reaches the copy";
    set()->Prepare(nullptr);
    EXPECT_EQ(probe->prepared, 1) << "preparing the set prepares the target";

    forwarder->target = piece->get_transform();
    EXPECT_THROW(forwarder->get_Target(), ThrownException);
    EXPECT_THROW(forwarder->set_Target(New<PlacedItem>()), ThrownException);
    forwarder->target = nullptr;
    EXPECT_FALSE(forwarder->get_Target());
}

TEST_F(PrefabSetTest, OnlyARealVariantReachesTheVariantTarget)
{
    Ref<PlacedItem> none = Item(0, {1, 1, 1, 1}, -1), first = Item(0, {1, 1, 1, 1}, 0);
    PrefabSetAsset::Build(Layout({none, first}, 0), parent);
    int32_t calls = 0, variant = -1;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        Ref<PieceProbe> piece = parent->GetChild(i)->get_gameObject()->GetComponent<PieceProbe>();
        if (!RederEngine::Object::OperatorBool(piece))
            continue;
        calls += piece->variantCalls;
        if (piece->variantCalls > 0)
            variant = piece->variant;
    }
    EXPECT_EQ(1, calls);
    EXPECT_EQ(0, variant);
}

TEST_F(PrefabSetTest, TemplatesKeepTheirPlaceAndGeneratorsArePreparedOncePerPass)
{
    Ref<PlacementGroup> group = PlacementGroup::Create(System::Array<PlacedItem>::New(0));
    EXPECT_TRUE(set()->SetTemplate(group, Str("a"), false));
    EXPECT_TRUE(set()->SetTemplate(group, Str("b"), false));
    Ref<GroupTemplate> kept = (*set()->templates)[0];
    EXPECT_FALSE(set()->SetTemplate(group, Str("a"), false));
    EXPECT_EQ(kept.Get(), (*set()->templates)[0].Get());
    EXPECT_TRUE(set()->SetTemplate(group, Str("a"), true));
    EXPECT_NE(kept.Get(), (*set()->templates)[0].Get());
    EXPECT_EQ(2, set()->templates->get_Count());
    EXPECT_EQ(1, set()->IndexOfTemplate(Str("b")));
    EXPECT_NE(group.Get(), (*set()->templates)[1]->group.Get()) << "a clone is stored";

    set()->Prepare(nullptr);
    EXPECT_EQ(1, prefab->prepared);
    EXPECT_EQ(1, generator->cleared);
    EXPECT_EQ(1, generator->rebuilt);
}

class PaletteTest : public PrefabSetTest
{
protected:
    void SetUp() override
    {
        PrefabSetTest::SetUp();
        target = New<GameObject>(Str("light"))->AddComponent<TargetProbe>();
        layout = Layout({Item(1024), Item(1025), Item(1024)}, 3);
        layout->extraTargets->targets = System::Array<RederEngine::Object>::New(1);
        (*layout->extraTargets->targets)[0] = target;
        for (int32_t p = 0; p < 3; ++p)
        {
            (*layout->palettes)[p]->extraColors = System::Array<Color>::New(1);
            (*(*layout->palettes)[p]->extraColors)[0] = {0.0f, 0.0f, static_cast<float>(p), 1.0f};
        }
        placed = PrefabSetAsset::Build(layout, parent);
        placed->add_PaletteChanged(PaletteChangedHandler::FromLambda([this](int32_t index, float duration) { changes.emplace_back(index, duration); }));
    }
    Color PieceColour(int32_t item) { return (*(*placed->instances)[0])[item]->GetColor(); }
    void Advance(float seconds) { placed->updateQueue->Step(seconds); }

    Ref<TargetProbe> target;
    Ref<PlacementLayout> layout;
    Ref<PlacedSet> placed;
    std::vector<std::pair<int32_t, float>> changes;
};

TEST_F(PaletteTest, InitAnnouncesTheInitialPaletteEvenWhenThereIsNone)
{
    placed->Init(-1);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(-1, changes[0].first);
    EXPECT_EQ(0.0f, changes[0].second);
}

TEST_F(PaletteTest, ATransitionCrossFadesAndASecondOneStartsWhereTheFirstHadGot)
{
    placed->ApplyPalette(0, (*layout->palettes)[0]);
    ExpectColorsEqual({0, 1, 0, 1}, PieceColour(0));
    ExpectColorsEqual({0, 0, 0, 1}, target->colour);

    placed->TransitionTo(2, (*layout->palettes)[2], 0.5f);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(2, changes[1].first);
    EXPECT_EQ(0.5f, changes[1].second);
    EXPECT_EQ(2, placed->get_PaletteIndex());
    Advance(0.25f);
    ExpectColorsEqual({1, 1, 0, 1}, PieceColour(0));
    ExpectColorsEqual({1, 1, 0, 1}, PieceColour(2));
    ExpectColorsEqual({0, 0, 1, 1}, target->colour);

    placed->TransitionTo(1, (*layout->palettes)[1], 1.0f);
    Advance(0.5f);
    ExpectColorsEqual({1, 1, 0, 1}, PieceColour(0));
    Advance(0.5f);
    ExpectColorsEqual({1, 1, 0, 1}, PieceColour(0));
    EXPECT_EQ(1, placed->get_PaletteIndex());
    EXPECT_EQ(1, placed->updateQueue->timers->get_Count() + 1) << "both timers done";
}

TEST_F(PaletteTest, ASecondTransitionStopsTheFirstTimer)
{
    placed->ApplyPalette(0, (*layout->palettes)[0]);
    placed->TransitionTo(2, (*layout->palettes)[2], 0.5f);
    Advance(0.25f);
    placed->TransitionTo(0, (*layout->palettes)[0], 1.0f);
    Ref<ColourProbe> piece = (*generator->made)[0];
    const int32_t sets = piece->sets;
    Advance(0.1f);
    EXPECT_EQ(sets + 1, piece->sets) << "only the new timer blends";
    Advance(0.4f);
    ExpectColorsEqual({0.5f, 1, 0, 1}, PieceColour(0)); // halfway back from the halfway colour (1, 1, 0)
    EXPECT_FLOAT_EQ(0.5f, placed->blend);
}
} // namespace
} // namespace DecorationTests
