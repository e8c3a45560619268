// The instance recyclers: limits, instances destroyed while pooled, pre-filling order and a second
// return of one instance.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/session/context/ObjectRecycler.h"
#include "game/world/elements/tests/GameplayDoubles.h"

namespace CharacterTests
{
using GameplayTests::MethodProbe;
using RederEngine::GameObject;
using RederEngine::Object;

class RecyclerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        prefab = New<GameObject>(Str("prefab"))->AddComponent<MethodProbe>();
        recycler = New<ObjectRecycler>();
    }
    Ref<MethodProbe> Copy() { return Cast<MethodProbe>(Object::Instantiate(prefab)); }

    Ref<MethodProbe> prefab;
    Ref<ObjectRecycler> recycler;
};

TEST_F(RecyclerTest, AFullPoolDestroysTheReturnedInstance)
{
    Ref<MethodProbe> copies[] = {Copy(), Copy(), Copy()};
    for (const Ref<MethodProbe>& copy : copies)
        recycler->Return(prefab, copy, 2);
    Frame();
    EXPECT_TRUE(Object::OperatorBool(copies[0]));
    EXPECT_TRUE(Object::OperatorBool(copies[1]));
    EXPECT_FALSE(Object::OperatorBool(copies[2]));
    EXPECT_FALSE(copies[0]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(recycler->Take(prefab).Get(), copies[1].Get());
    EXPECT_TRUE(copies[1]->get_gameObject()->get_activeSelf());
}

TEST_F(RecyclerTest, AnInstanceDestroyedWhilePooledIsSkipped)
{
    Ref<MethodProbe> pooled = Copy();
    recycler->Return(prefab, pooled, 4);
    Object::DestroyImmediate(pooled->get_gameObject());
    Ref<MethodProbe> taken = recycler->Take(prefab);
    EXPECT_TRUE(Object::OperatorBool(taken));
    EXPECT_NE(taken.Get(), pooled.Get());
}

TEST_F(RecyclerTest, PrefilledClonesComeOutNewestFirstAndActive)
{
    Ref<GameObject> parent = New<GameObject>(Str("parent"));
    recycler->Prefill(prefab, 5, parent->get_transform());
    ASSERT_EQ(parent->get_transform()->get_childCount(), 5);
    for (int32_t i = 4; i >= 0; --i)
    {
        Ref<MethodProbe> taken = recycler->Take(prefab);
        EXPECT_EQ(taken->get_transform().Get(), parent->get_transform()->GetChild(i).Get()) << i;
        EXPECT_TRUE(taken->get_gameObject()->get_activeSelf());
    }
    EXPECT_FALSE(recycler->HasBin(prefab)) << "the last take removes the pool";
    Ref<MethodProbe> sixth = recycler->Take(prefab);
    EXPECT_NE(sixth->get_transform()->get_parent().Get(), parent->get_transform().Get()) << "a new instance";
}

TEST_F(RecyclerTest, AnInstanceReturnedTwiceIsHandedOutOnce)
{
    Ref<MethodProbe> copy = Copy();
    recycler->Return(prefab, copy, 4);
    recycler->Return(prefab, copy, 4);
    EXPECT_EQ(recycler->Take(prefab).Get(), copy.Get());
    EXPECT_NE(recycler->Take(prefab).Get(), copy.Get());

    Ref<KeyedRecycler> keyed = New<KeyedRecycler>(Ref<RecyclerFactory>());
    keyed->Return(3, 4, copy);
    keyed->Return(3, 4, copy);
    Ref<MethodProbe> made = Copy();
    Ref<RecyclerCreate> create = RecyclerCreate::FromLambda([made]() -> Ref<Object> { return made; });
    EXPECT_EQ(keyed->TakeOr(3, create).Get(), copy.Get());
    EXPECT_EQ(keyed->TakeOr(3, create).Get(), made.Get());
    EXPECT_EQ(keyed->Take(3).Get(), nullptr) << "no factory";
}
} // namespace CharacterTests
