#include <gtest/gtest.h>
#include <bit>
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/core/RectTransform.h"
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/utils/PersistentSpawner.h"
#include "game/framework/utils/SpriteNameRecorder.h"
#include "api/core/Renderer.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "packages/ui-toolkit/core/Image.h"

namespace
{
using RederEngine::GameObject;
using RederEngine::Transform;
using StringList = System::Collections::Generic::List<System::String>;

Ref<StringList> UtilsTestLetters(const char* letters)
{
    Ref<StringList> list = New<StringList>();
    for (const char* c = letters; *c; ++c)
        list->Add(Str(std::string(1, *c).c_str()));
    return list;
}

std::string UtilsTestJoined(const Ref<StringList>& list)
{
    std::string text;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        text += (*list)[i]->ToUtf8();
    return text;
}

Ref<Transform> UtilsTestChild(const Ref<Transform>& parent, const char* name)
{
    Ref<Transform> child = New<GameObject>(Str(name))->get_transform();
    child->SetParent(parent, false);
    return child;
}

class GameUtilsTest : public testing::Test
{
protected:
    void SetUp() override { GameTests::ResetScene(); }
};

TEST_F(GameUtilsTest, SelfAndDescendantsWalksParentsFirstAndRestarts)
{
    Ref<Transform> root = New<GameObject>(Str("root"))->get_transform();
    Ref<Transform> a = UtilsTestChild(root, "A");
    UtilsTestChild(a, "A1");
    UtilsTestChild(root, "B");
    Ref<TransformTree> tree = GameUtils::SelfAndDescendants(root);
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<std::string> names;
        for (Ref<TransformTreeEnumerator> walk = tree->GetEnumerator(); walk->MoveNext();)
            names.push_back(Cast<Transform>(walk->get_Current())->get_name()->ToUtf8());
        EXPECT_EQ(names, (std::vector<std::string>{"root", "A", "A1", "B"}));
    }
}

TEST_F(GameUtilsTest, ContactsComeInOneSharedArrayOfTwenty)
{
    Ref<RederEngine::Collision2D> collision = New<RederEngine::Collision2D>();
    collision->m_ContactCount = 25;
    collision->m_ReusedContacts = System::Array<RederEngine::ContactPoint2D>::New(25);
    (*collision->m_ReusedContacts)[19].point = {19.0f, 0.0f};
    Ref<System::Array<RederEngine::ContactPoint2D>> first, second;
    EXPECT_EQ(GameUtils::GetContacts(collision, first), 20);
    EXPECT_EQ(GameUtils::GetContacts(collision, second), 20);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ((*first)[19].point.x, 19.0f);
    EXPECT_THROW(GameUtils::GetContacts(nullptr, first), ThrownException);
}

TEST_F(GameUtilsTest, AnglesAndMatrices)
{
    Ref<Transform> t = New<GameObject>(Str("t"))->get_transform();
    GameUtils::SetLocalAngleZ(t, 1.0f);
    EXPECT_FLOAT_EQ(GameUtils::GetAngleZ(t), 1.0f);

    // A quarter turn about z, moved by (5, 6).
    RederEngine::Matrix4x4 m{};
    m.e01 = -1.0f, m.e10 = 1.0f, m.e22 = 1.0f, m.e33 = 1.0f;
    m = GameUtils::SetMatrixPosition(m, {5.0f, 6.0f, 7.0f});
    const RederEngine::Vector2 value = GameUtils::TransformPoint2D(m, 2.0f, 3.0f);
    RederEngine::Vector2 inPlace{2.0f, 3.0f};
    GameUtils::TransformPoint2D(m, inPlace);
    EXPECT_EQ(value.x, 2.0f);
    EXPECT_EQ(value.y, 8.0f);
    EXPECT_EQ(inPlace.x, value.x);
    EXPECT_EQ(inPlace.y, value.y);

    RederEngine::Matrix4x4 b = m;
    GameUtils::MultiplyRotation(m, b);
    EXPECT_EQ(b.e00, -1.0f) << "two quarter turns";
    EXPECT_EQ(b.e11, -1.0f);
    EXPECT_EQ(b.e03, 5.0f) << "the translation stays";
}

TEST_F(GameUtilsTest, DestroyChildrenAndItemOrDefault)
{
    Ref<Transform> root = New<GameObject>(Str("root"))->get_transform();
    UtilsTestChild(root, "x");
    UtilsTestChild(root, "y");
    GameUtils::DestroyChildren(root);
    EXPECT_EQ(GameTests::DestroyedNames(), (std::vector<std::string>{"x", "y"}));

    Ref<StringList> list = UtilsTestLetters("ab");
    EXPECT_EQ(GameUtils::ItemOrDefault(list, 2).Get(), nullptr);
    EXPECT_EQ(GameUtils::ItemOrDefault(list, -1).Get(), nullptr);
    EXPECT_EQ(GameUtils::ItemOrDefault<System::String>(nullptr, 0).Get(), nullptr);
    EXPECT_EQ(GameUtils::ItemOrDefault(list, 1)->ToUtf8(), "b");
}

TEST_F(GameUtilsTest, RotateMovesEachItemAmountPlacesOn)
{
    const struct
    {
        const char* items;
        int32_t amount;
        const char* expected;
    } cases[] = {{"abcd", 2, "cdab"}, {"abcd", 6, "cdab"}, {"abcde", 2, "deabc"}, {"abcdef", 4, "cdefab"},
                 {"abc", 0, "abc"},   {"", 3, ""},         {"abcd", -1, "bcda"}};
    for (const auto& c : cases)
    {
        Ref<StringList> list = UtilsTestLetters(c.items);
        CollectionUtil::Rotate(list, c.amount);
        EXPECT_EQ(UtilsTestJoined(list), c.expected) << c.items << " by " << c.amount;
    }
}

TEST_F(GameUtilsTest, ListAndArrayHelpers)
{
    Ref<StringList> list = UtilsTestLetters("abc");
    CollectionUtil::RemoveAtUnordered(list, 0);
    EXPECT_EQ(UtilsTestJoined(list), "cb");
    CollectionUtil::RemoveAtUnordered(list, 1);
    EXPECT_EQ(UtilsTestJoined(list), "c");

    Ref<System::Array<int32_t>> array = CollectionUtil::ArrayAppend<int32_t>(nullptr, 1);
    array = CollectionUtil::ArrayInsertAt<int32_t>(array, 0, 0);
    ASSERT_EQ(array->get_Length(), 2);
    EXPECT_EQ((*array)[0], 0);
    EXPECT_THROW(CollectionUtil::ArrayInsertAt<int32_t>(array, 3, 9), ThrownException);
    EXPECT_EQ(CollectionUtil::ArrayRemoveAt<int32_t>(array, 0)->get_Length(), 1);
    EXPECT_EQ(CollectionUtil::ArrayResize<int32_t>(array, 2).Get(), array.Get());
    EXPECT_EQ(CollectionUtil::ArrayResize<int32_t>(array, 0).Get(), nullptr);
    Ref<System::Array<int32_t>> grown = CollectionUtil::ArrayResize<int32_t>(array, 4, [](int32_t i) { return i * 10; });
    EXPECT_EQ((*grown)[1], 1);
    EXPECT_EQ((*grown)[3], 30);
    EXPECT_EQ(CollectionUtil::LengthOrZero(nullptr), 0);
}
} // namespace

namespace
{
TEST_F(GameUtilsTest, PersistentObjectsAreMadeOncePerProcessAndRemadeWhenDestroyed)
{
    StaticsOf<PersistentSpawner>().spawned = nullptr;
    Ref<GameObject> prefab = New<GameObject>(Str("overlay"));
    Ref<PersistentPrefab> entry = New<PersistentPrefab>();
    entry->prefab = prefab;
    auto spawnerInScene = [&] {
        Ref<PersistentSpawner> spawner = New<GameObject>(Str("spawner"))->AddComponent<PersistentSpawner>();
        spawner->prefabs = System::Array<PersistentPrefab>::New(1);
        (*spawner->prefabs)[0] = entry;
        spawner->Awake();
    };
    spawnerInScene();
    Ref<RederEngine::Object> first = (*StaticsOf<PersistentSpawner>().spawned)[0];
    ASSERT_TRUE(static_cast<bool>(first));
    spawnerInScene();
    EXPECT_EQ((*StaticsOf<PersistentSpawner>().spawned)[0].Get(), first.Get());
    RederEngine::Object::Destroy(first);
    spawnerInScene();
    EXPECT_NE((*StaticsOf<PersistentSpawner>().spawned)[0].Get(), first.Get());
    EXPECT_TRUE(static_cast<bool>((*StaticsOf<PersistentSpawner>().spawned)[0]));
}
} // namespace

namespace
{
// Gizmo lines and legacy clip starts, as the engine receives them.
struct UtilsDrawn
{
    std::vector<std::pair<RederEngine::Vector3, RederEngine::Vector3>> lines;
    std::string faded;
    float fade = 0.0f;
};
UtilsDrawn& Drawn()
{
    static UtilsDrawn drawn;
    return drawn;
}

class GameUtilsEngineTest : public GameUtilsTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTests::InstallUiDouble();
        // Entered once: the call sites keep what they first resolve.
        EnterInternalCallOf<icall::Gizmos_DrawLine_Injected>([](const icall::Vector3ABI* from, const icall::Vector3ABI* to) {
            Drawn().lines.emplace_back(std::bit_cast<RederEngine::Vector3>(*from), std::bit_cast<RederEngine::Vector3>(*to));
        });
        EnterInternalCallOf<icall::Animation_CrossFade>([](System::Object*, ManagedStringRef name, float fade, int32_t) {
            Drawn().faded = name.ToCoreString().c_str();
            Drawn().fade = fade;
        });
    }
    void SetUp() override
    {
        GameUtilsTest::SetUp();
        GameTests::ResetUiDouble();
        Drawn() = UtilsDrawn{};
    }
};

TEST_F(GameUtilsEngineTest, ATrajectoryIsDrawnBetweenItsSamplesBeforeTheDuration)
{
    GameUtils::DrawTrajectory({1.0f, 2.0f, 0.0f}, {2.0f, 4.0f, 0.0f}, {0.0f, -8.0f, 0.0f}, 0.5f, 2.0f);
    // Samples at 0.5, 1 and 1.5 s: y = 2 + 4t - 4t^2.
    ASSERT_EQ(Drawn().lines.size(), 2u);
    EXPECT_FLOAT_EQ(Drawn().lines[0].first.x, 2.0f);
    EXPECT_FLOAT_EQ(Drawn().lines[0].first.y, 3.0f);
    EXPECT_FLOAT_EQ(Drawn().lines[0].second.y, 2.0f);
    EXPECT_FLOAT_EQ(Drawn().lines[1].first.x, Drawn().lines[0].second.x);
    EXPECT_FLOAT_EQ(Drawn().lines[1].second.x, 4.0f);
    EXPECT_FLOAT_EQ(Drawn().lines[1].second.y, -1.0f);

    Drawn().lines.clear();
    GameUtils::DrawTrajectory({}, {1.0f, 0.0f, 0.0f}, {}, 0.5f, 0.5f);
    GameUtils::DrawTrajectory({}, {1.0f, 0.0f, 0.0f}, {}, 0.0f, 2.0f);
    EXPECT_TRUE(Drawn().lines.empty()) << "no second sample; a step that does not advance draws nothing";
}

TEST_F(GameUtilsEngineTest, ClipsAnswerTheStateTheyPlayOrFadeTo)
{
    Ref<RederEngine::Animation> animation = New<GameObject>(Str("door"))->AddComponent<RederEngine::Animation>();
    Ref<RederEngine::AnimationState> state = GameUtils::PlayAnimation(animation, Str("open"));
    ASSERT_TRUE(state);
    EXPECT_EQ(GameTests::Clip().played, "open");
    EXPECT_EQ(GameUtils::CrossFadeAnimation(animation, Str("close"), 0.4f).Get(), state.Get());
    EXPECT_EQ(Drawn().faded, "close");
    EXPECT_FLOAT_EQ(Drawn().fade, 0.4f);
    EXPECT_THROW(GameUtils::PlayAnimation(nullptr, Str("open")), ThrownException);
}

TEST_F(GameUtilsEngineTest, AGraphicKeepsItsColourUnderANewAlpha)
{
    Ref<GameObject> owner = New<GameObject>(Str("icon"));
    owner->AddComponent<RederEngine::RectTransform>();
    Ref<RederEngine::UI::Image> image = owner->AddComponent<RederEngine::UI::Image>();
    image->SetColor({0.25f, 0.5f, 0.75f, 1.0f});
    GameUtils::SetAlpha(image, 0.3f);
    const RederEngine::Color colour = image->GetColor();
    EXPECT_FLOAT_EQ(colour.r, 0.25f);
    EXPECT_FLOAT_EQ(colour.b, 0.75f);
    EXPECT_FLOAT_EQ(colour.a, 0.3f);
    EXPECT_THROW(GameUtils::SetAlpha(nullptr, 0.5f), ThrownException);
}
} // namespace

namespace
{
TEST_F(GameUtilsTest, TheSpriteNameIsKeptAtStartWhenTheObjectShowsOne)
{
    // The renderer answers the sprite the test gives it.
    static System::Object* shown = nullptr;
    EnterInternalCallOf<icall::SpriteRenderer_get_sprite>([](System::Object*) { return shown; });
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    crate->AddComponent<RederEngine::SpriteRenderer>();
    Ref<RederEngine::Sprite> sprite = New<RederEngine::Sprite>();
    GameTests::BindToScene(sprite);
    sprite->set_name(Str("crate_open"));
    shown = sprite.Get();
    Ref<SpriteNameRecorder> recorder = crate->AddComponent<SpriteNameRecorder>();
    recorder->Start();
    ASSERT_TRUE(recorder->spriteName.Get() != nullptr);
    EXPECT_EQ(recorder->spriteName->ToUtf8(), "crate_open");

    // A renderer without a sprite, or no renderer at all: nothing is recorded.
    shown = nullptr;
    Ref<GameObject> empty = New<GameObject>(Str("empty"));
    empty->AddComponent<RederEngine::SpriteRenderer>();
    Ref<SpriteNameRecorder> unset = empty->AddComponent<SpriteNameRecorder>();
    unset->Start();
    EXPECT_EQ(unset->spriteName.Get(), nullptr);
    Ref<SpriteNameRecorder> bare = New<GameObject>(Str("bare"))->AddComponent<SpriteNameRecorder>();
    bare->Start();
    EXPECT_EQ(bare->spriteName.Get(), nullptr);
}
} // namespace
