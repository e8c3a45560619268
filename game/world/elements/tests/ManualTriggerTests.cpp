// The manual trigger on the real 2D world with a real hero: the marker it places, the choice it
// offers, the outputs a pick fires and how it holds the hero at the marker.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/TouchTarget.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/elements/ChoiceBubbles.h"
#include "game/session/config/GameConfig.h"
#include "game/session/context/GameContext.h"
#include "game/characters/body/TriggerPairRelay.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/ManualTriggerElement.h"
#include "game/world/elements/StyleSettings.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;

class ManualTriggerTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        // The hero's pose player, over a target that notes what it plays.
        Ref<GameObject> heroObject = rig.walker.character->get_gameObject();
        Ref<PoseAnimStatePlayer> player = heroObject->AddComponent<PoseAnimStatePlayer>();
        player->animStates = rig.walker.player->animStates;
        player->set_Target(rig.walker.player->get_Target());
        poses = heroObject->AddComponent<FakePoseTarget>();
        player->set_PoseTarget(poses);
        rig.walker.body->statePlayer = player;
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        owner->SetActive(true);

        Ref<GameObject> marker = New<GameObject>(Str("marker"));
        marker->AddComponent<RederEngine::BoxCollider2D>();
        marker->get_transform()->set_position({0.0f, 100.0f, 0.0f});
        AssetRegistry::ClearCache();
        (*StaticsOf<AssetRegistry>().slots)[ManualTriggerElement::kMarkerSlot] = marker;
        (*StaticsOf<AssetRegistry>().slots)[ChoiceBubbles::kBubbleSlot] = New<GameObject>(Str("bubble"));

        Ref<FrameAtlas> sheet = New<FrameAtlas>();
        sheet->inverseSize = {1.0f / 64.0f, -1.0f / 64.0f};
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->bottomRight = {32.0f, 32.0f};
        Ref<StyleSettings> settings = Cast<StyleSettings>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<StyleSettings>()));
        settings->items = System::Array<StyleItem>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<StyleItem> item = New<StyleItem>();
            item->sheet = sheet;
            item->frame = frame;
            item->angle = 90.0f;
            item->scale = 0.5f + static_cast<float>(i);
            (*settings->items)[i] = item;
        }
        StyleSettings::set_Instance(settings);
        config = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
        config->controlScheme = 0;
        StaticsOf<GameConfig>().instance = config;
        StaticsOf<GameContext>().instance = New<GameContext>();

        log = New<System::Collections::Generic::List<System::String>>();
        element = New<GameObject>(Str("manual"))->AddComponent<ManualTriggerElement>();
        element->get_transform()->SetParent(runtime->get_transform(), false);
        element->pointX = 3.0f;
        element->pointY = 1.0f;
        element->set_Outputs(GameTests::OutputTableTo({{Probe("first"), 0}, {Probe("second"), 0}, {Probe("stage"), 0}, {Probe("a0"), 0}, {Probe("a1"), 0}}));
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        StaticsOf<GameContext>().instance = nullptr;
        StyleSettings::set_Instance(nullptr);
        AssetRegistry::ClearCache();
        HeroWorldTest::TearDown();
    }
    Ref<GameTests::WireProbe> Probe(const char* label)
    {
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str(label))->AddComponent<GameTests::WireProbe>();
        probe->label = Str(label);
        probe->log = log;
        return probe;
    }
    std::string TakeWires()
    {
        std::string text;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            text += (*log)[i]->ToUtf8() + " ";
        log->Clear();
        return text;
    }

    HeroRig rig;
    Ref<FakePoseTarget> poses;
    Ref<LevelRuntime> runtime;
    Ref<GameConfig> config;
    Ref<ManualTriggerElement> element;
    Ref<System::Collections::Generic::List<System::String>> log;
};

TEST_F(ManualTriggerTest, LevelStartPlacesATriggerMarkerAndWaitsDisabled)
{
    element->StartInSpace(runtime);
    Ref<GameObject> marker = element->marker;
    ASSERT_TRUE(Object::OperatorBool(marker));
    EXPECT_TRUE(Object::OperatorEquals(marker->get_transform()->get_parent(), runtime->get_transform()));
    const Vector3 local = marker->get_transform()->get_localPosition();
    EXPECT_EQ(local.x, 3.0f);
    EXPECT_EQ(local.y, 1.0f);
    EXPECT_TRUE(marker->GetComponent<RederEngine::Collider2D>()->get_isTrigger());
    EXPECT_EQ(marker->get_layer(), ManualTriggerElement::kMarkerLayer);
    EXPECT_FALSE(element->get_enabled());
    EXPECT_TRUE(Object::OperatorEquals(element->level, runtime));
}

TEST_F(ManualTriggerTest, TheChoiceOffersOneOrTwoCatalogueItemsAndNoneOutsideTouchAndPad)
{
    struct Case
    {
        int32_t scheme;
        bool single;
        int32_t bubbles; // -1: no selector
    };
    for (const Case& c : {Case{0, false, 2}, Case{0, true, 1}, Case{2, false, -1}})
    {
        config->controlScheme = c.scheme;
        Ref<ManualTriggerElement> manual = New<GameObject>(Str("manual"))->AddComponent<ManualTriggerElement>();
        manual->singleChoice = c.single;
        manual->firstItem = 2;
        manual->StartInSpace(runtime);
        Ref<ChoiceBubbles> bubbles = As<ChoiceBubbles>(manual->selector);
        if (c.bubbles < 0)
        {
            EXPECT_FALSE(Object::OperatorBool(manual->selector)) << c.scheme;
            continue;
        }
        ASSERT_TRUE(Object::OperatorBool(bubbles));
        ASSERT_EQ(bubbles->bubbles->get_Length(), c.bubbles) << c.single;
        // The first offered icon is item 2: scaled by its 2.5, turned a quarter about z.
        Ref<RederEngine::Transform> icon = (*bubbles->bubbles)[0]->get_transform()->GetChild(0);
        EXPECT_NEAR(icon->get_lossyScale().x, 2.5f, 1e-5f);
        const Vector3 turned = icon->get_rotation() * Vector3{1.0f, 0.0f, 0.0f};
        EXPECT_NEAR(turned.y, 1.0f, 1e-4f);
    }
}

TEST_F(ManualTriggerTest, TheMarkerShowsOnEntryAndHidesOnExit)
{
    element->StartInSpace(runtime);
    element->state = 1;
    Ref<TriggerPairRelay> relay = element->marker->GetComponent<TriggerPairRelay>();
    ASSERT_TRUE(Object::OperatorBool(relay));
    relay->OnTriggerEnter2D(nullptr);
    EXPECT_TRUE(element->get_enabled());
    EXPECT_EQ(element->state, ManualTriggerElement::kIdle);
    EXPECT_EQ(As<ChoiceBubbles>(element->selector)->state, ChoiceBubbles::kShown);
    relay->OnTriggerExit2D(nullptr);
    EXPECT_FALSE(element->get_enabled());
    EXPECT_EQ(As<ChoiceBubbles>(element->selector)->state, ChoiceBubbles::kHidden);
}

TEST_F(ManualTriggerTest, APickFiresItsOutputAndTheSecondStageFiresTwo)
{
    element->StartInSpace(runtime);
    element->Choose(1);
    EXPECT_EQ(element->state, 1);
    EXPECT_EQ(TakeWires(), "second:0 ");
    element->ChooseSecond(1);
    EXPECT_EQ(element->state, ManualTriggerElement::kSecondStage);
    EXPECT_EQ(TakeWires(), "stage:0 a1:0 ");
}

TEST_F(ManualTriggerTest, ThePickHoldsTheHeroInItsPoseFacingRightUntilFinished)
{
    element->StartInSpace(runtime);
    rig.hero->set_ModelLocalScale({-1.0f, 1.0f, 1.0f});
    element->Update();
    EXPECT_EQ(poses->current.Get(), nullptr) << "idle: nothing happens";

    for (int32_t i = 0; i < 10; ++i) // settle on the ground
    {
        Frame();
        rig.walker.ground->UpdateGround(true);
    }
    element->Show();
    element->Choose(0);
    rig.hero->interruptPriority = 8; // above the walk and air states
    ASSERT_TRUE(rig.hero->IsGrounded());
    ASSERT_TRUE(rig.hero->CanAct());
    const Vector3 front = rig.hero->get_FrontPoint();
    const Vector3 target = element->marker->get_transform()->get_position() + Vector3{-0.2f, 0.62f, 0.0f};
    element->Update();
    EXPECT_EQ(poses->get_CurrentRangeIndex(), 84);
    EXPECT_FLOAT_EQ(poses->current->range->speed, ManualTriggerElement::kHeldSpeed);
    EXPECT_GT(rig.hero->get_ModelLocalScale().x, 0.0f) << "the hero faces right";
    const Vector3 moved = rig.hero->get_FrontPoint();
    EXPECT_NEAR(moved.x, front.x + (target.x - front.x) * 0.2f, 1e-4f);
    EXPECT_NEAR(moved.y, front.y + (target.y - front.y) * 0.2f, 1e-4f);

    // The pose already shown is not started again; a finish request disables the element.
    const int32_t plays = poses->played->get_Count();
    element->finishRequested = true;
    element->Update();
    EXPECT_EQ(poses->played->get_Count(), plays);
    EXPECT_FALSE(element->finishRequested);
    EXPECT_FALSE(element->get_enabled());
    EXPECT_EQ(ManualTriggerElement::HeroPoseFor(2), 83);
    EXPECT_EQ(ManualTriggerElement::HeroPoseFor(1), 85);
}
} // namespace CharacterTests
