// The gear station on a running level with a real hero: a touch in the air is refused, a touch on
// the ground takes the item through the station's own checkpoint, and the next checkpoint writes
// it into the shared record once; restored states close the station.
#include <gtest/gtest.h>
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/Sprite.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/GearStationElement.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class GearStationTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 400.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        runtime->gearValidator = GearOfferValidator::FromLambda([](int32_t, int32_t, Ref<System::Object>) { return true; });
        Ref<GameObject> directorObject = New<GameObject>(Str("director"));
        directorObject->SetActive(false);
        director = directorObject->AddComponent<GameDirector>();
        director->heroSettings = Cast<SharedProgressStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SharedProgressStore>()));
        director->heroSettings->Open(Str("station-gear"), false, false, 0, false);
        StaticsOf<GameDirector>().Instance = director;
        // The registry's item catalogue, whose second list is the pound gear.
        catalogue = RederEngine::ScriptableObject::CreateInstanceGeneric<ItemCatalogue>();
        catalogue->icons1 = System::Array<RederEngine::Sprite>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*catalogue->icons1)[i] = New<RederEngine::Sprite>();
        (*StaticsOf<AssetRegistry>().slots)[ItemSelectScreen::kCatalogueSlot] = catalogue;

        station = New<GameObject>(Str("gear station"))->AddComponent<GearStationElement>();
        // The content's gear station prefab.
        GameTests::KeepRegistrySlot(AssetRegistry::kGearStationSlot, MakeVisualPrefab());
        // A pound-gear station of a kind the runtime's offer equips without the hero's pose player
        // (the rig has none): the station's own steps are the same.
        station->gearKind = 2;
        station->gearIndex = 1;
        station->pointX = 4.0f;
        runtime->get_gameObject()->SetActive(true);
        runtime->StartLevel(New<LevelAddress>(0, 0, 0), 0, 0);
        ShownSprite() = nullptr;
        station->StartInLevel(runtime);
        visual = station->visual;
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = nullptr;
        AssetRegistry::ClearCache();
        HeroWorldTest::TearDown();
    }
    Ref<GearStationVisual> MakeVisualPrefab()
    {
        Ref<GameObject> root = New<GameObject>(Str("station visual"));
        Ref<GearStationVisual> made = root->AddComponent<GearStationVisual>();
        made->icon = root->AddComponent<RederEngine::SpriteRenderer>();
        made->second = root->AddComponent<GripProbe>();
        Ref<GameObject> trigger = New<GameObject>(Str("trigger"));
        trigger->get_transform()->SetParent(root->get_transform(), false);
        trigger->SetActive(false);
        made->trigger = trigger->AddComponent<GripProbe>();
        Ref<GameObject> effect = New<GameObject>(Str("take effect"));
        effect->get_transform()->SetParent(root->get_transform(), false);
        effect->SetActive(false);
        made->takeEffect = effect;
        made->takeEffectTarget = effect->get_transform();
        return made;
    }
    void Touch() { visual->touched->Invoke(rig.walker.character->GetComponent<RederEngine::BoxCollider2D>()); }
    void Land()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            Frame();
            rig.walker.ground->UpdateGround(true);
        }
    }
    int32_t Owned(int32_t index)
    {
        Ref<System::Collections::Generic::List<int32_t>> owned = director->GetSharedRecord()->GetOwned(1);
        int32_t count = 0;
        for (int32_t i = 0; i < owned->get_Count(); ++i)
            count += (*owned)[i] == index ? 1 : 0;
        return count;
    }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
    Ref<GameDirector> director;
    Ref<GearStationElement> station;
    Ref<GearStationVisual> visual;
    Ref<ItemCatalogue> catalogue;
};

TEST_F(GearStationTest, AnAirborneTouchIsRefusedAndALandedOneTakesTheItemForTheNextCheckpoint)
{
    ASSERT_TRUE(RederEngine::Object::OperatorBool(visual));
    EXPECT_EQ(visual->get_transform()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_TRUE(visual->trigger->get_gameObject()->get_activeSelf());
    EXPECT_EQ(ShownSprite(), (*catalogue->icons1)[1].Get()) << "the registry catalogue's icon on the visual's renderer";

    rig.hero->get_Model()->set_position({0.0f, 5.0f, 0.0f});
    rig.walker.ground->grounded = false;
    ASSERT_FALSE(rig.hero->IsIdleOrWalking());
    Touch();
    EXPECT_EQ(station->state, GearStationElement::kOffered);
    EXPECT_TRUE(visual->get_enabled()) << "still open";

    rig.hero->get_Model()->set_position({0.0f, 0.0f, 0.0f});
    Land();
    ASSERT_TRUE(rig.hero->IsIdleOrWalking());
    const int32_t stations = runtime->get_RunState()->tallyB;
    Touch();
    EXPECT_EQ(station->state, GearStationElement::kTaken) << "the station's own checkpoint moved 3 to 2";
    EXPECT_FALSE(visual->get_enabled());
    EXPECT_FALSE(visual->trigger->get_enabled());
    EXPECT_TRUE(visual->takeEffect->get_activeSelf());
    EXPECT_EQ(runtime->get_RunState()->tallyB, stations + 1);
    EXPECT_TRUE(visual->icon->get_enabled()) << "the icon goes after 0.35 s";
    for (int32_t i = 0; i < 3; ++i)
    {
        Tick(0.1f);
        ActionManager::get_Instance()->Update();
    }
    EXPECT_TRUE(visual->icon->get_enabled()) << "0.3 s";
    for (int32_t i = 0; i < 2; ++i)
    {
        Tick(0.1f);
        ActionManager::get_Instance()->Update();
    }
    EXPECT_FALSE(visual->icon->get_enabled());
    EXPECT_EQ(Owned(1), 0) << "not written yet";

    runtime->ReachCheckpoint(nullptr);
    EXPECT_EQ(station->state, GearStationElement::kWritten);
    EXPECT_EQ(Owned(1), 1);
    EXPECT_EQ(director->GetSharedRecord()->GetSelected(1), rig.hero->get_PoundGearIndex());
    runtime->ReachCheckpoint(nullptr);
    EXPECT_EQ(Owned(1), 1) << "written once";
}

TEST_F(GearStationTest, RestoredStatesCloseTheStationAtOnce)
{
    Ref<GameTests::WireProbe> probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
    probe->label = Str("p");
    probe->log = New<System::Collections::Generic::List<System::String>>();
    station->Connect(0, probe, 0);
    // The station takes part in the run's snapshots: a restore hands it its taken state back.
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(1);
    (*objects)[0] = station;
    runtime->stateRegistry = New<LevelStateRegistry>(objects);
    station->state = GearStationElement::kTaken;
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    station->state = 0;
    runtime->RestoreSnapshot(snapshot);
    EXPECT_EQ(Unbox<int32_t>(station->GetState()), 2);
    EXPECT_EQ(rig.hero->get_PoundGearIndex(), 1) << "the item again without animation";
    EXPECT_FALSE(visual->icon->get_enabled());
    EXPECT_EQ(probe->log->get_Count(), 1);
    runtime->EndLevel(3);
    EXPECT_EQ(station->state, GearStationElement::kWritten) << "the level end writes it";
    EXPECT_EQ(Owned(1), 1);
}
} // namespace CharacterTests
