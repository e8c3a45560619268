// The game math routines and the object kind table.
#include <cmath>
#include "api/core/Transform.h"
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/ropes/tests/RopeWorld.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/KindTag.h"

namespace RopeTests
{
TEST(GameMathTest, SnapsToTheNearestMultipleWithExactHalvesToEven)
{
    struct Case
    {
        float value, step, expected;
    } cases[] = {{2.5f, 1.0f, 2.0f}, {3.5f, 1.0f, 4.0f}, {-2.5f, 1.0f, -2.0f}, {-3.5f, 1.0f, -4.0f}, {0.75f, 0.5f, 1.0f}, {2.4f, 1.0f, 2.0f}, {-2.6f, 1.0f, -3.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(GameMath::SnapToMultiple(c.value, c.step), c.expected) << c.value << " by " << c.step;
}

TEST(GameMathTest, WrapsDegreesIntoTheHalfOpenCircle)
{
    const float cases[][2] = {{180.0f, 180.0f}, {181.0f, -179.0f}, {-180.0f, 180.0f}, {540.0f, 180.0f}, {-190.0f, 170.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GameMath::WrapDegrees(c[0]), c[1]) << c[0];
    EXPECT_NEAR(GameMath::WrapRadians(-3.14159265f), 3.14159265f, 1e-5f);
}

TEST(GameMathTest, SegmentsCrossIncludingTheirEndsButNeverWhenParallel)
{
    float t = 5.0f, u = 5.0f;
    EXPECT_FALSE(GameMath::IntersectSegments(0, 0, 1, 0, 0, 1, 1, 1, t, u));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(u, 0.0f);
    EXPECT_TRUE(GameMath::IntersectSegments(0, 0, 1, 0, 1, 0, 1, 1, t, u)) << "touching end points count";
    EXPECT_FLOAT_EQ(t, 1.0f);
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FALSE(GameMath::IntersectSegments(0, 0, 1, 0, 2, -1, 2, 1, t, u));

    RederEngine::Vector2 point{};
    EXPECT_TRUE(GameMath::ClipSegmentToRect({0.5f, 0.5f}, {2.5f, 0.5f}, 0, 0, 1, 1, point));
    EXPECT_FLOAT_EQ(point.x, 1.0f);
    EXPECT_FLOAT_EQ(point.y, 0.5f);
}

TEST(GameMathTest, SolvesLaunchesAndSteps)
{
    float time = 0.0f;
    const RederEngine::Vector2 v = GameMath::SolveLaunchWithSpeed2D(1.0f, -10.0f, 10.0f, -10.0f, time);
    EXPECT_NEAR(time, 1.41421f, 1e-4f) << "the drop takes longer than the run";
    EXPECT_NEAR(v.x, 1.0f / time, 1e-5f);
    EXPECT_NEAR(v.y, -10.0f / time + 5.0f * time, 1e-4f);

    float speed = 0.0f;
    const RederEngine::Vector3 launch = GameMath::SolveLaunchAtAngle3D(3.0f, 0.0f, 4.0f, 0.785398f, -10.0f, speed, time);
    EXPECT_NEAR(launch.x / launch.z, 0.75f, 1e-5f);
    EXPECT_NEAR(speed, std::sqrt(50.0f), 1e-3f) << "45 degrees over 5 units at g 10";

    EXPECT_EQ(GameMath::MoveTowards(0.0f, 5.0f, 2.0f), 2.0f);
    EXPECT_EQ(GameMath::MoveTowards(0.0f, -5.0f, 2.0f), -2.0f);
    EXPECT_EQ(GameMath::MoveTowards(4.5f, 5.0f, 2.0f), 5.0f);
    const RederEngine::Vector2 turned = GameMath::Rotate2D({1.0f, 0.0f}, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(turned.x, 0.0f);
    EXPECT_FLOAT_EQ(turned.y, 1.0f);
    EXPECT_TRUE(std::isnan(GameMath::SolveLaunchAtAngle2D(1.0f, 5.0f, 0.7071f, 0.7071f, -10.0f).x)) << "above the launch line";
}

class KindTableTest : public RopeWorldTest
{
protected:
    void SetUp() override
    {
        RopeWorldTest::SetUp();
        table = ObjectKindTable::Create();
        for (int32_t i = 0; i < 8; ++i)
            table->AddKind();
        table->GetKind(2)->relatedKinds = System::Array<int32_t>::New(1);
        (*table->GetKind(2)->relatedKinds)[0] = 5;
        table->GetKind(7)->alias = 2;
    }
    Ref<ObjectKindTable> table;
};

TEST_F(KindTableTest, AnAliasedKindActsWithItsAliasSetAndIsActedOnAsItsAlias)
{
    EXPECT_TRUE(table->Relates(5, 7));
    EXPECT_FALSE(table->Relates(7, 2)) << "kind 2 does not list 2";
    table->GetKind(5)->alias = 3;
    (*table->GetKind(2)->relatedKinds)[0] = 3;
    EXPECT_TRUE(table->Relates(5, 2));
}

// The content authors the table as data: its kinds, names, lists and aliases are written out
// and read back into a fresh table, which then relates kinds as the first one does.
TEST_F(KindTableTest, ATableWrittenAsDataReadsBackWithItsKinds)
{
    table->GetKind(0)->name = Str("Hero");
    const core::string written = ManagedObjectToJson(table.Get(), false);
    Ref<ObjectKindTable> read = ObjectKindTable::Create();
    core::string text = written;
    core::string error;
    ASSERT_TRUE(JsonOverwriteManagedObject(text, read.Get(), error, 0)) << error.c_str();
    ASSERT_EQ(read->get_KindCount(), 8) << written.c_str();
    EXPECT_EQ(read->GetKind(0)->get_Name()->ToUtf8(), "Hero");
    EXPECT_EQ(read->GetKind(7)->alias, 2);
    EXPECT_EQ(read->GetKind(3)->alias, -1);
    EXPECT_TRUE(read->Relates(5, 7));
    EXPECT_TRUE(read->Relates(5, 2));
    EXPECT_FALSE(read->Relates(2, 5));
}

// The table set in memory is kept; cleared, the content's table is looked for and, with none,
// an empty one stands in.
TEST_F(KindTableTest, TheSetTableIsKeptAndAClearedOneIsLookedUpAgain)
{
    ObjectKindTable::set_Instance(table);
    EXPECT_EQ(ObjectKindTable::get_Instance().Get(), table.Get());
    ObjectKindTable::set_Instance(nullptr);
    Ref<ObjectKindTable> looked = ObjectKindTable::get_Instance();
    ASSERT_NE(looked.Get(), nullptr);
    EXPECT_NE(looked.Get(), table.Get());
    EXPECT_EQ(looked->get_KindCount(), 0);
    EXPECT_EQ(ObjectKindTable::get_Instance().Get(), looked.Get()) << "kept once made";
    ObjectKindTable::set_Instance(nullptr);
}

TEST_F(KindTableTest, RelatesObjectsOnlyOnItsLayerWithALiveTag)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("target"));
    Ref<KindTag> tag = object->AddComponent<KindTag>();
    tag->kind = 5;
    Ref<KindTag> found;
    object->set_layer(table->get_Layer() + 1);
    EXPECT_FALSE(table->RelatesObject(tag, 2, found));
    EXPECT_EQ(found.Get(), nullptr) << "another layer leaves the tag out";
    object->set_layer(table->get_Layer());
    EXPECT_TRUE(table->RelatesObject(tag, 2, found));
    EXPECT_EQ(found.Get(), tag.Get());
    EXPECT_FALSE(table->RelatesObject(tag, 5, found));
}

TEST_F(KindTableTest, RootKindsSkipAliasesInSlotOrderAndNewKindsAppend)
{
    table->GetKind(4)->alias = 1;
    table->RemoveKind(6);
    Ref<RootKindSequence> roots = table->RootKinds();
    auto walk = [](Ref<RootKindSequence> walker) {
        std::vector<int32_t> indexes;
        while (walker->MoveNext())
            indexes.push_back(Cast<KindRoot>(walker->get_Current())->index);
        return indexes;
    };
    Ref<RootKindSequence> first = roots->GetEnumerator();
    EXPECT_EQ(first.Get(), roots.Get()) << "the first walk on the creating thread is the sequence itself";
    table->RemoveKind(3);
    EXPECT_EQ(walk(first), (std::vector<int32_t>{0, 1, 2, 5})) << "evaluated as walked";
    EXPECT_THROW(first->Reset(), ThrownException);
    table->AddKind();
    Ref<RootKindSequence> again = roots->GetEnumerator();
    EXPECT_NE(again.Get(), roots.Get());
    EXPECT_EQ(walk(again), (std::vector<int32_t>{0, 1, 2, 5, 8})) << "asking again starts over; the new kind is appended";
    EXPECT_EQ(Cast<KindRoot>(first->get_Current()), nullptr);
    EXPECT_EQ(table->TryGetKind(6).Get(), nullptr);
    EXPECT_EQ(table->TryGetKind(99).Get(), nullptr);
    // A freed slot is the slot list's error, never a null entry read through.
    EXPECT_THROW(table->GetKind(6), ThrownException);
    EXPECT_THROW(table->Relates(6, 0), ThrownException);
    EXPECT_THROW(table->Relates(0, 6), ThrownException);
    EXPECT_EQ(table->AddKind(), 9) << "freed slots stay free";
    EXPECT_TRUE(table->GetKind(9)->HasName());
}
} // namespace RopeTests
