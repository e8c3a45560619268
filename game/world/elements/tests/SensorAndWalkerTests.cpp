// The impact sensor's thresholds, the animator attachment's triggers, the prefab spawner's
// placement, the damage sensor's reports, the walker's ground timer and the curve path.
#include <gtest/gtest.h>
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/KindTag.h"
#include "game/world/elements/CurvePathElement.h"
#include "game/world/elements/ImpactSensor.h"
#include "game/world/elements/PrefabSpawner.h"
#include "game/world/elements/tests/ObjectProbes.h"
#include "game/world/elements/tests/ObjectTestWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

class SensorTest : public ObjectWorldTest
{
protected:
    // A report of the relative velocity with one contact per normal.
    Ref<RederEngine::Collision2D> Collision(Vector2 velocity, std::vector<Vector2> normals)
    {
        Ref<RederEngine::Collision2D> collision = New<RederEngine::Collision2D>();
        collision->m_RelativeVelocity = velocity;
        collision->m_ContactCount = static_cast<int32_t>(normals.size());
        collision->m_ReusedContacts = System::Array<RederEngine::ContactPoint2D>::New(collision->m_ContactCount);
        for (int32_t i = 0; i < collision->m_ContactCount; ++i)
            (*collision->m_ReusedContacts)[i].normal = normals[i];
        return collision;
    }
};

TEST_F(SensorTest, TheImpactStrengthFiresTheLargestThresholdBelowIt)
{
    Ref<ImpactSensor> sensor = MakeElement<ImpactSensor>("impact");
    sensor->thresholds = System::Array<ImpactThreshold>::New(3);
    (*sensor->thresholds)[0] = {9.0f, 7};
    (*sensor->thresholds)[1] = {1.0f, 7};
    (*sensor->thresholds)[2] = {4.0f, 7};
    sensor->StartInLevel(runtime);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(sensor->bodyObject));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(sensor->bodyObject->GetComponent<CollisionRelay>()));
    struct Case
    {
        float strength;
        int32_t output;
    };
    for (const Case c : {Case{5.0f, 2}, Case{4.0f, 1}, Case{0.5f, -1}, Case{100.0f, 0}, Case{1.0f, -1}})
        EXPECT_EQ(sensor->OutputFor(c.strength), c.output) << c.strength;

    Ref<ImpactSensor> plain = MakeElement<ImpactSensor>("default");
    plain->StartInLevel(runtime);
    Ref<GameTests::WireProbe> probe = MakeProbe("p");
    WireOutputs(plain, probe, 1);
    plain->OnCollision(Collision({2.0f, 0.0f}, {{-1.0f, 0.0f}}), true);
    EXPECT_EQ(Log(), "") << "s = 4";
    Ref<RederEngine::Collision2D> hit = Collision({0.0f, 1.0f}, {{1.0f, 0.0f}, {0.0f, -3.0f}});
    plain->OnCollision(hit, false);
    EXPECT_EQ(Log(), "") << "only entering collisions";
    plain->OnCollision(hit, true);
    EXPECT_EQ(Log(), "p:0") << "the strongest contact: s = 9";
    EXPECT_EQ((*probe->values)[0].Get(), hit.Get());
    plain->OnCollision(Collision({9.0f, 9.0f}, {}), true);
    EXPECT_EQ(Log(), "") << "no contacts, no strength";
}

// The sensor hears the strikes on its body object: made at start from the body prefab under the
// crate it is placed on, it carries the shape and leads back to the sensor. A box dropped onto it
// fires the threshold's output; the box resting on it afterwards does not.
TEST_F(SensorTest, AnImpactSensorHearsWhatStrikesItsBodyObject)
{
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    crate->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Static);
    Ref<GameObject> shape = New<GameObject>(Str("shape"));
    shape->AddComponent<RederEngine::BoxCollider2D>();
    shape->SetActive(false);
    Ref<ImpactSensor> sensor = crate->AddComponent<ImpactSensor>();
    sensor->bodyPrefab = shape;
    (*sensor->thresholds)[0].threshold = 1.0f;
    Ref<GameTests::WireProbe> probe = MakeProbe("p");
    WireOutputs(sensor, probe, 1);
    sensor->StartInLevel(runtime);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(sensor->bodyObject));
    sensor->bodyObject->SetActive(true);
    EXPECT_EQ(sensor->bodyObject->get_transform()->get_parent().Get(), crate->get_transform().Get());
    EXPECT_EQ(sensor->bodyObject->GetComponent<PhysicalBody>()->get_Element().Get(), sensor.Get());
    EXPECT_TRUE(RederEngine::Object::OperatorBool(sensor->bodyObject->GetComponent<CollisionRelay>()));
    EXPECT_FALSE(RederEngine::Object::OperatorBool(crate->GetComponent<CollisionRelay>()));

    Ref<GameObject> falling = New<GameObject>(Str("falling"));
    falling->get_transform()->set_position({0.0f, 3.0f, 0.0f});
    falling->AddComponent<RederEngine::Rigidbody2D>();
    falling->AddComponent<RederEngine::BoxCollider2D>();
    Frame(60);
    EXPECT_EQ(Log(), "p:0");
    Frame(30);
    EXPECT_EQ(Log(), "") << "resting is no new impact";
}

// Without a prefab the body is a bare object, linked all the same; a live body parent takes it.
TEST_F(SensorTest, ABodyElementMakesItsBodyUnderTheResolvedParent)
{
    Ref<ImpactSensor> sensor = MakeElement<ImpactSensor>("impact");
    Ref<GameObject> holder = New<GameObject>(Str("holder"));
    holder->get_transform()->set_position({4.0f, 2.0f, 0.0f});
    sensor->bodyParent = holder->get_transform();
    sensor->StartInLevel(runtime);
    Ref<Transform> body = sensor->bodyObject->get_transform();
    EXPECT_EQ(body->get_parent().Get(), holder->get_transform().Get());
    EXPECT_EQ(body->get_position().x, 4.0f);
    EXPECT_EQ(sensor->bodyObject->GetComponent<PhysicalBody>()->get_Element().Get(), sensor.Get());

    RederEngine::Object::DestroyImmediate(holder);
    Ref<ImpactSensor> orphan = MakeElement<ImpactSensor>("orphan");
    orphan->bodyParent = sensor->get_transform();
    RederEngine::Object::DestroyImmediate(sensor->get_gameObject());
    orphan->StartInLevel(runtime);
    EXPECT_EQ(orphan->bodyObject->get_transform()->get_parent().Get(), orphan->get_transform().Get()) << "a destroyed parent falls back to the element";
}

TEST_F(SensorTest, TheSpawnerKeepsThePrefabScaleUnderItself)
{
    Ref<PlaceableProbe> prefab = New<GameObject>(Str("visual"))->AddComponent<PlaceableProbe>();
    prefab->get_transform()->set_localScale({2.0f, 2.0f, 2.0f});
    prefab->get_transform()->set_position({5.0f, 5.0f, 0.0f});
    Ref<PrefabSpawner> spawner = MakeElement<PrefabSpawner>("spawner");
    spawner->get_transform()->set_position({1.0f, 0.0f, 0.0f});
    spawner->get_gameObject()->set_layer(9);
    spawner->copyLayer = true;
    spawner->tint = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_THROW(spawner->OnInput(0, nullptr), ThrownException) << "no prefab";
    spawner->prefab = prefab;
    Ref<PlaceableProbe> made = Cast<PlaceableProbe>(spawner->OnInput(3, nullptr));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(made));
    EXPECT_EQ(prefab->prepared, 1) << "the prefab itself is prepared";
    EXPECT_EQ(made->get_transform()->get_parent().Get(), spawner->get_transform().Get());
    EXPECT_EQ(Text(made->get_transform()->get_localScale()), Text(Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(Text(made->get_transform()->get_localPosition()), Text(Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(made->colour.r, 1.0f);
    EXPECT_EQ(made->get_gameObject()->get_layer(), 9);
}

TEST_F(SensorTest, TheDamageSensorReportsRelatedSourcesOnly)
{
    Ref<DamageSensor> sensor = MakeElement<DamageSensor>("sensor");
    sensor->sensorKind = 0;
    Ref<GameTests::WireProbe> probe = MakeProbe("p");
    // Its outputs are table positions: position i reaches the probe's input i.
    sensor->outputs = New<LevelElement::OutputTable>();
    sensor->outputs->outputs = System::Array<LevelElement::ConnectionList>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
        wire->target = probe;
        wire->inputId = i;
        Ref<LevelElement::ConnectionList> list = New<LevelElement::ConnectionList>();
        list->connections = System::Array<LevelElement::Connection>::New(1);
        (*list->connections)[0] = wire;
        (*sensor->outputs->outputs)[i] = list;
    }
    auto makeSource = [](int32_t tagKind) {
        Ref<GameObject> object = New<GameObject>(Str("spikes"));
        object->set_layer(ObjectKindTable::kDamageSourceLayer);
        object->AddComponent<RederEngine::Rigidbody2D>();
        Ref<RederEngine::BoxCollider2D> box = object->AddComponent<RederEngine::BoxCollider2D>();
        object->AddComponent<KindTag>()->kind = tagKind;
        object->AddComponent<DamageSource>()->kind = 4;
        return box;
    };
    sensor->OnTriggerEnter2D(makeSource(2));
    sensor->OnTriggerEnter2D(Box(1.0f));
    EXPECT_EQ(Log(), "") << "an unrelated kind and a non-collider are ignored";
    Ref<RederEngine::BoxCollider2D> related = makeSource(1);
    sensor->OnTriggerEnter2D(related);
    EXPECT_EQ(Log(), "p:0 p:1");
    EXPECT_EQ(Unbox<float>((*probe->values)[0]), 1.0f);
    EXPECT_EQ((*probe->values)[1].Get(), related->get_attachedRigidbody().Get());
    sensor->reportKind = true;
    sensor->OnTriggerEnter2D(related);
    EXPECT_EQ(Log(), "p:0 p:1 p:2");
    EXPECT_EQ(Unbox<float>((*probe->values)[4]), 4.0f);
}

class WalkerStepTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        Ref<GameObject> object = New<GameObject>(Str("walker"));
        Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        object->AddComponent<RederEngine::BoxCollider2D>();
        walker = object->AddComponent<WalkerProbe>();
        walker->body = body;
        walker->mode = WalkingCreature::kWalking;
    }
    void Sleep()
    {
        Frame(60); // a body at rest falls asleep
        ASSERT_TRUE(walker->body->IsSleeping());
    }
    void StepAwake()
    {
        walker->body->WakeUp();
        Tick(0.02f);
        walker->Step();
    }

    Ref<WalkerProbe> walker;
};

TEST_F(WalkerStepTest, ASleepingTickReArmsTheTimerForSixMoreAwakeTicks)
{
    Sleep();
    Tick(0.02f);
    walker->Step();
    EXPECT_NEAR(walker->groundTimer, 0.13f, 1e-5f);
    EXPECT_TRUE(walker->lastChanged) << "grounded after the fresh start";
    for (int32_t i = 0; i < 6; ++i)
    {
        StepAwake();
        EXPECT_TRUE(walker->get_IsGrounded()) << i;
        EXPECT_FALSE(walker->lastChanged);
    }
    StepAwake();
    EXPECT_FALSE(walker->get_IsGrounded());
    EXPECT_TRUE(walker->lastChanged) << "the seventh awake tick flips";
    StepAwake();
    EXPECT_FALSE(walker->lastChanged);
}

TEST_F(WalkerStepTest, TheReArmRuleWaitsTillTheGraceHasPassed)
{
    struct Case
    {
        float timer;
        float after;
    };
    for (const Case c : {Case{-0.05f, -0.07f}, Case{-0.15f, -0.17f}, Case{-0.17f, 0.13f}, Case{0.05f, 0.13f}})
    {
        Sleep();
        walker->groundTimer = c.timer;
        Tick(0.02f);
        walker->Step();
        EXPECT_NEAR(walker->groundTimer, c.after, 1e-5f) << c.timer;
    }
}

TEST_F(WalkerStepTest, AFreshWalkerIsAirborneUnchangedAndModesPickTheUpdate)
{
    StepAwake();
    EXPECT_FALSE(walker->get_IsGrounded());
    EXPECT_EQ(walker->walkUpdates, 1);
    EXPECT_FALSE(walker->lastChanged);

    walker->mode = WalkingCreature::kHalted;
    StepAwake();
    EXPECT_EQ(walker->walkUpdates, 1);
    EXPECT_EQ(walker->idleUpdates, 0);
    walker->mode = WalkingCreature::kIdle;
    StepAwake();
    EXPECT_EQ(walker->idleUpdates, 1);

    walker->mode = WalkingCreature::kWalking;
    Ref<GroundCheckProbe> check = walker->get_gameObject()->AddComponent<GroundCheckProbe>();
    check->answer = true;
    walker->groundCheck = check;
    for (int32_t i = 0; i < 3; ++i)
    {
        StepAwake();
        EXPECT_TRUE(walker->lastChanged) << "the check's answer against the timer's state";
    }
    EXPECT_EQ(check->prepared, 3);
    EXPECT_FALSE(walker->wasGrounded);

    walker->body = nullptr;
    const float timer = walker->groundTimer;
    EXPECT_THROW(walker->Step(), ThrownException);
    EXPECT_EQ(walker->groundTimer, timer);
}

TEST_F(WalkerStepTest, FloorContactsReArmAndTheDirectionTurnsTheArt)
{
    walker->normalLimit = 0.5f;
    auto contact = [](std::vector<Vector2> normals) {
        Ref<RederEngine::Collision2D> collision = New<RederEngine::Collision2D>();
        collision->m_ContactCount = static_cast<int32_t>(normals.size());
        collision->m_ReusedContacts = System::Array<RederEngine::ContactPoint2D>::New(collision->m_ContactCount);
        for (int32_t i = 0; i < collision->m_ContactCount; ++i)
            (*collision->m_ReusedContacts)[i].normal = normals[i];
        return collision;
    };
    walker->groundTimer = -0.2f;
    walker->OnContacts(contact({{1.0f, 0.0f}}));
    EXPECT_EQ(walker->groundTimer, -0.2f) << "a wall contact is skipped";
    walker->OnContacts(contact({{1.0f, 0.0f}, {0.0f, 1.0f}}));
    EXPECT_EQ(walker->groundTimer, 0.15f) << "an upright walker on a floor";
    walker->get_transform()->set_localEulerDegrees({0.0f, 0.0f, 180.0f});
    walker->groundTimer = -0.2f;
    Tick(0.02f);
    walker->OnContacts(contact({{0.0f, 1.0f}}));
    EXPECT_NEAR(walker->groundTimer, -0.19f, 1e-5f) << "upside down: half the tick is added";

    walker->SetTarget(-2.0f);
    EXPECT_LT(walker->get_transform()->get_localScale().x, 0.0f);
    EXPECT_EQ(walker->mode, WalkingCreature::kWalking);
    EXPECT_FALSE(walker->get_MovesRight());
    walker->invertFacing = true;
    walker->SetTarget(3.0f);
    EXPECT_LT(walker->get_transform()->get_localScale().x, 0.0f) << "left-facing art at negative scale faces right";
    EXPECT_EQ(walker->GetSpeed(), 3.0f);
}

TEST_F(SensorTest, TheCurvePathPlacesATransformFromItsPoint)
{
    Ref<CurvePathElement> path = MakeElement<CurvePathElement>("path");
    path->get_transform()->set_position({1.0f, 2.0f, 0.0f});
    path->pointX = 3.0f;
    path->pointY = 1.0f;
    path->axisCurves = System::Array<CurveHolder>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*path->axisCurves)[i] = New<CurveHolder>();
        (*path->axisCurves)[i]->curve = New<RederEngine::AnimationCurve>();
    }
    path->rotationCurve = New<RederEngine::AnimationCurve>();
    EXPECT_EQ(Text(path->EvaluatePosition(0.5f)), Text(Vector2{4.0f, 3.0f})) << "own position plus the point";

    Ref<Transform> moved = New<GameObject>(Str("moved"))->get_transform();
    moved->set_position({0.0f, 0.0f, 5.0f});
    moved->set_localEulerDegrees({0.0f, 0.0f, 30.0f});
    path->movedTransform = moved;
    (*path->axisCurves)[0]->curve->AddKey(0.0f, 2.0f);
    path->Apply(0.0f);
    EXPECT_EQ(Text(moved->get_position()), Text(Vector3{6.0f, 3.0f, 0.0f})) << "z is set to 0";
    EXPECT_NEAR(moved->get_localEulerDegrees().z, 30.0f, 1e-3f) << "no rotation applied";

    CurveKeyPresets presets = CurvePathElement::NewKeyPresets();
    presets.set_Item(Str(CurvePathElement::kRotationKey), RederEngine::Keyframe(0.0f, 0.0f));
    path->RecordKey(true, presets, 1.0f, 0.0f, 0.0f, 45.0f);
    EXPECT_EQ(path->rotationCurve->get_length(), 0) << "rotation keys only with applyRotation";
    EXPECT_THROW(path->RecordKey(false, presets, 1.0f, 0.0f, 0.0f, 0.0f), ThrownException) << "no x template";

    Ref<Transform> frame = New<GameObject>(Str("frame"))->get_transform();
    frame->set_position({10.0f, 0.0f, 0.0f});
    const Vector3 before = path->GetWorldPoint(nullptr);
    path->set_Target(frame);
    EXPECT_EQ(Text(path->GetWorldPoint(nullptr)), Text(before)) << "the element stays in place";

    // Under a rotated, scaled target a recorded point maps back to where it was recorded.
    frame->set_localEulerDegrees({0.0f, 0.0f, 90.0f});
    frame->set_localScale({2.0f, 2.0f, 1.0f});
    const Vector2 world = path->PathToWorld(1.5f, -0.5f);
    const Vector2 back = path->WorldToPath(world.x, world.y);
    EXPECT_NEAR(back.x, 1.5f, 1e-4f);
    EXPECT_NEAR(back.y, -0.5f, 1e-4f);
}
} // namespace CharacterTests
