// The sprite trigger on the real 2D world: where its sprite goes, and the trigger box over the
// sprite's lower half.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/characters/body/DamageSource.h"
#include "game/session/context/GameContext.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/SpriteTriggerElement.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;

class SpriteTriggerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        sheet = Cast<FrameAtlas>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<FrameAtlas>()));
        sheet->inverseSize = {1.0f / 256.0f, -1.0f / 256.0f};
        frame = New<AtlasFrame>();
        frame->bottomRight = {100.0f, 60.0f};
        sheet->AddFrame(Str("box"), frame);
        // The sheet is the registry's; the frame is the game context's first shared entry.
        AssetRegistry::ClearCache();
        (*StaticsOf<AssetRegistry>().slots)[SpriteTriggerElement::kSheetSlot] = sheet;
        Ref<EntryTable> entries = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
        entries->SetEntry(Str(GameContext::kEntryAName), frame);
        (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kEntryTableSlot] = entries;
        StaticsOf<GameContext>().instance = nullptr;
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->get_transform()->set_position({10.0f, 0.0f, 0.0f});
        element = New<GameObject>(Str("trigger"))->AddComponent<SpriteTriggerElement>();
        element->localPosition = {2.0f, 3.0f, 5.0f};
    }
    void TearDown() override
    {
        StaticsOf<GameContext>().instance = nullptr;
        AssetRegistry::ClearCache();
        CharacterWorldTest::TearDown();
    }

    Ref<FrameAtlas> sheet;
    Ref<AtlasFrame> frame;
    Ref<LevelRuntime> runtime;
    Ref<SpriteTriggerElement> element;
};

TEST_F(SpriteTriggerTest, TheSpriteSitsUnderTheLevelWithATriggerOverItsLowerHalf)
{
    Ref<SheetSprite> sprite = element->CreateSprite(runtime);
    EXPECT_EQ(sprite->get_Sheet().Get(), sheet.Get()) << "the game's shared sheet";
    EXPECT_EQ(sprite->frame->bottomRight.x, 100.0f) << "a copy of the game context's shared frame";
    Ref<RederEngine::Transform> placed = sprite->get_transform();
    EXPECT_TRUE(Object::OperatorEquals(placed->get_parent(), runtime->get_transform()));
    const Vector3 local = placed->get_localPosition();
    EXPECT_EQ(local.x, 2.0f);
    EXPECT_EQ(local.y, 3.0f);
    EXPECT_EQ(local.z, -0.01f) << "the stored depth is replaced";
    EXPECT_EQ(element->localPosition.z, -0.01f);
    EXPECT_EQ(placed->get_localScale().z, 0.0f);
    EXPECT_EQ(sprite->get_gameObject()->get_layer(), SpriteTriggerElement::kTriggerLayer);
    Ref<DamageSource> source = sprite->get_gameObject()->GetComponent<DamageSource>();
    ASSERT_TRUE(Object::OperatorBool(source));
    EXPECT_EQ(source->get_Kind(), 3);

    // The whole sprite's box, for comparison: same frame and pivot.
    Ref<SheetSprite> whole = SheetSprite::Create(sheet, frame, Str("whole"));
    whole->pivot = SpriteTriggerElement::get_SpritePivot();
    Ref<RederEngine::BoxCollider2D> full = whole->AddBoxCollider2D();
    Ref<RederEngine::BoxCollider2D> box = sprite->get_gameObject()->GetComponent<RederEngine::BoxCollider2D>();
    ASSERT_TRUE(Object::OperatorBool(box));
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_FLOAT_EQ(box->get_size().x, full->get_size().x);
    EXPECT_FLOAT_EQ(box->get_size().y, full->get_size().y * 0.5f);
    EXPECT_FLOAT_EQ(box->get_offset().x, full->get_offset().x);
    EXPECT_FLOAT_EQ(box->get_offset().y, full->get_offset().y * 0.5f);
    EXPECT_GT(full->get_size().y, 0.0f);
}

TEST_F(SpriteTriggerTest, TheOverrideTakesTheSpriteAndTheReferenceFromTheLevel)
{
    Ref<RederEngine::Transform> carrier = New<GameObject>(Str("carrier"))->get_transform();
    carrier->set_position({0.0f, 20.0f, 0.0f});
    element->parentOverride = carrier;
    Ref<SheetSprite> sprite = element->CreateSprite(runtime);
    EXPECT_TRUE(Object::OperatorEquals(sprite->get_transform()->get_parent(), carrier));
    EXPECT_EQ(sprite->get_transform()->get_position().y, 23.0f);

    EXPECT_TRUE(Object::OperatorEquals(element->GetReferenceTransform(runtime), carrier));
    element->parentOverride = nullptr;
    EXPECT_TRUE(Object::OperatorEquals(element->GetReferenceTransform(runtime), runtime->get_transform()));
    EXPECT_EQ(element->GetSpacePosition(runtime).x, 12.0f);
    element->SetSpacePosition(runtime, {15.0f, 1.0f, 0.0f});
    EXPECT_EQ(element->localPosition.x, 5.0f);
    EXPECT_EQ(element->localPosition.y, 1.0f);

    // Without a space the element's own parent is the reference.
    Ref<RederEngine::Transform> holder = New<GameObject>(Str("holder"))->get_transform();
    element->get_transform()->SetParent(holder, false);
    EXPECT_TRUE(Object::OperatorEquals(element->GetReferenceTransform(nullptr), holder));
}
} // namespace CharacterTests
