#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/ComponentEventRelay.h"
#include "game/framework/utils/GenericHelpers.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using IntList = System::Collections::Generic::List<int32_t>;
using StringList = System::Collections::Generic::List<System::String>;

Ref<StringList> HelperTestWords(std::initializer_list<const char*> words)
{
    Ref<StringList> list = New<StringList>();
    for (const char* word : words)
        list->Add(Str(word));
    return list;
}

std::string HelperTestJoined(const Ref<StringList>& list)
{
    std::string text;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        text += (*list)[i]->ToUtf8();
    return text;
}

class GenericHelpersTest : public testing::Test
{
protected:
    void SetUp() override { GameTests::ResetScene(); }
    void TearDown() override { GameTests::SetRandomAnswer(0.0f); }
};

TEST_F(GenericHelpersTest, ResizeListGrowsAtTheEndOfTheRangeAndShrinksFromIt)
{
    int32_t made = 0;
    auto produce = [&made] { return Str(std::to_string(made++).c_str()); };
    Ref<StringList> list = HelperTestWords({"a", "b", "c"});
    GenericHelpers::ResizeList(5, list, produce, 0, -1);
    EXPECT_EQ(HelperTestJoined(list), "abc01");
    list = HelperTestWords({"a", "b", "c"});
    GenericHelpers::ResizeList(1, list, produce, 0, -1);
    EXPECT_EQ(HelperTestJoined(list), "a");
    // A range that starts at offset 1 and holds two items: growth goes in before the tail.
    list = HelperTestWords({"x", "a", "b", "y"});
    GenericHelpers::ResizeList(3, list, produce, 1, 2);
    EXPECT_EQ(HelperTestJoined(list), "xab2y");
}

TEST_F(GenericHelpersTest, PickWeightedWalksInOrderAndAZeroDrawPicksNothing)
{
    Ref<IntList> weights = New<IntList>();
    for (int32_t w : {1, 1, 2})
        weights->Add(w);
    auto weight = [](int32_t item) { return static_cast<float>(item); };
    struct Case
    {
        float draw;
        int32_t index;
    };
    for (const Case& c : {Case{1.5f, 1}, Case{0.0f, -1}, Case{0.5f, 0}, Case{4.0f, 2}})
    {
        GameTests::SetRandomAnswer(c.draw);
        int32_t index = 99;
        GenericHelpers::PickWeighted(weights, weight, index);
        EXPECT_EQ(index, c.index) << "draw " << c.draw;
    }
}

TEST_F(GenericHelpersTest, ShuffleFoldAndFill)
{
    std::vector<int32_t> asked;
    // A scripted source: each draw answers its bound minus one, halved.
    auto source = [&asked](int32_t bound) {
        asked.push_back(bound);
        return (bound - 1) / 2;
    };
    Ref<StringList> one = HelperTestWords({"a"});
    GenericHelpers::Shuffle(one, source);
    EXPECT_EQ(HelperTestJoined(one), "a");
    EXPECT_TRUE(asked.empty()) << "a one-item list draws nothing";
    Ref<StringList> two = HelperTestWords({"a", "b"});
    GenericHelpers::Shuffle(two, source);
    EXPECT_EQ(HelperTestJoined(two), "ba") << "next(2) gave 0";
    Ref<StringList> four = HelperTestWords({"a", "b", "c", "d"});
    asked.clear();
    GenericHelpers::Shuffle(four, source);
    EXPECT_EQ(asked, (std::vector<int32_t>{4, 3, 2}));
    EXPECT_EQ(HelperTestJoined(four), "cadb") << "swaps 3<->1, 2<->1, 1<->0";

    const std::string folded = GenericHelpers::Fold(HelperTestWords({"a", "b", "c"}), [](Ref<System::String> item, std::string acc) { return acc + item->ToUtf8(); }, std::string(">"));
    EXPECT_EQ(folded, ">abc");

    using Row = System::Array<int32_t>;
    Ref<System::Array<Row>> grid = System::Array<Row>::New(2);
    (*grid)[0] = Row::New(3);
    (*grid)[1] = Row::New(3);
    GenericHelpers::Fill2D(grid, 7);
    EXPECT_EQ((*(*grid)[1])[2], 7);
    GenericHelpers::Fill2D(System::Array<Row>::New(0), 7);
}

TEST_F(GenericHelpersTest, EnsureComponentAddsOnceAndDestroyAllOfTypeRemovesEach)
{
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("owner"));
    Ref<ComponentEventRelay> host = owner->AddComponent<ComponentEventRelay>();
    Ref<ComponentEventRelay> field;
    GenericHelpers::EnsureComponent(host, field);
    EXPECT_EQ(field.Get(), host.Get()) << "the object's own component is taken";

    Ref<RederEngine::GameObject> bare = New<RederEngine::GameObject>(Str("bare"));
    Ref<ComponentEventRelay> added;
    GenericHelpers::EnsureComponent(bare, added);
    ASSERT_TRUE(added);
    Ref<ComponentEventRelay> kept = added;
    GenericHelpers::EnsureComponent(bare, added);
    EXPECT_EQ(added.Get(), kept.Get());
    EXPECT_EQ(bare->GetComponents<ComponentEventRelay>()->get_Length(), 1);

    bare->AddComponent<ComponentEventRelay>();
    GenericHelpers::DestroyAllOfType<ComponentEventRelay>(bare);
    EXPECT_EQ(bare->GetComponents<ComponentEventRelay>()->get_Length(), 0);
}
TEST_F(GenericHelpersTest, FirstOfQueryFindsTheFirstComponentOnTheSourceOrBelow)
{
    Ref<RederEngine::GameObject> root = New<RederEngine::GameObject>(Str("root"));
    EXPECT_EQ(GameUtils::FirstOfQuery<ComponentEventRelay>(root).Get(), nullptr) << "nothing found";
    EXPECT_EQ(GameUtils::FirstOfQuery<ComponentEventRelay>(nullptr).Get(), nullptr);
    Ref<RederEngine::GameObject> child = New<RederEngine::GameObject>(Str("child"));
    child->get_transform()->SetParent(root->get_transform(), false);
    Ref<ComponentEventRelay> below = child->AddComponent<ComponentEventRelay>();
    EXPECT_EQ(GameUtils::FirstOfQuery<ComponentEventRelay>(root).Get(), below.Get());
    Ref<ComponentEventRelay> own = root->AddComponent<ComponentEventRelay>();
    EXPECT_EQ(GameUtils::FirstOfQuery<ComponentEventRelay>(root).Get(), own.Get()) << "the source's own comes first";
}

} // namespace
