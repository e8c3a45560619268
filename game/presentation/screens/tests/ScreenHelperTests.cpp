#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/framework/containers/KeyedItemTable.h"
#include "game/presentation/screens/SafeAreaInsets.h"
#include "game/world/actions/ScaleTween.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace RE = RederEngine;

void ExpectScale(const Ref<RE::Transform>& transform, float expected)
{
    const RE::Vector3 scale = transform->get_localScale();
    EXPECT_FLOAT_EQ(scale.x, expected);
    EXPECT_FLOAT_EQ(scale.y, expected);
    EXPECT_FLOAT_EQ(scale.z, expected);
}

TEST(ScaleTweenTest, HalfwayIsHalfwayAndTheEndIsTheTargetWhateverChangedMeanwhile)
{
    GameTests::ResetScene();
    Ref<RE::Transform> scaled = New<RE::GameObject>(Str("scaled"))->get_transform();
    Ref<ScaleTween> tween = New<ScaleTween>(scaled, 1.0f, RE::Vector3{2.0f, 2.0f, 2.0f});
    tween->Start();
    EXPECT_FLOAT_EQ(tween->StartScale().x, 1.0f);
    tween->Update(0.5f);
    ExpectScale(scaled, 1.5f);
    scaled->set_localScale(RE::Vector3{7.0f, 7.0f, 7.0f});
    tween->Update(0.5f);
    ExpectScale(scaled, 2.0f);
    EXPECT_TRUE(tween->get_IsDone());
}

TEST(ScaleTweenTest, ADestroyedTargetStopsTheTween)
{
    GameTests::ResetScene();
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("scaled"));
    Ref<RE::Transform> scaled = owner->get_transform();
    Ref<ScaleTween> tween = New<ScaleTween>(scaled, 1.0f, RE::Vector3{2.0f, 2.0f, 2.0f});
    tween->Start();
    EXPECT_FALSE(tween->get_IsDone());
    RE::Object::DestroyImmediate(owner);
    tween->Update(0.5f);
    EXPECT_TRUE(tween->get_IsDone()) << "stopped instead of scaling";
    Ref<ScaleTween> late = New<ScaleTween>(scaled, 1.0f, RE::Vector3{2.0f, 2.0f, 2.0f});
    late->Start();
    EXPECT_TRUE(late->get_IsStopped()) << "never started on a gone target";
}

Ref<KeyedItem> Item(const char* key)
{
    Ref<KeyedItem> item = New<KeyedItem>();
    item->key = Str(key);
    return item;
}

TEST(KeyedItemTableTest, IndexesItemsByKeyAndRefusesRepeatsAndNulls)
{
    GameTests::ResetScene();
    Ref<KeyedItemTable> table = Cast<KeyedItemTable>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<KeyedItemTable>()));
    table->BuildIndex();
    EXPECT_EQ(table->index->get_Count(), 0) << "an empty array, an empty index";

    Ref<System::Array<KeyedItem>> items = System::Array<KeyedItem>::New(2);
    (*items)[0] = Item("a");
    (*items)[1] = Item("b");
    table->set_Items(items);
    table->BuildIndex();
    Ref<KeyedItem> found;
    ASSERT_TRUE(table->TryGet(Str("b"), found));
    EXPECT_EQ(found.Get(), (*items)[1].Get());

    (*items)[1] = Item("a");
    EXPECT_THROW(table->BuildIndex(), ThrownException);
    (*items)[1] = nullptr;
    EXPECT_THROW(table->BuildIndex(), ThrownException);
}

TEST(SafeAreaInsetsTest, WithoutCutOutsEveryInsetIsZeroAndScalingIsPerAxis)
{
    const SafeAreaInsets none = SafeAreaInsets::Current();
    EXPECT_EQ(none.left, 0.0f);
    EXPECT_EQ(none.top, 0.0f);
    EXPECT_EQ(none.right, 0.0f);
    EXPECT_EQ(none.bottom, 0.0f);
    EXPECT_EQ(SafeAreaInsets::CurrentPixels().left, 0.0f);

    const SafeAreaInsets notch{0.1f, -0.05f, -0.1f, 0.02f};
    const SafeAreaInsets pixels = notch * RE::Vector2{2000.0f, 1000.0f};
    EXPECT_FLOAT_EQ(pixels.left, 200.0f);
    EXPECT_FLOAT_EQ(pixels.top, -50.0f);
    EXPECT_FLOAT_EQ(pixels.right, -200.0f);
    EXPECT_FLOAT_EQ(pixels.bottom, 20.0f);
    EXPECT_FLOAT_EQ(notch.Scaled(RE::Rect{5.0f, 5.0f, 100.0f, 50.0f}).bottom, 1.0f);
}
} // namespace

#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "game/services/platform/DpiCanvasScaler.h"
#include "game/presentation/screens/GraphicAlphaGroup.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "packages/ui-toolkit/core/Image.h"

namespace
{
class ScreenScalingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallUiDouble();
        GameTests::InstallScreenDouble();
        GameTests::ResetScreenDouble();
        GameTests::SetScreenDpi(0.0f);
    }
};

TEST_F(ScreenScalingTest, TheCanvasScaleFollowsTheDensityAndRefreshesOnlyOnChanges)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("canvas"));
    owner->AddComponent<RE::Canvas>();
    Ref<DpiCanvasScaler> scaler = owner->AddComponent<DpiCanvasScaler>();
    scaler->OnEnable();
    scaler->set_Scale(0.0055f);
    EXPECT_NEAR(GameTests::Video().scaleFactor, 0.528f, 1e-5f) << "0 dpi falls back to 96";
    GameTests::SetScreenDpi(326.0f);
    scaler->set_Scale(0.0055f * (1.0f + 1e-8f));
    EXPECT_NEAR(GameTests::Video().scaleFactor, 0.528f, 1e-5f) << "a nearly equal scale refreshes nothing";
    scaler->Update();
    EXPECT_NEAR(GameTests::Video().scaleFactor, 1.793f, 1e-3f) << "the first frame refreshes";
    GameTests::SetScreenDpi(100.0f);
    scaler->Update();
    EXPECT_NEAR(GameTests::Video().scaleFactor, 1.793f, 1e-3f) << "the same screen size";
    std::swap(GameTests::Scene().screenWidth, GameTests::Scene().screenHeight);
    scaler->Update();
    EXPECT_NEAR(GameTests::Video().scaleFactor, 0.55f, 1e-5f) << "a rotated screen refreshes once";
}

TEST_F(ScreenScalingTest, ParentFitScalesUniformly)
{
    struct Case
    {
        int32_t mode;
        float expected;
    };
    for (const Case& c : {Case{0, 2.0f}, Case{1, 2.0f}, Case{2, 5.0f}, Case{3, 2.0f}, Case{4, 5.0f}})
    {
        Ref<RE::GameObject> parent = New<RE::GameObject>(Str("parent"));
        GameTests::SetRect(parent->AddComponent<RE::RectTransform>(), 0.0f, 0.0f, 200.0f, 500.0f);
        Ref<RE::GameObject> child = New<RE::GameObject>(Str("child"));
        GameTests::SetRect(child->AddComponent<RE::RectTransform>(), 0.0f, 0.0f, 100.0f, 100.0f);
        child->get_transform()->SetParent(parent->get_transform(), false);
        child->get_transform()->set_localScale(RE::Vector3{2.0f, 3.0f, 1.0f});
        Ref<ParentFitScaler> fit = child->AddComponent<ParentFitScaler>();
        fit->fitMode = c.mode;
        fit->Refresh();
        ExpectScale(child->get_transform(), c.expected);
    }
}

TEST_F(ScreenScalingTest, AnAlphaGroupFadesItsItemsTogether)
{
    Ref<GraphicAlphaGroup> group = New<RE::GameObject>(Str("group"))->AddComponent<GraphicAlphaGroup>();
    group->items = New<System::Collections::Generic::List<RE::UI::Graphic>>();
    EXPECT_THROW(group->get_Alpha(), ThrownException) << "an empty group has no alpha";
    for (int i = 0; i < 2; ++i)
    {
        Ref<RE::GameObject> item = New<RE::GameObject>(Str("item"));
        item->AddComponent<RE::RectTransform>();
        Ref<RE::UI::Image> image = item->AddComponent<RE::UI::Image>();
        image->SetColor(RE::Color{0.25f, 0.5f, 0.75f, 1.0f});
        group->items->Add(image);
    }
    EXPECT_TRUE(group->get_Flag());
    group->set_Alpha(0.0f);
    EXPECT_EQ((*group->items)[1]->GetColor().a, 0.0f);
    group->set_Alpha(1.0f);
    const RE::Color restored = (*group->items)[1]->GetColor();
    EXPECT_EQ(restored.r, 0.25f);
    EXPECT_EQ(restored.b, 0.75f);
    EXPECT_EQ(group->get_Alpha(), 1.0f);
}
} // namespace
