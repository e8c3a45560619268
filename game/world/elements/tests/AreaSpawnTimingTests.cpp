// Collision groups, trigger areas, spawners, the once trigger, the wait delay and the stretch, on
// the real 2D world with the engine's objects.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/framework/timing/ActionManager.h"
#include "game/characters/body/TriggerPairRelay.h"
#include "game/world/sound/GroundSound.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/PolygonSurfaceElement.h"
#include "game/world/elements/TriggerAreaElement.h"
#include "game/framework/kinds/KindTag.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/world/elements/PoolSpawnElement.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/world/elements/ComponentListElement.h"
#include "game/world/elements/TimingElements.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector3;

class AreaSpawnTimingTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        StaticsOf<ActionManager>().instance = nullptr;
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        level = owner->AddComponent<LevelRuntime>();
        log = New<System::Collections::Generic::List<System::String>>();
        values = New<System::Collections::Generic::List<System::Object>>();
    }
    void TearDown() override
    {
        StaticsOf<ActionManager>().instance = nullptr;
        CharacterWorldTest::TearDown();
    }
    Ref<GameTests::WireProbe> Probe(const char* label)
    {
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str(label))->AddComponent<GameTests::WireProbe>();
        probe->label = Str(label);
        probe->log = log;
        probe->values = values;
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
    Ref<RederEngine::BoxCollider2D> MakeBox(const char* name, bool trigger = false, int32_t layer = 0, bool body = true)
    {
        Ref<GameObject> box = New<GameObject>(Str(name));
        box->set_layer(layer);
        Ref<RederEngine::BoxCollider2D> collider = box->AddComponent<RederEngine::BoxCollider2D>();
        collider->set_isTrigger(trigger);
        if (body)
            box->AddComponent<RederEngine::Rigidbody2D>();
        return collider;
    }
    Ref<TriggerAreaElement> MakeArea(uint8_t mode, uint8_t kind)
    {
        Ref<TriggerAreaElement> area = New<GameObject>(Str("area"))->AddComponent<TriggerAreaElement>();
        area->mode = mode;
        area->colliderKind = kind;
        area->points = System::Array<RederEngine::Vector2>::New(3);
        (*area->points)[1] = {1.0f, 0.0f};
        (*area->points)[2] = {0.0f, 1.0f};
        area->set_Outputs(GameTests::OutputTableTo({{Probe("enter"), 0}, {Probe("exit"), 0}, {Probe("collider"), 0}}));
        area->StartInSpace(level);
        return area;
    }
    // Frames of 0.05 s through the action manager.
    void Wait(float seconds)
    {
        for (int32_t frames = static_cast<int32_t>(std::lround(seconds / 0.05f)); frames > 0; --frames)
        {
            Tick(0.05f);
            ActionManager::get_Instance()->Update();
        }
    }

    Ref<LevelRuntime> level;
    Ref<System::Collections::Generic::List<System::String>> log;
    Ref<System::Collections::Generic::List<System::Object>> values;
};

TEST_F(AreaSpawnTimingTest, GroupsIgnoreOneAnotherButNotThemselves)
{
    PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
    PhysicsScene2D& scene = *manager.GetPhysicsScene(manager.GetDefaultPhysicsScene());
    const size_t before = scene.GetIgnoredPairCount();
    const auto group = [&](std::initializer_list<Ref<RederEngine::Component>> members) {
        Ref<ColliderGroup> made = New<ColliderGroup>();
        made->members = System::Array<RederEngine::Component>::New(static_cast<int32_t>(members.size()));
        int32_t i = 0;
        for (const Ref<RederEngine::Component>& member : members)
            (*made->members)[i++] = member;
        return made;
    };
    Ref<IgnoreCollisionElement> element = New<GameObject>(Str("ignore"))->AddComponent<IgnoreCollisionElement>();
    // A: two colliders and a member without one; B and C one each.
    element->groups = System::Array<ColliderGroup>::New(1);
    (*element->groups)[0] = group({MakeBox("a1"), MakeBox("a2"), New<GameObject>(Str("bare"))->get_transform()});
    element->Start();
    EXPECT_EQ(scene.GetIgnoredPairCount(), before) << "a single group ignores nothing";
    Ref<ColliderGroup> a = (*element->groups)[0];
    element->groups = System::Array<ColliderGroup>::New(3);
    (*element->groups)[0] = a;
    (*element->groups)[1] = group({MakeBox("b")});
    (*element->groups)[2] = group({MakeBox("c")});
    element->Start();
    // (B, A) twice, (C, A) twice, (C, B): never a1 with a2.
    EXPECT_EQ(scene.GetIgnoredPairCount(), before + 5);
}

TEST_F(AreaSpawnTimingTest, ASolidsOnlyAreaIgnoresTriggersAndReactsToSolids)
{
    Ref<TriggerAreaElement> area = MakeArea(TriggerAreaElement::kRepeating, TriggerAreaElement::kSolidsOnly);
    Ref<RederEngine::PolygonCollider2D> collider = area->get_Collider();
    EXPECT_TRUE(collider->get_isTrigger());
    EXPECT_EQ(collider->get_gameObject()->get_layer(), 12);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(collider->GetComponent<AreaTriggerRelay>()));
    area->OnAreaTrigger(MakeBox("sensor", true), true);
    EXPECT_EQ(TakeWires(), "");
    Ref<RederEngine::BoxCollider2D> crate = MakeBox("crate");
    area->OnAreaTrigger(crate, true);
    EXPECT_EQ(TakeWires(), "enter:0 collider:0 ");
    EXPECT_EQ((*values)[0].Get(), crate->get_attachedRigidbody().Get());
    EXPECT_EQ((*values)[1].Get(), crate.Get());
}

TEST_F(AreaSpawnTimingTest, ARepeatingAreaReportsExitsWhileDisabledAndAOneShotDisablesItself)
{
    Ref<TriggerAreaElement> area = MakeArea(TriggerAreaElement::kRepeating, TriggerAreaElement::kTrigger);
    area->OnInput(1, nullptr);
    EXPECT_FALSE(area->get_Collider()->get_gameObject()->get_activeSelf());
    Ref<RederEngine::BoxCollider2D> crate = MakeBox("crate");
    area->OnAreaTrigger(crate, true);
    area->OnAreaTrigger(crate, false);
    EXPECT_EQ(TakeWires(), "exit:0 ");
    area->OnInput(0, nullptr);
    EXPECT_TRUE(area->get_Collider()->get_gameObject()->get_activeSelf());

    Ref<TriggerAreaElement> once = MakeArea(TriggerAreaElement::kOneShot, TriggerAreaElement::kTrigger);
    once->OnAreaTrigger(crate, true);
    once->OnAreaTrigger(crate, true);
    EXPECT_EQ(TakeWires(), "enter:0 collider:0 ");
    EXPECT_FALSE(once->get_enabled());
}

TEST_F(AreaSpawnTimingTest, AnUnconditionalAreaFiresNullForALeaverThatIsGone)
{
    Ref<TriggerAreaElement> area = MakeArea(TriggerAreaElement::kUnconditional, TriggerAreaElement::kTrigger);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(area->get_Collider()->GetComponent<TriggerMethodRelay>()));
    area->OnInput(1, nullptr);
    Ref<RederEngine::BoxCollider2D> crate = MakeBox("crate");
    area->OnAreaTrigger(crate, true);
    RederEngine::Object::DestroyImmediate(crate->get_gameObject());
    area->OnAreaTrigger(crate, false);
    EXPECT_EQ(TakeWires(), "enter:0 collider:0 exit:0 ");
    EXPECT_EQ((*values)[2].Get(), nullptr);
}

TEST_F(AreaSpawnTimingTest, ASurfaceColliderSitsUnderItsBodyAndInputsSwitchIt)
{
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    Ref<ObjectOperationsElement> body = crate->AddComponent<ObjectOperationsElement>();
    body->body = crate->AddComponent<RederEngine::Rigidbody2D>();
    body->Awake();
    Ref<PolygonSurfaceElement> surface = New<GameObject>(Str("surface"))->AddComponent<PolygonSurfaceElement>();
    surface->target = body;
    surface->layer = 7;
    Ref<GameObject> ice = New<GameObject>(Str("ice"));
    surface->surface = ice;
    surface->points = System::Array<RederEngine::Vector2>::New(3);
    (*surface->points)[1] = {1.0f, 0.0f};
    (*surface->points)[2] = {0.0f, 1.0f};
    surface->StartInSpace(level);
    Ref<RederEngine::PolygonCollider2D> collider = surface->collider;
    EXPECT_EQ(collider->get_transform()->get_parent().Get(), crate->get_transform().Get());
    EXPECT_EQ(collider->get_gameObject()->get_layer(), 7);
    EXPECT_FALSE(collider->get_isTrigger());
    Ref<RederEngine::Component> provider = collider->get_gameObject()->GetComponent(RederEngine::TypeOfClass<ISurfaceProvider>());
    ASSERT_TRUE(provider) << "the ground sound finds the collider's surface";
    EXPECT_EQ(Cast<ISurfaceProvider>(provider)->GetSurface().Get(), ice.Get());
    surface->OnInput(3, nullptr);
    EXPECT_FALSE(collider->get_enabled());
    surface->OnInput(0, nullptr);
    EXPECT_TRUE(collider->get_enabled());
}

TEST_F(AreaSpawnTimingTest, WithoutATargetTheCollidersSitInTheLevelsContentUnlessAskedForItsRoot)
{
    Ref<GameObject> rootObject = New<GameObject>(Str("root"));
    level->root = rootObject->get_transform();
    Ref<GameObject> content = New<GameObject>(Str("content"));
    level->contentRoot = content->get_transform();
    for (int32_t flags : {0, 1})
    {
        Ref<PolygonSurfaceElement> surface = New<GameObject>(Str("surface"))->AddComponent<PolygonSurfaceElement>();
        surface->flags = flags;
        surface->points = System::Array<RederEngine::Vector2>::New(3);
        surface->StartInSpace(level);
        EXPECT_EQ(surface->collider->get_transform()->get_parent().Get(), (flags ? rootObject : content)->get_transform().Get()) << flags;
    }
    Ref<TriggerAreaElement> area = MakeArea(TriggerAreaElement::kRepeating, TriggerAreaElement::kTrigger);
    EXPECT_EQ(area->collider->get_transform()->get_parent().Get(), content->get_transform().Get());
    Ref<TriggerAreaElement> moving = New<GameObject>(Str("area"))->AddComponent<TriggerAreaElement>();
    moving->kinematicBody = true;
    moving->points = System::Array<RederEngine::Vector2>::New(3);
    moving->StartInSpace(level);
    EXPECT_EQ(moving->collider->get_transform()->get_parent().Get(), rootObject->get_transform().Get()) << "a kinematic area moves with the root";
}

TEST_F(AreaSpawnTimingTest, AKindAreaFiresTheObjectOfEachKindMessageItsReceiverGets)
{
    Ref<KindAreaElement> area = New<GameObject>(Str("kind area"))->AddComponent<KindAreaElement>();
    area->kind = 4;
    area->amount = 2.5f;
    area->points = System::Array<RederEngine::Vector2>::New(3);
    (*area->points)[1] = {1.0f, 0.0f};
    (*area->points)[2] = {0.0f, 1.0f};
    area->set_Outputs(GameTests::OutputTableTo({{Probe("kind"), 0}}));
    area->StartInSpace(level);
    Ref<RederEngine::GameObject> object = area->get_Collider()->get_gameObject();
    EXPECT_TRUE(area->get_Collider()->get_isTrigger());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(object->GetComponent<AreaTriggerRelay>())) << "no trigger events";
    Ref<KindReceiver> receiver = object->GetComponent<KindReceiver>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(receiver));
    EXPECT_EQ(receiver->get_Kind(), 4);
    EXPECT_EQ(receiver->GetValue(), 2.5f);
    Ref<GameObject> sender = New<GameObject>(Str("sender"));
    receiver->Receive(New<KindMessage>(sender, 4));
    EXPECT_EQ(TakeWires(), "kind:0 ");
    EXPECT_EQ((*values)[0].Get(), sender.Get());
}

class PoolSpawnTest : public AreaSpawnTimingTest
{
protected:
    void SetUp() override
    {
        AreaSpawnTimingTest::SetUp();
        Ref<PooledEffect> prefab = New<GameObject>(Str("dust"))->AddComponent<PooledEffect>();
        pool = New<GameObject>(Str("effects"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        Ref<PoolEntry> entry = New<PoolEntry>();
        entry->prefab = prefab;
        pool->entries->Add(entry);
    }
    Ref<PrefabPool> pool;
};

TEST_F(PoolSpawnTest, ASecondSpawnReplaysTheActiveInstanceAndAReleasedOneIsForgotten)
{
    Ref<PoolSpawnElement> spawner = New<GameObject>(Str("spawner"))->AddComponent<PoolSpawnElement>();
    spawner->set_Pool(pool);
    spawner->pointX = 2.0f;
    spawner->StartInSpace(level);
    spawner->OnInput(0, nullptr);
    Ref<PooledEffect> first = spawner->instance;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(first));
    EXPECT_FLOAT_EQ(first->get_transform()->get_localPosition().x, 2.0f);
    spawner->OnInput(0, nullptr);
    EXPECT_EQ(spawner->instance.Get(), first.Get());
    EXPECT_EQ(pool->entries->get_Item(0)->freeInstances ? pool->entries->get_Item(0)->freeInstances->get_Count() : 0, 0);
    // Input 5 hands it back through the pool's callback; the element forgets it.
    spawner->OnInput(5, nullptr);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(spawner->instance));
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    spawner->OnInput(3, Box(Vector3{1.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(spawner->instance));
    EXPECT_FLOAT_EQ(spawner->instance->get_transform()->get_localPosition().y, 2.0f);
}

// The edited scene's registry runs the previews: at the element's point, scaled from the
// prefab; a prefab instance without a prefab gives its preview up inside the refresh walk.
TEST_F(PoolSpawnTest, TheEditorPreviewsSitAtThePointAndAnEmptyPrefabDetaches)
{
    Ref<GameObject> editing = New<GameObject>(Str("registry"));
    editing->SetActive(false);
    Ref<AttachmentRegistry> registry = editing->AddComponent<AttachmentRegistry>();
    // An inactive registry is not found by the scene search.
    StaticsOf<AttachmentRegistry>().instance = registry;
    pool->entries->get_Item(0)->prefab->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    Ref<PoolSpawnElement> spawner = New<GameObject>(Str("spawner"))->AddComponent<PoolSpawnElement>();
    spawner->set_Pool(pool);
    spawner->pointX = 3.0f;
    spawner->scale = 0.5f;
    Ref<Transform> shown = New<GameObject>(Str("shown"))->get_transform();
    registry->Attach(spawner, shown, System::ActionOf<Transform>::Bind(spawner, &PoolSpawnElement::PlacePreview));

    Ref<PrefabInstanceElement> empty = New<GameObject>(Str("empty"))->AddComponent<PrefabInstanceElement>();
    Ref<Transform> gone = New<GameObject>(Str("gone"))->get_transform();
    registry->Attach(empty, gone, System::ActionOf<Transform>::Bind(empty, &PrefabInstanceElement::PlacePreview));

    registry->Refresh();
    EXPECT_FLOAT_EQ(shown->get_position().x, 3.0f);
    EXPECT_FLOAT_EQ(shown->get_localScale().x, 1.0f);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(registry->Get(empty)));
    EXPECT_EQ(registry->Get(spawner).Get(), shown.Get());
}

TEST_F(PoolSpawnTest, ARandomSpawnWithoutRangeSpawnsAtItsPoint)
{
    Ref<RandomSpawnElement> spawner = New<GameObject>(Str("random"))->AddComponent<RandomSpawnElement>();
    spawner->slot = New<PoolSlot>();
    spawner->slot->pool = pool;
    spawner->range = {0.0f, 0.0f, 0.0f};
    spawner->pointX = 3.0f;
    spawner->pointY = -1.0f;
    spawner->z = 0.5f;
    const Vector3 at = spawner->SpawnOnce()->get_transform()->get_localPosition();
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, -1.0f);
    EXPECT_EQ(at.z, 0.5f);
}

TEST_F(AreaSpawnTimingTest, AComponentListKeepsOneContainerFoundOnItsObjectOrMadeUnderItsOwner)
{
    Ref<ComponentListElement> list = New<GameObject>(Str("list"))->AddComponent<ComponentListElement>();
    list->owner = New<GameObject>(Str("owner"))->get_transform();
    Ref<System::Type> collider = RederEngine::TypeOfClass<RederEngine::BoxCollider2D>();
    Ref<RederEngine::Transform> made = list->EnsureContainer(collider);
    EXPECT_EQ(made->get_parent().Get(), list->owner.Get());
    EXPECT_EQ(list->EnsureContainer(collider).Get(), made.Get());
    EXPECT_EQ(list->ComponentsOfType(collider)->get_Count(), 0);

    Ref<ComponentListElement> own = New<GameObject>(Str("own"))->AddComponent<ComponentListElement>();
    own->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    EXPECT_EQ(own->EnsureContainer(collider).Get(), own->get_transform().Get());
}

TEST_F(AreaSpawnTimingTest, AOnceTriggerTakesOnlyABodyOnTheHerosLayerOnce)
{
    Ref<OnceTriggerElement> once = New<GameObject>(Str("once"))->AddComponent<OnceTriggerElement>();
    once->trigger = once->get_gameObject()->AddComponent<TriggerPairRelay>();
    once->body = New<GameObject>(Str("visual"))->get_transform();
    int32_t entered = 0;
    once->onEntered = System::ActionOf<RederEngine::Collider2D>::FromLambda([&entered](Ref<RederEngine::Collider2D>) { ++entered; });
    once->StartInSpace(level);
    once->trigger->OnTriggerEnter2D(MakeBox("loose", false, 1, false));
    once->trigger->OnTriggerEnter2D(MakeBox("crate", false, 0));
    EXPECT_EQ(entered, 0);
    Ref<RederEngine::BoxCollider2D> hero = MakeBox("hero", false, 1);
    once->trigger->OnTriggerEnter2D(hero);
    once->trigger->OnTriggerEnter2D(hero);
    EXPECT_EQ(entered, 1);
}

TEST_F(AreaSpawnTimingTest, AWaitFiresItsLatestValueOnceAndInputTwoAddsASecondWait)
{
    Ref<WaitDelayElement> wait = New<GameObject>(Str("wait"))->AddComponent<WaitDelayElement>();
    wait->set_Outputs(GameTests::OutputTableTo({{Probe("fired"), 0}}));
    wait->OnInput(0, Box(1.0f));
    Wait(0.2f);
    wait->OnInput(0, Box(2.0f));
    Wait(0.4f);
    EXPECT_EQ(TakeWires(), "");
    Wait(0.2f);
    EXPECT_EQ(TakeWires(), "fired:0 ");
    ASSERT_EQ(values->get_Count(), 1);
    EXPECT_EQ(Unbox<float>((*values)[0]), 2.0f);
    Wait(1.0f);
    EXPECT_EQ(TakeWires(), "");

    wait->OnInput(0, Box(3.0f));
    Wait(0.2f);
    wait->OnInput(2, nullptr);
    Wait(0.4f);
    Wait(0.4f);
    EXPECT_EQ(TakeWires(), "fired:0 fired:0 ");

    wait->OnInput(1, nullptr);
    Wait(1.0f);
    EXPECT_EQ(TakeWires(), "");
}

TEST_F(AreaSpawnTimingTest, TheEarlierWaitsEndLeavesTheNewerOneStoppable)
{
    Ref<WaitDelayElement> wait = New<GameObject>(Str("wait"))->AddComponent<WaitDelayElement>();
    wait->set_Outputs(GameTests::OutputTableTo({{Probe("fired"), 0}}));
    wait->OnInput(0, Box(1.0f));
    Wait(0.3f);
    wait->OnInput(2, nullptr);
    Wait(0.3f);
    EXPECT_EQ(TakeWires(), "fired:0 ");
    // The first wait's end did not drop the second: input 1 still stops it.
    wait->OnInput(1, nullptr);
    Wait(1.0f);
    EXPECT_EQ(TakeWires(), "");
}

TEST_F(AreaSpawnTimingTest, AThinningStretchHalvesItsObjectsWidthWhenItsEndsMoveTwiceAsFarApart)
{
    level->get_gameObject()->SetActive(true);
    Ref<StretchElement> stretch = New<GameObject>(Str("stretch"))->AddComponent<StretchElement>();
    stretch->flags = StretchElement::kThinWhenLong;
    Ref<RederEngine::Transform> a = New<GameObject>(Str("a"))->get_transform();
    Ref<RederEngine::Transform> b = New<GameObject>(Str("b"))->get_transform();
    Ref<RederEngine::Transform> rope = New<GameObject>(Str("rope"))->get_transform();
    b->set_position({0.0f, 2.0f, 0.0f});
    rope->set_position({0.0f, 1.0f, 0.0f});
    stretch->OnInput(0, a);
    stretch->OnInput(1, b);
    stretch->OnInput(2, rope);
    stretch->StartInSpace(level);
    stretch->Update();
    const Vector3 start = rope->get_lossyScale();
    b->set_position({0.0f, 4.0f, 0.0f});
    stretch->Update();
    // The span runs along world y: the object's two cross axes are world x and z.
    const Vector3 stretched = rope->get_lossyScale();
    EXPECT_NEAR(std::fabs(stretched.x), std::fabs(start.x) * 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(stretched.z), std::fabs(start.z) * 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(stretched.y), std::fabs(start.y) * 2.0f, 1e-5f);
    EXPECT_NEAR(rope->get_position().y, 2.0f, 1e-5f);
}
} // namespace CharacterTests
