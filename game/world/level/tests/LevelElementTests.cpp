#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/containers/BoundedKeySet.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/framework/containers/InstancePool.h"
#include "game/framework/containers/ReverseComparer.h"
#include "game/framework/containers/SiblingOrderComparer.h"
#include "game/world/level/JointElement.h"
#include "game/world/logic/StringListElement.h"
#include "game/world/level/PieceBuilder.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

class LevelElementTest : public testing::Test
{
protected:
    void SetUp() override { GameTests::ResetScene(); }

    // A string list "i0".."i4" whose outputs 0..4 and 100 go to the probe's inputs of the same id.
    Ref<StringListElement> MakeWiredList(bool singleOutput)
    {
        Ref<StringListElement> list = New<GameObject>(Str("list"))->AddComponent<StringListElement>();
        list->singleOutput = singleOutput;
        list->items = System::Array<System::String>::New(5);
        for (int32_t i = 0; i < 5; ++i)
            (*list->items)[i] = Str(("i" + std::to_string(i)).c_str());
        probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::InputProbe>();
        for (int32_t output : {0, 1, 2, 3, 4, 100})
            list->Connect(output, probe, output);
        return list;
    }

    Ref<GameTests::InputProbe> probe;
};

TEST_F(LevelElementTest, ListItemsLeaveOnTheirOwnOutputOrOnOneHundred)
{
    Ref<StringListElement> list = MakeWiredList(false);
    list->OnInput(2, nullptr);
    list->OnInput(100, Box(2.5f));
    list->OnInput(100, Box(3.5f));
    EXPECT_EQ(probe->TakeInputs(), (std::vector<std::string>{"2:i2", "2:i2", "4:i4"}));
    EXPECT_THROW(list->OnInput(100, Box(5.0f)), ThrownException);
    EXPECT_THROW(list->OnInput(100, Box(2)), ThrownException) << "not a boxed float";

    Ref<StringListElement> single = MakeWiredList(true);
    single->OnInput(0, nullptr);
    single->OnInput(4, nullptr);
    EXPECT_EQ(probe->TakeInputs(), (std::vector<std::string>{"100:i0", "100:i4"}));
}

TEST_F(LevelElementTest, ValueListsBoxTheirItems)
{
    Ref<FloatListElement> list = New<GameObject>(Str("floats"))->AddComponent<FloatListElement>();
    list->items = System::Array<float>::New(2);
    (*list->items)[1] = 0.5f;
    probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::InputProbe>();
    list->Connect(1, probe, 7);
    list->FireItem(1);
    EXPECT_EQ(probe->TakeInputs(), (std::vector<std::string>{"7:0.5"}));
    EXPECT_EQ(FloatListElement::get_ItemType()->get_Name()->ToUtf8(), "Single");
}

TEST_F(LevelElementTest, AJointWithoutConnectedElementJoinsTheWorldBody)
{
    Ref<ObjectOperationsElement> target = New<GameObject>(Str("crate"))->AddComponent<ObjectOperationsElement>();
    target->body = target->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    Ref<LevelRuntime> level = New<GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    level->worldAnchorBody = level->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();

    Ref<JointElement<RederEngine::HingeJoint2D>> element = target->get_gameObject()->AddComponent<JointElement<RederEngine::HingeJoint2D>>();
    element->body = target;
    element->anchor = {0.5f, -1.0f};
    element->connectedAnchor = {12.0f, 3.0f};
    element->CreateJoint(level);

    Ref<RederEngine::HingeJoint2D> joint = element->joint;
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->get_gameObject().Get(), target->get_gameObject().Get());
    EXPECT_EQ(joint->get_connectedBody().Get(), level->worldAnchorBody.Get());
    EXPECT_EQ(joint->get_connectedAnchor().x, 12.0f);
    EXPECT_EQ(joint->get_connectedAnchor().y, 3.0f);
    EXPECT_EQ(joint->get_anchor().x, 0.5f) << "the element sits on its body: no conversion";

    Ref<ObjectOperationsElement> other = New<GameObject>(Str("other"))->AddComponent<ObjectOperationsElement>();
    other->body = other->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    element->connected = other;
    element->CreateJoint(level);
    EXPECT_EQ(element->joint->get_connectedBody().Get(), other->body.Get());

    Ref<ObjectOperationsElement> bodiless = New<GameObject>(Str("bodiless"))->AddComponent<ObjectOperationsElement>();
    element->body = bodiless;
    EXPECT_THROW(element->CreateJoint(level), ThrownException);
}

TEST_F(LevelElementTest, InstancePoolHandsOutThePrototypeThenCopiesAndStartsOverAfterReset)
{
    Ref<GameObject> holder = New<GameObject>(Str("holder"));
    Ref<GameObject> prototypeObject = New<GameObject>(Str("spark"));
    prototypeObject->get_transform()->SetParent(holder->get_transform(), false);
    Ref<GameTests::InputProbe> prototype = prototypeObject->AddComponent<GameTests::InputProbe>();
    Ref<InstancePool<GameTests::InputProbe>> pool = New<InstancePool<GameTests::InputProbe>>(prototype);
    EXPECT_FALSE(prototypeObject->get_activeSelf());

    Ref<GameTests::InputProbe> first = pool->Next();
    Ref<GameTests::InputProbe> second = pool->Next();
    Ref<GameTests::InputProbe> third = pool->Next();
    EXPECT_EQ(first.Get(), prototype.Get());
    EXPECT_TRUE(prototypeObject->get_activeSelf());
    EXPECT_NE(second.Get(), prototype.Get());
    EXPECT_NE(third.Get(), second.Get());
    EXPECT_EQ(third->get_transform()->get_parent().Get(), holder->get_transform().Get());
    EXPECT_TRUE(third->get_gameObject()->get_activeSelf());

    pool->Reset();
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_EQ(pool->Next().Get(), prototype.Get());
    EXPECT_EQ(pool->Next().Get(), second.Get());
}

TEST_F(LevelElementTest, BoundedKeySetEvictsTheOldestKey)
{
    std::vector<std::string> evicted;
    Ref<BoundedKeySet<System::String>> keys =
        New<BoundedKeySet<System::String>>(2, System::ActionOf<System::String>::FromLambda([&evicted](Ref<System::String> key) { evicted.push_back(key->ToUtf8()); }));
    keys->Add(Str("a"));
    keys->Add(Str("b"));
    EXPECT_TRUE(evicted.empty());
    keys->Add(Str("c"));
    EXPECT_EQ(evicted, (std::vector<std::string>{"a"}));
    EXPECT_EQ(keys->get_Count(), 2);
    EXPECT_THROW(keys->Add(Str("c")), ThrownException);
    EXPECT_EQ(evicted.size(), 1u) << "a refused key evicts nothing";
    EXPECT_EQ(keys->TakeNewest()->ToUtf8(), "c");
    EXPECT_TRUE(keys->Remove(Str("b")));
    EXPECT_FALSE(keys->Remove(Str("a")));
    EXPECT_THROW(keys->TakeNewest(), ThrownException);
}

TEST_F(LevelElementTest, AJointElementsPositionIsItsAnchorInTheTargetsSpace)
{
    Ref<ObjectOperationsElement> target = New<GameObject>(Str("crate"))->AddComponent<ObjectOperationsElement>();
    target->get_transform()->set_position({10.0f, 5.0f, 3.0f});
    Ref<JointElement<RederEngine::HingeJoint2D>> element = New<GameObject>(Str("joint"))->AddComponent<JointElement<RederEngine::HingeJoint2D>>();
    element->get_transform()->set_position({-4.0f, 0.0f, 0.0f});

    element->body = target;
    element->set_Position({11.0f, 7.0f, 9.0f});
    EXPECT_EQ(element->anchor.x, 1.0f);
    EXPECT_EQ(element->anchor.y, 2.0f);
    const RederEngine::Vector3 world = element->get_Position();
    EXPECT_EQ(world.x, 11.0f);
    EXPECT_EQ(world.y, 7.0f);
    EXPECT_EQ(world.z, 0.0f);

    element->body = nullptr;
    EXPECT_EQ(element->get_Position().x, -3.0f) << "without a body element the element's own space";
}

TEST_F(LevelElementTest, PieceBuildersHandOverTheirListAndWalkItTyped)
{
    Ref<PieceBuilder> builder = New<GameObject>(Str("grid"))->AddComponent<PieceBuilder>();
    EXPECT_FALSE(builder->PiecesOf<GameObject>()->MoveNext()) << "no list yet";
    builder->pieces = New<System::Collections::Generic::List<System::Object>>();
    Ref<GameObject> piece = New<GameObject>(Str("piece"));
    builder->pieces->Add(piece);
    builder->pieces->Add(nullptr);
    builder->pieces->Add(Str("not a piece"));
    Ref<System::String> argument = Str("layout");
    builder->BuildWith(argument);
    EXPECT_EQ(builder->buildCount, 1);
    EXPECT_EQ(builder->lastArgument.Get(), static_cast<System::Object*>(argument.Get()));

    Ref<System::Collections::IEnumerator> walk = builder->PiecesOf<GameObject>();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current().Get(), static_cast<System::Object*>(piece.Get()));
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current().Get(), nullptr);
    EXPECT_THROW(walk->MoveNext(), ThrownException) << "a text is not a GameObject";
    EXPECT_THROW(builder->PiecesOf<GameObject>()->Reset(), ThrownException);

    Ref<DecorationPieceBuilder> decorations = New<GameObject>(Str("decor"))->AddComponent<DecorationPieceBuilder>();
    decorations->Rebuild(argument);
    ASSERT_TRUE(decorations->pieces) << "a builder without a list gets an empty one";
    decorations->pieces->Add(piece);
    decorations->Rebuild(argument);
    EXPECT_EQ(decorations->pieces->get_Count(), 0);
    EXPECT_FALSE(piece) << "the old piece is destroyed before the build";
    EXPECT_EQ(decorations->buildCount, 2);
}

TEST_F(LevelElementTest, ComparersOrderPairsByValueDescendingAndComponentsBySiblingIndex)
{
    using Pair = System::Collections::Generic::KeyValuePair<System::String, float>;
    Ref<ReverseComparer<float>> byValue = New<ReverseComparer<float>>(nullptr);
    std::vector<Pair> pairs{{Str("a"), 1.0f}, {Str("b"), 3.0f}, {Str("c"), 2.0f}};
    std::sort(pairs.begin(), pairs.end(), [&](const Pair& x, const Pair& y) { return byValue->Compare(x, y) < 0; });
    EXPECT_EQ(pairs[0].key->ToUtf8() + pairs[1].key->ToUtf8() + pairs[2].key->ToUtf8(), "bca");

    Ref<GameObject> parent = New<GameObject>(Str("parent"));
    Ref<System::Collections::Generic::List<RederEngine::Component>> children = New<System::Collections::Generic::List<RederEngine::Component>>();
    for (const char* name : {"first", "second", "third"})
    {
        Ref<GameObject> child = New<GameObject>(Str(name));
        child->get_transform()->SetParent(parent->get_transform(), false);
        children->Insert(0, child->get_transform());
    }
    children->Sort(New<SiblingOrderComparer>());
    EXPECT_EQ((*children)[0]->get_gameObject()->get_name()->ToUtf8(), "first");
    EXPECT_EQ((*children)[2]->get_gameObject()->get_name()->ToUtf8(), "third");
}
} // namespace
