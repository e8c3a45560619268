// The liquid body with its splashes, the wobbling polygon, floaters and the texture finder.
#include "api/core/Mesh.h"
#include "api/particles/ParticleSystem.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/world/contraptions/LiquidKind.h"
#include "game/world/contraptions/LiquidBody.h"
#include "game/world/contraptions/LiquidFloaterSpawner.h"
#include "game/world/contraptions/MaterialTextureFinder.h"
#include "game/world/contraptions/IntValueBase.h"
#include "game/world/contraptions/WobblePolygon.h"
#include "game/world/contraptions/tests/BodyWorld.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/session/config/HerdAnimal.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

class LiquidTest : public BodyWorldTest
{
protected:
    void SetUp() override
    {
        BodyWorldTest::SetUp();
        Ref<LiquidKindTable> table = LiquidKindTable::Create();
        table->kinds->Add(New<LiquidKind>());
        LiquidKindTable::set_Instance(table);
    }
    // A liquid of the length along +x from the origin, over a bottom outline 2 deep.
    Ref<LiquidBody> MakeLiquid(float length, float segment = 0.5f, bool withOutline = true)
    {
        Ref<GameObject> object = New<GameObject>(Str("liquid"));
        Ref<LiquidBody> liquid = object->AddComponent<LiquidBody>();
        liquid->root = New<GameObject>(Str("root"))->get_transform();
        liquid->root->SetParent(object->get_transform(), false);
        liquid->kindIndex = 0;
        liquid->length = length;
        liquid->segment = segment;
        liquid->spread = 40.0f;
        if (withOutline)
        {
            liquid->outline = System::Array<Vector3>::New(2);
            (*liquid->outline)[0] = {length, -2.0f, 0.0f};
            (*liquid->outline)[1] = {0.0f, -2.0f, 0.0f};
        }
        liquid->Rebuild();
        return liquid;
    }
    // Frames of game time for the timed actions (the splash delays).
    void RunActions(int32_t frames)
    {
        for (; frames > 0; --frames)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    }
    // A fresh action manager on a clock whose first frame has passed.
    void ResetActions()
    {
        StaticsOf<ActionManager>().instance = nullptr;
        RunActions(1);
    }
    Ref<RederEngine::Collider2D> BodyAt(float x, float vy)
    {
        Ref<Rigidbody2D> body = MakeFloating(x, 0);
        body->set_velocity({0.0f, vy});
        return body->GetComponent<RederEngine::Collider2D>();
    }
};

// The kinds are stored with the table's asset: a copy keeps each kind's values.
TEST_F(LiquidTest, ACopyOfTheKindTableKeepsItsKinds)
{
    Ref<LiquidKindTable> table = LiquidKindTable::get_Instance();
    Ref<LiquidKind>(table->kinds->get_Item(0))->segment = 0.25f;
    Ref<LiquidKindTable> copy = Cast<LiquidKindTable>(Object::Instantiate(table));
    ASSERT_TRUE(copy->kinds);
    ASSERT_EQ(copy->kinds->get_Count(), 1);
    EXPECT_FLOAT_EQ(Ref<LiquidKind>(copy->kinds->get_Item(0))->segment, 0.25f);
}

// Placed by a level, the liquid has no surface until it starts; one it already has is kept.
TEST_F(LiquidTest, StartBuildsTheSurfaceOfALiquidPlacedWithoutOne)
{
    Ref<GameObject> object = New<GameObject>(Str("placed"));
    Ref<LiquidBody> liquid = object->AddComponent<LiquidBody>();
    liquid->root = New<GameObject>(Str("root"))->get_transform();
    liquid->root->SetParent(object->get_transform(), false);
    liquid->kindIndex = 0;
    liquid->length = 3.0f;
    liquid->Start();
    ASSERT_EQ(liquid->get_PointCount(), 6);
    ASSERT_TRUE(Object::OperatorBool(liquid->collider));
    EXPECT_TRUE(liquid->collider->get_isTrigger()) << "the surface band the bodies stir";
    Ref<SurfacePoint> first = (*liquid->points)[0];
    liquid->Start();
    EXPECT_EQ((*liquid->points)[0].Get(), first.Get()) << "a built surface is not built again";
}

TEST_F(LiquidTest, ARebuildMakesOnePointPerSegmentAStillBoneAndTheMesh)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    ASSERT_EQ(liquid->get_PointCount(), 10);
    EXPECT_FLOAT_EQ((*liquid->points)[1]->bone->get_localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ((*liquid->points)[9]->bone->get_localPosition().x, 4.5f);
    EXPECT_EQ(liquid->renderer->get_bones()->get_Length(), 11);
    Ref<RederEngine::Mesh> mesh = liquid->get_Mesh();
    ASSERT_TRUE(Object::OperatorBool(mesh));
    EXPECT_EQ(mesh->get_vertexCount(), 80 + 2) << "two strips of 4n and the outline";
    EXPECT_EQ(mesh->get_bindposes()->get_Length(), 11);
    const Vector2 size = liquid->collider->get_size();
    EXPECT_FLOAT_EQ(size.x, 5.0f);
    EXPECT_FLOAT_EQ(size.y, 1.0f / 16.0f);
    for (const RederEngine::Vector2& uv : *mesh->get_uv())
        ASSERT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
}

TEST_F(LiquidTest, ABottomAtTheSurfaceLineKeepsTheTextureCoordinatesFinite)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    (*liquid->outline)[0].y = 0.0f;
    (*liquid->outline)[1].y = 0.5f;
    liquid->BuildMesh();
    for (const RederEngine::Vector2& uv : *liquid->get_Mesh()->get_uv())
        ASSERT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
}

TEST_F(LiquidTest, AShortLiquidHasNoPointsOnlyItsColliderAndIgnoresBodies)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    liquid->set_Length(1.0f);
    EXPECT_EQ(liquid->get_PointCount(), 0) << "n = 2: the points go with their bones";
    EXPECT_FLOAT_EQ(liquid->collider->get_size().x, 1.0f);
    EXPECT_FLOAT_EQ(liquid->collider->get_size().y, 1.0f / 16.0f);
    Frame();
    liquid->Step(1.0f / 60.0f);
    liquid->OnBodyStay(BodyAt(0.5f, -10));
    EXPECT_EQ(liquid->OnBodyEnter(BodyAt(0.5f, -10)), 0);
}

TEST_F(LiquidTest, BodiesInTheSurfaceSetTheNearestInnerPointsVelocity)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    struct Case
    {
        float x;
        float vy;
        int32_t point;
        float v;
    } cases[] = {
        {0.0f, -10.0f, 1, -10.0f / 15.0f}, // the first point: never the end
        {4.5f, -20.0f, 8, -1.0f},          // the last point, clamped
        {2.0f, 7.5f, 4, 0.5f},
    };
    for (const Case& c : cases)
    {
        liquid->OnBodyStay(BodyAt(c.x, c.vy));
        EXPECT_NEAR((*liquid->points)[c.point]->v, c.v, 1e-5f) << c.x;
    }
    EXPECT_FLOAT_EQ((*liquid->points)[0]->v, 0.0f);
    EXPECT_FLOAT_EQ((*liquid->points)[9]->v, 0.0f);
}

TEST_F(LiquidTest, AFlatStillSurfaceStaysFlatAndAPushedOneWaves)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    for (int32_t i = 0; i < 30; ++i)
        liquid->Step(1.0f / 60.0f);
    for (const Ref<SurfacePoint>& p : *liquid->points)
        ASSERT_EQ(p->h, 0.0f);
    (*liquid->points)[4]->v = -1.0f;
    liquid->Step(1.0f / 60.0f);
    EXPECT_LT((*liquid->points)[4]->h, 0.0f);
    EXPECT_NE((*liquid->points)[3]->h, 0.0f) << "the wave reaches the neighbours";
    EXPECT_FLOAT_EQ((*liquid->points)[4]->bone->get_localPosition().y, (*liquid->points)[4]->h) << "the bone follows";
}

TEST_F(LiquidTest, AFloaterSpawnerWithoutGroupsOnlyRebuildsTheLiquid)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    liquid->points = nullptr;
    Ref<LiquidFloaterSpawner> spawner = New<GameObject>(Str("floaters"))->AddComponent<LiquidFloaterSpawner>();
    spawner->liquid = liquid;
    spawner->Spawn();
    EXPECT_EQ(liquid->get_PointCount(), 10);
    EXPECT_FALSE(Object::OperatorBool(spawner->swimArea));
}

TEST_F(LiquidTest, AFloaterGroupPlacesALeaderInRangeAndFollowersEachOnThePreviousOne)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    Ref<LiquidFloaterSpawner> spawner = New<GameObject>(Str("floaters"))->AddComponent<LiquidFloaterSpawner>();
    spawner->liquid = liquid;
    Ref<GameObject> prefab = New<GameObject>(Str("floater prefab"));
    Ref<HerdAnimal> animal = prefab->AddComponent<HerdAnimal>();
    animal->player = prefab->AddComponent<PoseAnimStatePlayer>();
    animal->player->set_Target(prefab->get_transform());
    Ref<GameConfig> config = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
    config->floaterTable = System::Array<HerdAnimal>::New(1);
    (*config->floaterTable)[0] = animal;
    StaticsOf<GameConfig>().instance = config;
    spawner->groups = New<System::Collections::Generic::List<FloaterGroup>>();
    Ref<FloaterGroup> group = New<FloaterGroup>();
    group->count = 3;
    group->y = -0.5f;
    group->xFrom = 1.0f;
    group->xTo = 2.0f;
    spawner->groups->Add(group);
    spawner->Spawn();

    // The band: 0.5 below the surface down to 0.75 of the bottom (2 deep), over the whole length.
    Ref<HerdTriggerStrip> strip = spawner->swimArea;
    ASSERT_TRUE(Object::OperatorBool(strip));
    EXPECT_TRUE(Object::OperatorEquals(strip->get_transform()->get_parent(), liquid->root));
    EXPECT_EQ(strip->get_gameObject()->get_layer(), HerdTriggerStrip::kLayer);
    EXPECT_FLOAT_EQ(strip->bottom, 1.5f);
    EXPECT_FLOAT_EQ(strip->collider->get_size().x, 5.0f);
    EXPECT_FLOAT_EQ(strip->collider->get_size().y, 1.0f);
    EXPECT_TRUE(strip->collider->get_isTrigger());

    Ref<System::Collections::Generic::List<HerdAnimal>> floaters = New<System::Collections::Generic::List<HerdAnimal>>();
    for (int32_t i = 0; i < liquid->root->get_childCount(); ++i)
        if (Ref<HerdAnimal> floater = liquid->root->GetChild(i)->GetComponent<HerdAnimal>(); Object::OperatorBool(floater))
            floaters->Add(floater);
    ASSERT_EQ(floaters->get_Count(), 3);
    const Vector3 first = floaters->get_Item(0)->get_transform()->get_localPosition();
    EXPECT_GE(first.x, 1.0f);
    EXPECT_LE(first.x, 2.0f);
    EXPECT_FLOAT_EQ(first.y, -0.5f);
    EXPECT_FALSE(Object::OperatorBool(floaters->get_Item(0)->leader));
    for (int32_t i = 0; i < floaters->get_Count(); ++i)
    {
        Ref<HerdAnimal> floater = floaters->get_Item(i);
        EXPECT_TRUE(Object::OperatorEquals(floater->strip, strip));
        EXPECT_NE(floater.Get(), animal.Get()) << "copies of the configured prefab";
        if (i == 0)
            continue;
        Ref<HerdAnimal> before = floaters->get_Item(i - 1);
        EXPECT_TRUE(Object::OperatorEquals(floater->leader, before)) << "each follows the one before";
        EXPECT_GE(floater->rangeStart, 0.2f);
        EXPECT_LE(floater->rangeStart, 1.0f);
        const Vector3 at = floater->get_transform()->get_localPosition();
        const Vector3 from = before->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(at.x, from.x);
        EXPECT_FLOAT_EQ(at.y - from.y, floater->baseY);
        EXPECT_LE(std::fabs(floater->baseY), 0.5f);
    }
    StaticsOf<GameConfig>().instance = nullptr;
}

TEST_F(LiquidTest, AFallingBodySplashesAtTheSurfaceAfterItsDelayAndARisingOneDoesNot)
{
    Ref<LiquidKind> kind = LiquidKindTable::get_Instance()->kinds->get_Item(0);
    kind->splashAPrefab = New<GameObject>(Str("splash"))->AddComponent<RederEngine::ParticleSystem>();
    kind->splashBPrefab = New<GameObject>(Str("burst"))->AddComponent<RederEngine::ParticleSystem>();
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    liquid->EnsureSplashes();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(liquid->splashA));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(liquid->splashB));
    EXPECT_NE(liquid->splashA.Get(), kind->splashAPrefab.Get()) << "the liquid's own copies";
    EXPECT_EQ(liquid->splashA->get_transform()->get_parent().Get(), liquid->root.Get());

    ResetActions();
    liquid->splashA->Stop(true, RederEngine::ParticleSystemStopBehavior::kStopEmittingAndClear); // copies may play on waking
    EXPECT_EQ(liquid->OnBodyEnter(BodyAt(1.0f, 3.0f)), 0) << "rising at 3 or more: no splash; at the surface: no burst";
    Ref<Rigidbody2D> falling = MakeFloating(2.0f, 0.5f);
    falling->set_velocity({0.0f, -6.0f});
    EXPECT_EQ(liquid->OnBodyEnter(falling->GetComponent<RederEngine::Collider2D>()), 3) << "from above: the splash and the burst below";
    RunActions(9);
    EXPECT_FALSE(liquid->splashA->get_isPlaying()) << "the splash waits for its delay (0.175 s)";
    RunActions(3);
    EXPECT_TRUE(liquid->splashA->get_isPlaying());
    const Vector3 at = liquid->splashA->get_transform()->get_position();
    EXPECT_NEAR(at.x, falling->get_position().x, 0.02f) << "where the body is";
    EXPECT_FLOAT_EQ(at.y, 0.0f) << "on the surface";
    EXPECT_FLOAT_EQ(liquid->splashA->GetMainModule().get_startSpeed().get_constant(), 4.8f) << "faster for a faster fall";
}

TEST_F(LiquidTest, TheTextureFinderLooksForTheBareFileName)
{
    struct Case
    {
        const char* path;
        const char* bare;
    } cases[] = {{"levels/water/surface.png", "surface"}, {"surface", "surface"}, {"a/b.c/foam.tga", "foam"}};
    for (const Case& c : cases)
        EXPECT_EQ(MaterialTextureFinder::BareName(Str(c.path))->ToUtf8(), c.bare);
    Ref<MaterialHolder> holder = New<GameObject>(Str("holder"))->AddComponent<MaterialHolder>();
    holder->materials = System::Array<RederEngine::Material>::New(0);
    LogCapture log;
    EXPECT_EQ(MaterialTextureFinder::Find(holder, New<TextureRequest>(), Str("levels/surface.png")).Get(), nullptr);
    EXPECT_EQ(log.Count(), 1u) << "no match is an error";
}

class WobbleTest : public BodyWorldTest
{
protected:
    Ref<WobblePolygon> MakeWobble()
    {
        Ref<WobblePolygon> wobble = New<GameObject>(Str("wobble"))->AddComponent<WobblePolygon>();
        wobble->settings = RederEngine::ScriptableObject::CreateInstanceGeneric<WobbleSettings>();
        wobble->points = System::Array<Vector2>::New(4);
        const Vector2 corners[] = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
        for (int32_t i = 0; i < 4; ++i)
            (*wobble->points)[i] = corners[i];
        wobble->Attach(New<GameObject>(Str("target"))->get_transform());
        return wobble;
    }
    Vector3 Moved(const Ref<WobblePolygon>& wobble, int32_t i)
    {
        const Vector3 v = (*wobble->vertices)[i];
        const Vector3 r = (*wobble->restVertices)[i];
        return {v.x - r.x, v.y - r.y, 0.0f};
    }
};

TEST_F(WobbleTest, ABodyAtTheImpactPointSwingsNearbyVerticesByTheFalloff)
{
    Ref<WobblePolygon> wobble = MakeWobble();
    EXPECT_FALSE(wobble->get_enabled()) << "asleep after attach";
    EXPECT_EQ(wobble->get_Mesh()->get_triangles()->get_Length(), 6);
    Ref<TriggerMethodRelay> relay = wobble->get_Area()->GetComponent<TriggerMethodRelay>();
    ASSERT_TRUE(Object::OperatorBool(relay));
    EXPECT_TRUE(relay->get_HasMethod()) << "the contact handler is found by its name";
    Frame(); // the relay starts, asleep
    EXPECT_FALSE(relay->get_enabled());
    Ref<Rigidbody2D> body = MakeFloating(0, 0);
    Listen(wobble, {1, 2});
    Frame();
    EXPECT_EQ(TakeLog(), Log{"out:1"}) << "the area's relay reports the body";
    body->set_position({10.0f, 10.0f});
    Frame(2);
    EXPECT_EQ(TakeLog(), Log{"out:2"}) << "leaving ends the contact";
    wobble->get_Area()->GetComponent<RederEngine::Collider2D>()->set_enabled(false); // the test moves the body itself
    wobble->OnContact(body->GetComponent<RederEngine::Collider2D>(), true);
    EXPECT_TRUE(wobble->get_enabled());
    body->set_velocity({0.0f, 0.0f});
    float largest = 0.0f;
    for (int32_t i = 0; i < 200; ++i)
    {
        body->set_position({0.0f, 0.0f});
        body->set_velocity({300.0f, 0.0f});
        Frame();
        wobble->Update();
        largest = std::fmax(largest, std::sqrt(wobble->wobble.x * wobble->wobble.x + wobble->wobble.y * wobble->wobble.y));
        const Vector3 atImpact = Moved(wobble, 0);
        const Vector3 atHalf = Moved(wobble, 1);
        if (std::fabs(atImpact.x) > 1e-4f)
        {
            ASSERT_NEAR(atHalf.x / atImpact.x, 0.75f, 1e-3f) << "r/2 away";
        }
        ASSERT_LE(std::fabs(atImpact.x), 0.1f * 1.5f);
    }
    EXPECT_NEAR(largest, 1.5f, 1e-4f) << "capped";

    wobble->OnContact(body->GetComponent<RederEngine::Collider2D>(), false);
    EXPECT_EQ(TakeLog(), (Log{"out:1", "out:2"}));
    body->get_gameObject()->SetActive(false);
    int32_t frames = 0;
    while (wobble->get_enabled() && frames < 3000)
    {
        Frame();
        wobble->Update();
        ++frames;
    }
    EXPECT_FALSE(wobble->get_enabled()) << "asleep again under 0.1";
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Moved(wobble, i).x, 0.0f) << "back at rest";
}

TEST_F(WobbleTest, AShapeOfFewerThanThreePointsHasNoTriangles)
{
    Ref<WobblePolygon> wobble = New<GameObject>(Str("wobble"))->AddComponent<WobblePolygon>();
    wobble->settings = RederEngine::ScriptableObject::CreateInstanceGeneric<WobbleSettings>();
    wobble->points = System::Array<Vector2>::New(2);
    (*wobble->points)[1] = {1, 0};
    wobble->Attach(New<GameObject>(Str("target"))->get_transform());
    EXPECT_EQ(wobble->get_Mesh()->get_triangles()->get_Length(), 0);
}
} // namespace RopeTests

namespace RopeTests
{
TEST_F(LiquidTest, SettersRebuildOnlyOnChangesAboveAHundredth)
{
    Ref<LiquidBody> liquid = MakeLiquid(5.0f);
    Ref<SurfacePoint> first = (*liquid->points)[0];
    liquid->set_Length(5.005f);
    EXPECT_EQ((*liquid->points)[0].Get(), first.Get()) << "no rebuild";
    liquid->set_Length(6.0f);
    EXPECT_EQ(liquid->get_PointCount(), 12);
    Ref<RederEngine::Mesh> mesh = liquid->get_Mesh();
    liquid->set_TextureLength(2.0f);
    EXPECT_NE(liquid->get_Mesh().Get(), mesh.Get()) << "a new mesh";
    EXPECT_EQ(liquid->get_PointCount(), 12) << "the bones stay";
    EXPECT_FLOAT_EQ(liquid->collider->get_size().y, 1.0f / 16.0f) << "the collider waits for the next rebuild";

    Ref<LiquidKind> calm = New<LiquidKind>();
    calm->segment = 1.0f;
    calm->damping = 0.25f;
    LiquidKindTable::get_Instance()->kinds->Add(calm);
    liquid->set_KindIndex(1);
    EXPECT_FLOAT_EQ(liquid->damping, 0.25f);
    EXPECT_EQ(liquid->get_PointCount(), 6) << "the kind's segment";
}
} // namespace RopeTests

namespace RopeTests
{
TEST_F(LiquidTest, ALabelShowsItsObjectsTextOnlyWhileTheObjectLives)
{
    Ref<ReferenceLabel> label = New<ReferenceLabel>();
    const std::string own = label->ToString()->ToUtf8();
    Ref<GameObject> object = New<GameObject>(Str("named"));
    label->wrapped = object;
    EXPECT_EQ(label->ToString()->ToUtf8(), object->ToString()->ToUtf8());
    RederEngine::Object::DestroyImmediate(object, false);
    EXPECT_EQ(label->ToString()->ToUtf8(), own) << "a destroyed object shows the label's own text";
    EXPECT_EQ(TextFormats::Join(Str("gear"), 2, true)->ToUtf8(), "[gear] #3 (last)");
    EXPECT_EQ(TextFormats::Join(Str("gear"), 0, false)->ToUtf8(), "[gear] #1");
}
} // namespace RopeTests
