// Atlas sprite pieces, animated prefab pieces and the line trail on the real engine.
#include "api/core/GameObject.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/AnimatedPieces.h"
#include "game/world/decoration/AtlasSpriteGroup.h"
#include "game/world/decoration/AtlasSpriteGenerator.h"
#include "game/world/decoration/PopupLabel.h"
#include "game/world/decoration/PlaceableForwarderB.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/characters/pose/PlacedItem.h"
#include "game/world/decoration/tests/DecorationProbes.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
namespace
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class AtlasPieceTest : public ShapeTests::ShapeWorldTest
{
protected:
    void TearDown() override
    {
        StaticsOf<MeshBatcher>().current = nullptr;
        ShapeWorldTest::TearDown();
    }

    static Ref<PlacedItem> Item(int32_t index, float sx = 1.0f, float sy = 1.0f)
    {
        Ref<PlacedItem> item = New<PlacedItem>();
        item->prefabIndex = index;
        item->scale = {sx, sy};
        item->color = {1.0f, 0.0f, 0.0f, 1.0f};
        return item;
    }

    int32_t LiveChildren(Ref<RederEngine::Transform> parent)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            count += parent->GetChild(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
        return count;
    }
};

TEST_F(AtlasPieceTest, AColumnStacksStretchedCopiesOfItsFrameAndShrinksByDestroyingElements)
{
    Ref<AtlasSpriteColumn> column = New<GameObject>(Str("column"))->AddComponent<AtlasSpriteColumn>();
    column->atlas = MakeAtlas({{0, 0, 50, 100}});
    column->key = Str("frame0");
    column->SetCount(4);
    ASSERT_EQ(4, column->get_ElementCount());
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<SheetSprite> element = (*column->elements)[i];
        EXPECT_NEAR(0.25f * static_cast<float>(i), element->get_transform()->get_localPosition().y, 1e-6f);
        EXPECT_EQ(-100.0f * static_cast<float>(i + 1), element->get_Frame()->bottomRight.y) << "element " << i;
        EXPECT_EQ(-0.5f, element->pivot.y);
    }
    Ref<SheetSprite> kept = (*column->elements)[1];
    column->SetCount(4);
    EXPECT_EQ(kept.Get(), (*column->elements)[1].Get()) << "the same count changes nothing";

    column->SetCount(5);
    Ref<SheetSprite> last = (*column->elements)[4];
    column->SetCount(2);
    Frame(); // destruction is deferred to the frame's end
    EXPECT_EQ(2, column->get_ElementCount());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(last));
    EXPECT_EQ(2, LiveChildren(column->get_transform()));
    EXPECT_NEAR(0.5f, (*column->elements)[1]->get_transform()->get_localPosition().y, 1e-6f);
}

TEST_F(AtlasPieceTest, WithoutAnOpenBatchTheGeneratorMakesSpriteObjects)
{
    Ref<AtlasSpriteGenerator> generator = Cast<AtlasSpriteGenerator>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AtlasSpriteGenerator>()));
    generator->atlas = MakeAtlas({{0, 0, 100, 50}});
    generator->entries = System::Array<AtlasSpriteEntry>::New(1);
    (*generator->entries)[0] = New<AtlasSpriteEntry>();
    (*generator->entries)[0]->key = Str("frame0");
    generator->RebuildCache();
    ASSERT_TRUE(RederEngine::Object::OperatorBool((*generator->entries)[0]->sprite));
    EXPECT_TRUE(StaticsOf<AtlasSpriteGenerator>().BatchAtlasSprites);

    Ref<RederEngine::Transform> parent = New<GameObject>(Str("level"))->get_transform();
    Ref<IPlaceable> piece = generator->Create(Item(0, -2.0f), parent);
    ASSERT_TRUE(piece->get_Transform());
    EXPECT_EQ(parent.Get(), piece->get_Transform()->get_parent().Get());
    EXPECT_EQ(2.0f, piece->get_Transform()->get_localScale().z);
    ExpectColorsEqual({1, 0, 0, 1}, piece->GetColor());

    MeshBatcher::Begin(true);
    Ref<IPlaceable> batched = generator->Create(Item(0), parent);
    EXPECT_EQ(nullptr, batched->get_Transform().Get()) << "a colour handle";
    EXPECT_THROW(generator->Create(Item(3), parent), ThrownException);
}

TEST_F(AtlasPieceTest, AGroupWithoutPartsIsWhiteAndKeepsItsRootOnItsObject)
{
    Ref<AtlasSpriteGroup> group = New<GameObject>(Str("group"))->AddComponent<AtlasSpriteGroup>();
    group->SetColor({0, 0, 0, 1});
    ExpectColorsEqual({1, 1, 1, 1}, group->GetColor());
    EXPECT_THROW(group->set_Root(New<GameObject>(Str("other"))->get_transform()), ThrownException);
    group->set_Root(group->get_transform());
    EXPECT_EQ(group->get_transform().Get(), group->get_Transform().Get());
}

TEST_F(AtlasPieceTest, AnimatedPiecesArePlacedFlatAndPickARandomClipAmongTheFirstOnes)
{
    Ref<GameObject> owner = New<GameObject>(Str("animated"));
    Ref<AnimatorProbe> animator = owner->AddComponent<AnimatorProbe>();
    Ref<RandomAnimatedPiece> prefab = owner->AddComponent<RandomAnimatedPiece>();
    prefab->animator = animator;
    prefab->root = owner->get_transform();
    prefab->clipIndex = -3;
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("level"))->get_transform();
    bool seen[3] = {};
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        Seed(seed);
        Ref<RandomAnimatedPiece> copy = Cast<RandomAnimatedPiece>(prefab->Create(Item(5, 2.0f, 3.0f), parent));
        const int32_t played = Cast<AnimatorProbe>(copy->animator)->played;
        ASSERT_TRUE(played >= 0 && played < 3) << played;
        seen[played] = true;
        const Vector3 scale = copy->get_Transform()->get_localScale();
        EXPECT_EQ(2.0f, scale.x);
        EXPECT_EQ(3.0f, scale.y);
        EXPECT_EQ(0.0f, scale.z);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    prefab->clipIndex = 1;
    prefab->clipSpeed = -0.5f;
    Ref<RandomAnimatedPiece> slow = Cast<RandomAnimatedPiece>(prefab->Create(Item(0), parent));
    EXPECT_EQ(0.5f, Cast<AnimatorProbe>(slow->animator)->GetRange(1)->speed);
    ExpectColorsEqual({1, 0, 0, 1}, slow->GetColor());
}

TEST_F(AtlasPieceTest, TheTrailsSecondPointLagsNineFramesOnceTheQueueIsFull)
{
    Ref<GameObject> owner = New<GameObject>(Str("trail"));
    owner->SetActive(false); // awakes once its fields are set
    Ref<RederEngine::LineRenderer> line = owner->AddComponent<RederEngine::LineRenderer>();
    Ref<RederEngine::Transform> followed = New<GameObject>(Str("followed"))->get_transform();
    Ref<LineTrail> trail = owner->AddComponent<LineTrail>();
    trail->line = line;
    trail->followed = followed;
    trail->Awake();
    const ::LineRenderer& drawn = *static_cast<::LineRenderer*>(line->m_CachedPtr);
    for (int32_t frame = 0; frame < 15; ++frame)
    {
        followed->set_localPosition({static_cast<float>(frame), 0.0f, 0.0f});
        trail->LateUpdate();
        EXPECT_EQ(static_cast<float>(frame), drawn.GetPosition(0).x);
        EXPECT_EQ(static_cast<float>(frame < 10 ? 0 : frame - 9), drawn.GetPosition(1).x) << "frame " << frame;
    }
}
TEST(ClipDurationQueryTest, AStepPlaysFromItsStartToTheEndInItsDirection)
{
    const struct
    {
        float start, speed, seconds;
    } cases[] = {{0.25f, 2.0f, 1.5f}, {0.25f, -0.5f, 2.0f}, {-1.0f, 2.0f, 2.0f}, {-1.0f, -2.0f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.seconds, ClipDurationQuery::PlayTime(4.0f, c.start, c.speed)) << c.start << " " << c.speed;
}
} // namespace
} // namespace DecorationTests
