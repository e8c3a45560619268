// The throw-and-place element with a real hero on the real 2D world: the landing point ahead of
// the hero mirrored with its facing, landing tests with and without a flight, refused early
// throws, slots used in turn, the delayed reset after a new arming, and the outputs it fires.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/elements/OwnerLinkElement.h"
#include "game/world/elements/ThrowConfig.h"
#include "game/world/elements/ThrowPlaceElement.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector3;
using StringList = System::Collections::Generic::List<System::String>;
using ValueList = System::Collections::Generic::List<System::Object>;

class ThrowPlaceTest : public HeroWorldTest
{
protected:
    static constexpr int32_t kPosition = 0;
    static constexpr int32_t kFacing = 1;
    static constexpr int32_t kGround = 2;
    static constexpr int32_t kReset = 3;

    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        log = New<StringList>();
        values = New<ValueList>();
        Ref<GameObject> prefab = New<GameObject>(Str("item"));
        prefab->SetActive(false);
        itemPrefab = prefab->AddComponent<GameTests::WireProbe>();
        itemPrefab->label = Str("prefab");
        itemPrefab->log = log;
    }
    Ref<ThrowPlaceElement> MakeElement(int32_t slots, Ref<ThrowConfig> config)
    {
        Ref<ThrowPlaceElement> element = New<GameObject>(Str("thrower"))->AddComponent<ThrowPlaceElement>();
        element->slotCount = slots;
        element->offset = {2.0f, 1.0f, 0.0f};
        element->instancePrefab = itemPrefab;
        element->positionOutput = kPosition;
        element->facingOutput = kFacing;
        element->heroValueOutput = kGround;
        element->finishOutput = kReset;
        element->config = config;
        element->Setup(nullptr);
        // Each instance's outputs 0-3 reach a sink named after its slot.
        for (int32_t i = 0; i < element->slots->get_Length(); ++i)
            Wire((*element->slots)[i]->instance, "item" + std::to_string(i));
        return element;
    }
    void Wire(Ref<LevelElement> instance, const std::string& name)
    {
        Ref<GameTests::WireProbe> sink = New<GameObject>(Str(name.c_str()))->AddComponent<GameTests::WireProbe>();
        sink->label = Str(name.c_str());
        sink->log = log;
        sink->values = values;
        instance->outputs = GameTests::OutputTableTo(sink, 4);
    }
    Ref<ThrowConfig> Config(int32_t flightPrefab)
    {
        Ref<ThrowConfig> config = Cast<ThrowConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ThrowConfig>()));
        config->flightPrefab = flightPrefab;
        return config;
    }
    std::vector<std::string> TakeHeard()
    {
        std::vector<std::string> taken;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            taken.push_back(log->get_Item(i)->ToUtf8());
        log->Clear();
        return taken;
    }
    Vector3 ValueAt(int32_t index) { return Unbox<Vector3>(values->get_Item(index)); }
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    }
    // A flight through a pooled spark that travels to the target before the landing test.
    Ref<ThrowConfig> FlightConfig()
    {
        Ref<PooledEffect> effect = New<GameObject>(Str("spark"))->AddComponent<PooledEffect>();
        effect->parts = System::Array<EffectPart>::New(0);
        Ref<PrefabPool> pool = New<GameObject>(Str("pool"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        Ref<PoolEntry> entry = New<PoolEntry>();
        entry->prefab = effect;
        pool->entries->Add(entry);
        Ref<ThrowConfig> config = Config(0);
        config->pool = pool;
        config->impactPrefab = 0;
        return config;
    }
    static void MakeReady(const Ref<ThrowSlot>& slot)
    {
        slot->state = ThrowSlot::kIdle;
        slot->readyTime = 0.0f;
    }

    HeroRig rig;
    Ref<GameTests::WireProbe> itemPrefab;
    Ref<StringList> log;
    Ref<ValueList> values;
};

TEST_F(ThrowPlaceTest, TheLandingPointIsAheadOfTheHeroMirroredWithItsFacing)
{
    Ref<ThrowPlaceElement> element = MakeElement(1, nullptr);
    struct Case
    {
        float scaleX;
        float facing;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}, Case{0.0f, 1.0f}})
    {
        Ref<RederEngine::Transform> model = rig.hero->get_Model();
        model->set_localScale({c.scaleX, 1.0f, 1.0f});
        const Vector3 front = rig.walker.character->GetFrontPoint();
        MakeReady((*element->slots)[0]);
        values->Clear();
        element->OnHeroAction(rig.hero);
        EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"item0:0", "item0:1", "item0:2"})) << "reported in the action's own call";
        EXPECT_NEAR(ValueAt(0).x, front.x + c.facing * 2.0f, 1e-4f) << c.scaleX;
        EXPECT_NEAR(ValueAt(0).y, front.y + 1.0f, 1e-4f);
        EXPECT_EQ(ValueAt(1).x, c.facing);
        EXPECT_EQ(values->get_Item(2), nullptr) << "a static floor has no body";
        EXPECT_EQ((*element->slots)[0]->state, ThrowSlot::kThrown) << "without a config the slot waits for its reset";
        EXPECT_EQ(element->slotIndex, 0) << "one slot is reused";
    }
}

TEST_F(ThrowPlaceTest, WithoutAFlightTheSpotIsTestedAtOnceAndABlockedSpotPlacesNothing)
{
    Ref<ThrowPlaceElement> element = MakeElement(2, Config(ThrowConfig::kNoFlight));
    const Vector3 front = rig.walker.character->GetFrontPoint();
    element->OnHeroAction(rig.hero);
    EXPECT_EQ(TakeHeard().size(), 3u) << "a free spot, in the throw's frame";
    EXPECT_EQ(element->slotIndex, 1);
    EXPECT_EQ((*element->slots)[0]->state, ThrowSlot::kIdle);
    EXPECT_TRUE((*element->slots)[0]->get_IsReady()) << "ready at once after the landing";

    MakeGround(front.x + 2.0f, front.y + 1.0f, 1.0f, 1.0f, 7);
    Frame();
    element->OnHeroAction(rig.hero);
    EXPECT_TRUE(TakeHeard().empty()) << "an occupied spot fires nothing";
    EXPECT_EQ(element->slotIndex, 1) << "and the slot does not move";
    EXPECT_EQ((*element->slots)[1]->state, ThrowSlot::kIdle);
}

TEST_F(ThrowPlaceTest, SlotsAreUsedInTurnAndAnEarlyActionIsRefused)
{
    Ref<ThrowPlaceElement> element = MakeElement(3, Config(ThrowConfig::kNoFlight));
    std::vector<int32_t> used;
    for (int32_t i = 0; i < 4; ++i)
    {
        used.push_back(element->slotIndex);
        element->OnHeroAction(rig.hero);
        Frames(1);
    }
    EXPECT_EQ(used, (std::vector<int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(TakeHeard().front(), "item0:0");

    Ref<ThrowPlaceElement> single = MakeElement(1, nullptr);
    Ref<ThrowSlot> slot = (*single->slots)[0];
    single->OnInput(ThrowPlaceElement::kArmInput, rig.walker.rigidbody);
    ASSERT_TRUE(Object::OperatorBool(single->hero)) << "armed by the hero's body";
    single->OnHeroAction(rig.hero);
    EXPECT_FALSE(Object::OperatorBool(single->hero)) << "arming is one-shot";
    slot->state = ThrowSlot::kIdle;
    TakeHeard();
    EXPECT_FALSE(slot->TryThrow(rig.hero, single, nullptr, single->offset, 0.3f)) << "before its ready time";
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(ThrowPlaceTest, ANewArmingResetsAThrownSlotOnceItsCooldownHasRun)
{
    Ref<ThrowPlaceElement> element = MakeElement(1, nullptr);
    Ref<ThrowSlot> slot = (*element->slots)[0];
    element->OnHeroAction(rig.hero);
    const float thrown = Now();
    TakeHeard();
    Frames(6);
    element->OnInput(ThrowPlaceElement::kArmInput, rig.walker.rigidbody);
    EXPECT_EQ(slot->state, ThrowSlot::kResetPending) << "0.1 s in: the reset waits for the cooldown";
    Frames(11);
    EXPECT_EQ(slot->state, ThrowSlot::kResetPending);
    Frames(2);
    EXPECT_EQ(slot->state, ThrowSlot::kIdle);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"item0:3"})) << "the reset output";
    EXPECT_NEAR(slot->readyTime, thrown + 0.3f + 0.3f, 0.02f) << "ready again one reset delay later";
    EXPECT_FALSE(slot->get_IsReady());
}

TEST_F(ThrowPlaceTest, AFlightLandsAtArrivalAndTheSlotIsReadyAtOnce)
{
    Ref<ThrowPlaceElement> element = MakeElement(2, FlightConfig());
    element->facingOutput = -1;
    element->OnHeroAction(rig.hero);
    EXPECT_TRUE(TakeHeard().empty()) << "in flight";
    EXPECT_FALSE((*element->slots)[0]->get_IsReady());
    Frames(19);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"item0:0", "item0:2"})) << "a negative facing output skips only that output";
    EXPECT_EQ(element->slotIndex, 1) << "advanced at arrival";
    EXPECT_TRUE((*element->slots)[0]->get_IsReady()) << "ready at the arrival, not after the cooldown";
}

TEST_F(ThrowPlaceTest, TheFacingIsReadAtLandingAndABodyWithoutAHeroStillPrimes)
{
    Ref<ThrowPlaceElement> element = MakeElement(1, FlightConfig());
    element->OnHeroAction(rig.hero);
    rig.hero->get_Model()->set_localScale({-1.0f, 1.0f, 1.0f});
    Frames(19);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"item0:0", "item0:1", "item0:2"}));
    EXPECT_EQ(ValueAt(1).x, -1.0f) << "the hero turned during the flight";

    Ref<ThrowPlaceElement> placer = MakeElement(1, nullptr);
    placer->OnHeroAction(rig.hero);
    ASSERT_EQ((*placer->slots)[0]->state, ThrowSlot::kThrown);
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    placer->OnInput(ThrowPlaceElement::kArmInput, crate->AddComponent<RederEngine::Rigidbody2D>());
    EXPECT_EQ((*placer->slots)[0]->state, ThrowSlot::kResetPending) << "primed by a body that is no hero";
    EXPECT_FALSE(Object::OperatorBool(placer->hero)) << "but nobody is listened to";
}

TEST_F(ThrowPlaceTest, TheGroundBodyIsTheBodyOfTheColliderUnderfoot)
{
    Ref<ThrowPlaceElement> element = MakeElement(1, nullptr);
    Ref<GameObject> platform = New<GameObject>(Str("platform"));
    Ref<RederEngine::Rigidbody2D> body = platform->AddComponent<RederEngine::Rigidbody2D>();
    Ref<RederEngine::BoxCollider2D> box = platform->AddComponent<RederEngine::BoxCollider2D>();
    rig.hero->get_CharacterBody()->groundCollider = box;
    EXPECT_TRUE(ThrowPlaceElement::GroundBodyOf(rig.hero) == body);
    rig.hero->get_CharacterBody()->groundCollider = nullptr;
    element->OnHeroAction(rig.hero);
    EXPECT_EQ(values->get_Item(2), nullptr) << "no collider underfoot";
}

TEST_F(ThrowPlaceTest, AnInstancesOwnerLinkFiresTheThrowersOutputOfTheSameNumber)
{
    Ref<GameObject> linkObject = New<GameObject>(Str("link"));
    linkObject->get_transform()->SetParent(itemPrefab->get_transform(), false);
    linkObject->AddComponent<OwnerLinkElement>();
    Ref<ThrowPlaceElement> element = MakeElement(2, nullptr);
    Ref<GameTests::WireProbe> owner = New<GameObject>(Str("owner"))->AddComponent<GameTests::WireProbe>();
    owner->label = Str("owner");
    owner->log = log;
    element->Connect(7, owner, 3);
    Ref<OwnerLinkElement> link;
    for (int32_t i = 0; i < 2; ++i)
    {
        link = (*element->slots)[i]->instance->get_gameObject()->GetComponentInChildren<OwnerLinkElement>(true);
        ASSERT_TRUE(Object::OperatorBool(link)) << "each instance has its own link";
        link->OnInput(7, nullptr);
    }
    link->OnInput(4, nullptr); // no wire on the thrower's output 4
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"owner:3", "owner:3"}));
    EXPECT_EQ(New<GameObject>(Str("lone"))->AddComponent<OwnerLinkElement>()->OnInput(7, nullptr), nullptr) << "no owner: the input ends there";
}
} // namespace CharacterTests
