// The rhythm pieces: timed traps, catchers and the mushroom spawner, stepped frame by frame.
#include <gtest/gtest.h>
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/body/DamageSource.h"
#include "game/characters/creatures/PeriodicCatcher.h"
#include "game/world/elements/TimedTrapElement.h"
#include "game/world/elements/tests/CreatureWorld.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/pose/PoseKey.h"
#include "game/characters/rig/MeshSlotAsset.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/shaders/Shader.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class RhythmTest : public CreatureWorldTest
{
protected:
    // Frames of 0.05 s; a behaviour's Update runs only while it is enabled, as the engine runs it.
    template <typename T>
    void Run(Ref<T> behaviour, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Tick(0.05f);
            if (behaviour->get_enabled())
                behaviour->Update();
        }
    }
    static std::vector<int32_t> TakePlayed(Ref<FakePoseTarget> target)
    {
        std::vector<int32_t> played;
        for (int32_t i = 0; target->played && i < target->played->get_Count(); ++i)
            played.push_back(target->played->get_Item(i));
        if (target->played)
            target->played->Clear();
        return played;
    }
};

class TrapTest : public RhythmTest
{
protected:
    Ref<TimedTrapElement> Trap(int32_t startMode = 0)
    {
        Ref<GameObject> object = New<GameObject>(Str("trap"));
        Ref<TrapPiece> prefab = object->AddComponent<TrapPiece>();
        Ref<GameObject> hazard = New<GameObject>(Str("hazard"));
        hazard->get_transform()->SetParent(object->get_transform(), false);
        prefab->hazardCollider = hazard->AddComponent<RederEngine::BoxCollider2D>();
        prefab->attachTransform = object->get_transform();
        prefab->extraIndex = -1;
        prefab->animations = System::Array<int32_t>::New(3);
        (*prefab->animations)[0] = 3;
        (*prefab->animations)[1] = 4;
        (*prefab->animations)[2] = 5;
        prefab->poseTarget = object->AddComponent<FakePoseTarget>();
        Ref<TimedTrapElement> trap = New<GameObject>(Str("element"))->AddComponent<TimedTrapElement>();
        trap->piecePrefab = prefab;
        trap->pointX = 4.0f;
        trap->startMode = startMode;
        trap->StartInLevel(runtime);
        return trap;
    }
    static Ref<FakePoseTarget> Pose(Ref<TimedTrapElement> trap) { return Cast<FakePoseTarget>(trap->piece->poseTarget); }
};

TEST_F(TrapTest, DefaultsAreSafeForOneAndAHalfSecondsThenArmedForOne)
{
    Ref<TimedTrapElement> trap = Trap();
    EXPECT_FALSE(trap->piece->hazardCollider->get_enabled()) << "placed with the hazard off";
    EXPECT_EQ(trap->piece->attachTransform->get_localPosition().x, 4.0f);
    EXPECT_EQ(trap->piece->get_gameObject()->get_layer(), 15);
    Ref<DamageSource> hazard = trap->piece->GetComponent<DamageSource>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(hazard)) << "hurt states take it as a damage source";
    EXPECT_EQ(hazard->get_Kind(), 2);
    EXPECT_EQ(Ref<LevelElement>(trap)->get_ClassNumber(), 2) << "the element's class number";

    Run(trap, 1);
    EXPECT_FALSE(trap->IsArmed());
    // The safe phase is longer than the 30-frame range's natural second: the hold fills the rest.
    EXPECT_EQ(TakePlayed(Pose(trap)), (std::vector<int32_t>{5, 3}));
    EXPECT_FLOAT_EQ(Pose(trap)->current->range->speed, 0.5f) << "30 frames over 1 s";

    Run(trap, 28);
    EXPECT_FALSE(trap->piece->hazardCollider->get_enabled());
    Run(trap, 2);
    EXPECT_TRUE(trap->IsArmed());
    EXPECT_TRUE(trap->piece->hazardCollider->get_enabled());
    EXPECT_EQ(TakePlayed(Pose(trap)), std::vector<int32_t>{4});
    EXPECT_FLOAT_EQ(Pose(trap)->current->range->speed, 0.5f) << "30 frames over the armed second";

    Run(trap, 18);
    EXPECT_TRUE(trap->piece->hazardCollider->get_enabled());
    Run(trap, 2);
    EXPECT_FALSE(trap->piece->hazardCollider->get_enabled()) << "safe again after 1 s";
}

TEST_F(TrapTest, AShortSafePhasePlaysOnlyItsOwnAnimationStretched)
{
    Ref<TimedTrapElement> trap = Trap();
    trap->safeTime = 0.5f;
    Run(trap, 1);
    EXPECT_EQ(TakePlayed(Pose(trap)), std::vector<int32_t>{3});
    EXPECT_FLOAT_EQ(Pose(trap)->current->range->speed, 1.0f);
}

TEST_F(TrapTest, StartModeOneWaitsForInputZero)
{
    for (int32_t mode : {1, 2})
    {
        Ref<TimedTrapElement> trap = Trap(mode);
        Run(trap, 40);
        EXPECT_EQ(trap->timer, 0.0f) << mode;
        EXPECT_TRUE(TakePlayed(Pose(trap)).empty());
        EXPECT_EQ(trap->OnInput(0, nullptr), nullptr);
        Run(trap, 1);
        EXPECT_EQ(TakePlayed(Pose(trap)), (std::vector<int32_t>{5, 3}));
    }
}

class CatcherTest : public RhythmTest
{
protected:
    // Catchers clone the registry's back material once and share it: each test starts without the
    // shared copy, with the asset kept in its slot.
    void SetUp() override
    {
        RhythmTest::SetUp();
        Config()->catcherOpenTime = 2.0f;
        Config()->catcherClosedTime = 1.0f;
        StaticsOf<PeriodicCatcher>() = {};
        AssetRegistry::ClearCache();
        backAsset = MakeMaterial(2000);
        (*StaticsOf<AssetRegistry>().slots)[AssetRegistry::kBackMaterialSlot] = backAsset;
    }
    void TearDown() override
    {
        StaticsOf<PeriodicCatcher>() = {};
        AssetRegistry::ClearCache();
        RhythmTest::TearDown();
    }
    // This world draws nothing, so a bare shader is enough to keep a material. It is made natively:
    // the sheet sprite tests stand in for the managed constructor.
    static Ref<RederEngine::Material> MakeMaterial(int32_t renderQueue)
    {
        Material* native = Material::CreateMaterial(NewObject<Shader>(), 0);
        Ref<RederEngine::Material> material = Cast<RederEngine::Material>(Ref<System::Object>(GetOrCreateManagedObject(native)));
        material->set_renderQueue(renderQueue);
        return material;
    }
    // A catcher whose visual draws with visualMaterial, when one is given.
    Ref<PeriodicCatcher> Catcher(float x, Ref<RederEngine::Material> visualMaterial = nullptr)
    {
        Ref<GameObject> object = New<GameObject>(Str("catcher"));
        object->get_transform()->set_position({x, 0.0f, 0.0f});
        Ref<PeriodicCatcher> catcher = object->AddComponent<PeriodicCatcher>();
        Ref<GameObject> visual = New<GameObject>(Str("visual"));
        visual->get_transform()->SetParent(object->get_transform(), false);
        catcher->renderer = visual->AddComponent<FakePoseTarget>();
        if (visualMaterial)
            visual->AddComponent<RederEngine::MeshRenderer>()->set_sharedMaterial(visualMaterial);
        catcher->idleAnimations = System::Array<int32_t>::New(1);
        (*catcher->idleAnimations)[0] = 7;
        catcher->closeAnimation = 2;
        catcher->openAnimation = 3;
        catcher->catchAnimation = 4;
        catcher->catchOverlayAnimation = 5;
        catcher->triggerRect = {-1.0f, 0.0f, 2.0f, 2.0f};
        catcher->Start();
        return catcher;
    }
    Ref<RederEngine::Material> backAsset;
};

TEST_F(CatcherTest, AnUnsetTimerClosesOnTheFirstFrameAndOpensTheClosedTimeLater)
{
    Ref<PeriodicCatcher> catcher = Catcher(3.0f);
    EXPECT_TRUE(catcher->trigger->get_isTrigger());
    EXPECT_EQ(catcher->get_gameObject()->get_layer(), 7);
    Run(catcher, 1);
    EXPECT_EQ(catcher->phase, PeriodicCatcher::kClosed);
    EXPECT_FALSE(catcher->trigger->get_enabled());
    EXPECT_EQ(TakePlayed(Cast<FakePoseTarget>(catcher->renderer)), (std::vector<int32_t>{7, 2})) << "an idle, then the close";

    catcher->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(catcher->phase, PeriodicCatcher::kClosed) << "a closed catcher catches nobody";
    Run(catcher, 18);
    EXPECT_EQ(catcher->phase, PeriodicCatcher::kClosed);
    Run(catcher, 2);
    EXPECT_EQ(catcher->phase, PeriodicCatcher::kOpen);
    EXPECT_EQ(TakePlayed(Cast<FakePoseTarget>(catcher->renderer)), std::vector<int32_t>{3});
}

TEST_F(CatcherTest, EveryCatcherDrawsTheSharedBackMeshBehindItsVisual)
{
    Ref<MeshSlotAsset> meshes = MeshSlotAsset::Create();
    const Ref<RederEngine::Mesh> back = New<RederEngine::Mesh>();
    meshes->meshes->Add(back);
    StaticsOf<MeshSlotAsset>().instance = meshes;
    Ref<PeriodicCatcher> first = Catcher(3.0f, MakeMaterial(3100));
    Ref<PeriodicCatcher> second = Catcher(6.0f, MakeMaterial(2450));
    EXPECT_NEAR(first->renderer->get_transform()->get_localPosition().z, -0.005f, 1e-7f) << "the visual moves in front of the back";
    Ref<RederEngine::Material> shared = StaticsOf<PeriodicCatcher>().backMaterial;
    ASSERT_TRUE(Object::OperatorBool(shared));
    EXPECT_FALSE(Object::OperatorEquals(shared, backAsset)) << "a clone of the registry's material";
    EXPECT_EQ(shared->get_renderQueue(), 3100) << "the first catcher's visual's queue";
    EXPECT_EQ(backAsset->get_renderQueue(), 2000) << "the kept asset is untouched";
    for (const Ref<PeriodicCatcher>& catcher : {first, second})
    {
        Ref<RederEngine::MeshRenderer> drawn = catcher->GetComponent<RederEngine::MeshRenderer>();
        ASSERT_TRUE(Object::OperatorBool(drawn));
        EXPECT_TRUE(Object::OperatorEquals(drawn->get_sharedMaterial(), shared)) << "one material for every catcher";
        Ref<RederEngine::MeshFilter> filter = catcher->GetComponent<RederEngine::MeshFilter>();
        ASSERT_TRUE(Object::OperatorBool(filter));
        EXPECT_EQ(filter->get_sharedMesh().Get(), back.Get()) << "slot 0 of the mesh slot asset";
    }
    StaticsOf<MeshSlotAsset>().instance = nullptr;

    // Without the asset the first catcher to start raises the engine's instantiation error.
    StaticsOf<PeriodicCatcher>() = {};
    AssetRegistry::ClearCache();
    try
    {
        Catcher(9.0f);
        ADD_FAILURE() << "a catcher started without the back material";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ(thrown.GetException()->GetType()->get_Name()->ToUtf8(), "ArgumentException");
    }
}

TEST_F(CatcherTest, AMirroredOpenCatcherHoldsTheHeroTurnedInItsMouth)
{
    Ref<PeriodicCatcher> catcher = Catcher(3.0f);
    catcher->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
    catcher->timer = 5.0f;
    Run(catcher, 1);
    ASSERT_EQ(catcher->phase, PeriodicCatcher::kOpen);
    const float heroScale = rig.hero->get_ModelLocalScale().x;

    catcher->OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(catcher->phase, PeriodicCatcher::kCaught);
    EXPECT_FALSE(rig.hero->get_BodyRigidbody()->get_simulated());
    EXPECT_EQ(rig.hero->get_ModelLocalScale().x, -heroScale);
    EXPECT_NEAR(rig.walker.character->GetMidPoint().x, 3.04f, 1e-4f) << "the mouth point, mirrored";
    EXPECT_NEAR(rig.walker.character->GetMidPoint().y, 1.1f, 1e-4f);
    Run(catcher, 200);
    EXPECT_EQ(catcher->phase, PeriodicCatcher::kCaught) << "caught is for good";
}
} // namespace CharacterTests
