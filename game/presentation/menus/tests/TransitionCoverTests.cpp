// The transition's cover graphic: built once, across the screen above every canvas, shown only
// while the overlay shows; the busy overlay's cover under it.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/menus/TransitionCover.h"
#include "game/presentation/panels/BusyIndicator.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class TransitionCoverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
    }
    void TearDown() override { m_World.Close(); }
    ToolkitTesting::ToolkitWorld m_World;
};

TEST_F(TransitionCoverTest, ItBuildsOnceAcrossTheScreenAboveEveryCanvas)
{
    Ref<TransitionCover> cover = New<RE::GameObject>(Str("Cover"))->AddComponent<TransitionCover>();
    EXPECT_FALSE(cover->get_IsBuilt());
    cover->EnsureBuilt();
    ASSERT_TRUE(cover->get_IsBuilt());
    Ref<RE::UI::Image> image = cover->image;
    cover->EnsureBuilt();
    EXPECT_EQ(cover->image.Get(), image.Get()) << "built once";
    EXPECT_EQ(cover->get_transform()->get_childCount(), 1);

    Ref<RE::Canvas> canvas = cover->get_gameObject()->GetComponent<RE::Canvas>();
    ASSERT_TRUE(RE::Object::OperatorBool(canvas));
    EXPECT_EQ(canvas->get_renderMode(), RE::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->get_sortingOrder(), TransitionCover::kSortingOrder);
    Ref<RE::RectTransform> rect = image->get_gameObject()->GetComponent<RE::RectTransform>();
    EXPECT_EQ(rect->get_anchorMin().x, 0.0f);
    EXPECT_EQ(rect->get_anchorMin().y, 0.0f);
    EXPECT_EQ(rect->get_anchorMax().x, 1.0f);
    EXPECT_EQ(rect->get_anchorMax().y, 1.0f);
    EXPECT_EQ(image->GetColor().a, 1.0f);
    EXPECT_TRUE(image->IsRaycastable()) << "nothing under the cover takes a pointer";
}

TEST_F(TransitionCoverTest, TheBusyIndicatorIsOneHiddenDimCoverUnderTheTransitionsUntilShown)
{
    StaticsOf<BusyIndicator>() = {};
    Ref<BusyIndicator> busy = BusyIndicator::get_Instance();
    EXPECT_EQ(BusyIndicator::get_Instance().Get(), busy.Get()) << "one overlay";
    EXPECT_FALSE(busy->get_IsVisible());
    Ref<RE::Canvas> canvas = busy->get_gameObject()->GetComponent<RE::Canvas>();
    ASSERT_TRUE(RE::Object::OperatorBool(canvas));
    EXPECT_LT(canvas->get_sortingOrder(), TransitionCover::kSortingOrder) << "a transition covers it";
    ASSERT_TRUE(busy->cover->get_IsBuilt());
    EXPECT_FLOAT_EQ(busy->cover->image->GetColor().a, BusyIndicator::kDimAlpha);
    busy->SetVisible(true);
    EXPECT_TRUE(busy->get_IsVisible());
    busy->SetVisible(false);
    EXPECT_FALSE(busy->get_IsVisible());
    StaticsOf<BusyIndicator>() = {};
}

TEST_F(TransitionCoverTest, TheTransitionBuildsItsCoverAtWakeUpAndShowsItOnlyWhileBusy)
{
    StaticsOf<ScreenTransition>() = {};
    Ref<ScreenTransition> transition = New<RE::GameObject>(Str("Transition"))->AddComponent<ScreenTransition>();
    Ref<TransitionCover> cover = New<RE::GameObject>(Str("Cover"))->AddComponent<TransitionCover>();
    transition->cover = cover;
    transition->Awake();
    EXPECT_TRUE(cover->get_IsBuilt());
    EXPECT_FALSE(cover->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(transition->Begin(nullptr));
    EXPECT_TRUE(cover->get_gameObject()->get_activeSelf());
    StaticsOf<ScreenTransition>() = {};
}
} // namespace
