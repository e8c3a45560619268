// The spawning event track: a cue spawns its pool entry at the track's world position, under the
// reference with a unit scale, or beside it under its parent facing the reference's way.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/pose/PrefabSpawnTrack.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector3;

class PrefabSpawnTrackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        Ref<PrefabPool> pool = New<GameObject>(Str("effects"))->AddComponent<PrefabPool>();
        pool->entries = New<PoolEntryList>();
        for (const char* name : {"dust", "spark"})
        {
            Ref<PoolEntry> entry = New<PoolEntry>();
            entry->prefab = New<GameObject>(Str(name))->AddComponent<PooledEffect>();
            entry->prefab->get_transform()->set_localScale({2.0f, 2.0f, 2.0f});
            pool->entries->Add(entry);
        }
        holder = New<GameObject>(Str("holder"))->get_transform();
        reference = New<GameObject>(Str("reference"))->get_transform();
        reference->SetParent(holder, false);
        reference->set_localScale({-1.0f, 1.0f, 1.0f});
        track = New<GameObject>(Str("track"))->AddComponent<PrefabSpawnTrack>();
        track->get_transform()->set_position({3.0f, 4.0f, 0.0f});
        track->pool = pool;
        track->reference = reference;
    }
    void TearDown() override { GameTests::ResetScene(); }
    static void ExpectVector(Vector3 got, Vector3 expected)
    {
        EXPECT_FLOAT_EQ(got.x, expected.x);
        EXPECT_FLOAT_EQ(got.y, expected.y);
        EXPECT_FLOAT_EQ(got.z, expected.z);
    }
    Ref<Transform> holder;
    Ref<Transform> reference;
    Ref<PrefabSpawnTrack> track;
};

TEST_F(PrefabSpawnTrackTest, AnAttachedCueSpawnsItsEntryUnderTheReferenceAtTheTracksPositionWithAUnitScale)
{
    track->attach = true;
    track->Play(PoseCue{1, 0.0f}, 0.0f);
    ASSERT_EQ(reference->get_childCount(), 1);
    Ref<Transform> effect = reference->GetChild(0);
    EXPECT_EQ(effect->get_gameObject()->get_name()->ToUtf8().rfind("spark", 0), 0u) << "the cue's value picks the entry";
    ExpectVector(effect->get_localPosition(), {3.0f, 4.0f, 0.0f});
    ExpectVector(effect->get_localScale(), {1.0f, 1.0f, 1.0f});
}

TEST_F(PrefabSpawnTrackTest, AFreeCueSpawnsBesideTheReferenceFacingItsWay)
{
    track->Play(PoseCue{0, 0.0f}, 0.0f);
    ASSERT_EQ(holder->get_childCount(), 2) << "the reference and the effect";
    Ref<Transform> effect = holder->GetChild(1);
    ExpectVector(effect->get_localPosition(), {3.0f, 4.0f, 0.0f});
    ExpectVector(effect->get_localScale(), {-2.0f, 2.0f, 2.0f});

    reference->set_localScale({1.0f, 1.0f, 1.0f});
    track->Play(PoseCue{0, 0.0f}, 0.0f);
    ExpectVector(holder->GetChild(2)->get_localScale(), {2.0f, 2.0f, 2.0f}); // already facing the same way
}

TEST_F(PrefabSpawnTrackTest, ACueOutsideThePoolsEntriesIsAnOutOfRangeError)
{
    EXPECT_THROW(track->Play(PoseCue{2, 0.0f}, 0.0f), ThrownException);
}
} // namespace
