// The toolkit's core helpers: the rebuild scheduler's stages and refusals, the clip registry and
// rectangle helper, the lookup list, the pools and the tween records.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/ui/Canvas.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/ClipRegistry.h"
#include "packages/ui-toolkit/core/RecyclePool.h"
#include "packages/ui-toolkit/core/Tweens.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "packages/ui-toolkit/tests/ToolkitTestRuntime.h"

namespace UIToolkitTests
{
using namespace RederEngine::UI;
using RederEngine::Transform;

// What the test elements did, in order: "name:stage", "name:layout-done", "name:graphic-done".
inline std::vector<std::string> s_Log;

class Element final : public System::Object, public IRebuildElement
{
    REDER_CLASS(Element, System::Object);

    void Rebuild(RebuildStage stage) override
    {
        s_Log.push_back(Name() + ":" + std::to_string(int32_t(stage)));
        if (throws)
            ThrowNew<System::InvalidOperationException>(Str("rebuild failed"));
        if (queueGraphic.Get() != nullptr && (stage == RebuildStage::Layout || stage == RebuildStage::BeforeRender))
            graphicAccepted = UIRebuildScheduler::TryQueueGraphicRebuild(queueGraphic);
    }
    Ref<Transform> ElementTransform() override { return nullptr; }
    void OnLayoutRebuilt() override { s_Log.push_back(Name() + ":layout-done"); }
    void OnGraphicRebuilt() override { s_Log.push_back(Name() + ":graphic-done"); }
    bool HasBeenDestroyed() override { return destroyed; }
    std::string Name() const { return std::string(1, char('a' + id)); }

    int32_t id;
    bool destroyed;
    bool throws;
    bool graphicAccepted;
    Ref<System::Object> queueGraphic;
};

class Clipper final : public System::Object, public IClipSource
{
    REDER_CLASS(Clipper, System::Object);
    void PerformClipping() override { ++clipped; }
    int32_t clipped;
};
} // namespace UIToolkitTests

REDER_CLASS_BEGIN(UIToolkitTests::Element, "UIToolkitTests", "Element")
    REDER_IMPLEMENTS(RederEngine::UI::IRebuildElement);
    REDER_FIELD(queueGraphic);
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::Clipper, "UIToolkitTests", "Clipper")
    REDER_IMPLEMENTS(RederEngine::UI::IClipSource);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterUIToolkitTestAssembly)
    REDER_ASSEMBLY_CLASS(UIToolkitTests::Element);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::Clipper);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::PlacedElement);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::QuadGraphic);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::CountingModifier);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::MaskedQuad);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::FontRebuildRaiser);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::SilentRaycaster);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::GapChanger);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::PartChanger);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::SizeCounter);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::EventNoter);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::SelectNoter);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::CountingModule);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::FixedRaycaster);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::ScriptedInput);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::HoverLogger);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::ClickLogger);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::DragLogger);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::MoveLogger);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::NotedButton);
    // The physics module's hit record, for the scripted queries; no physics module is loaded.
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RaycastHit);
    REDER_ASSEMBLY_CLASS(UIToolkitTests::ScriptedPhysics);
REDER_ASSEMBLY_END()

namespace UIToolkitTests
{
void StartToolkitScripting() { ToolkitTesting::StartToolkitRuntime(ManagedAssemblyEntry{"UIToolkitTests.dll", &RegisterUIToolkitTestAssembly}); }

namespace
{
class UIToolkitCoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartToolkitScripting();
        s_Log.clear();
    }
    static Ref<Element> MakeElement(int32_t id)
    {
        Ref<Element> element = New<Element>();
        element->id = id;
        return element;
    }
    static void RunFrame() { RederEngine::Canvas::SendWillRenderCanvases(); }
};

TEST_F(UIToolkitCoreTest, AnElementQueuedTwiceIsRebuiltOncePerStage)
{
    Ref<Element> a = MakeElement(0);
    EXPECT_TRUE(UIRebuildScheduler::TryQueueLayoutRebuild(a));
    EXPECT_FALSE(UIRebuildScheduler::TryQueueLayoutRebuild(a));
    RunFrame();
    EXPECT_EQ((std::vector<std::string>{"a:0", "a:1", "a:2", "a:layout-done"}), s_Log);
    s_Log.clear();
    RunFrame();
    EXPECT_TRUE(s_Log.empty());
}

TEST_F(UIToolkitCoreTest, GraphicsQueuedFromLayoutRunThisFrameAndFromGraphicsAreRefused)
{
    Ref<Element> a = MakeElement(0), b = MakeElement(1), c = MakeElement(2);
    a->queueGraphic = b;
    UIRebuildScheduler::QueueLayoutRebuild(a);
    RunFrame();
    EXPECT_TRUE(a->graphicAccepted);
    EXPECT_EQ((std::vector<std::string>{"a:0", "a:1", "a:2", "a:layout-done", "b:3", "b:4", "b:graphic-done"}), s_Log);

    b->queueGraphic = c;
    UIRebuildScheduler::QueueGraphicRebuild(b);
    LogCapture log;
    RunFrame();
    EXPECT_FALSE(b->graphicAccepted);
    EXPECT_EQ(1u, log.Records().size());
    s_Log.clear();
    RunFrame();
    EXPECT_TRUE(s_Log.empty()) << "the refused graphic was not queued";
}

TEST_F(UIToolkitCoreTest, ADestroyedElementIsDroppedWithOneCompletionCall)
{
    Ref<Element> a = MakeElement(0);
    UIRebuildScheduler::QueueLayoutRebuild(a);
    a->destroyed = true;
    RunFrame();
    EXPECT_EQ((std::vector<std::string>{"a:layout-done"}), s_Log);
}

TEST_F(UIToolkitCoreTest, AThrowingRebuildLeavesTheOthersAndLaterStagesRunning)
{
    Ref<Element> a = MakeElement(0), b = MakeElement(1);
    a->throws = true;
    UIRebuildScheduler::QueueGraphicRebuild(a);
    UIRebuildScheduler::QueueGraphicRebuild(b);
    LogCapture log;
    RunFrame();
    EXPECT_EQ((std::vector<std::string>{"a:3", "b:3", "a:4", "b:4", "a:graphic-done", "b:graphic-done"}), s_Log);
    EXPECT_EQ(2u, log.Records().size()); // one exception a stage
}

TEST_F(UIToolkitCoreTest, DequeueingCallsTheCompletionsAndEmptyFramesStillCull)
{
    Ref<Element> a = MakeElement(0);
    UIRebuildScheduler::QueueLayoutRebuild(a);
    UIRebuildScheduler::DequeueElement(a);
    EXPECT_EQ((std::vector<std::string>{"a:layout-done", "a:graphic-done"}), s_Log);

    Ref<Clipper> clipper = New<Clipper>();
    ClipRegistry::Add(clipper);
    ClipRegistry::Add(clipper);
    ClipRegistry::Add(nullptr);
    RunFrame();
    EXPECT_EQ(1, clipper->clipped);
    ClipRegistry::Remove(clipper);
    RunFrame();
    EXPECT_EQ(1, clipper->clipped);
}

TEST_F(UIToolkitCoreTest, RectanglesIntersectOrGiveTheZeroRect)
{
    using RederEngine::Rect;
    struct Case
    {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {10, 2, 5, 5}, {10, 2, 0, 5}}, // sharing an edge
    };
    for (const Case& c : cases)
    {
        const Rect r = ClipRectMath::IntersectRects(c.a, c.b);
        EXPECT_EQ(c.expected.m_XMin, r.m_XMin);
        EXPECT_EQ(c.expected.m_YMin, r.m_YMin);
        EXPECT_EQ(c.expected.m_Width, r.m_Width);
        EXPECT_EQ(c.expected.m_Height, r.m_Height);
    }
}

TEST_F(UIToolkitCoreTest, ALookupListMovesItsLastItemIntoARemovedSlot)
{
    Ref<LookupList<System::Object>> list = New<LookupList<System::Object>>();
    Ref<Element> a = MakeElement(0), b = MakeElement(1), c = MakeElement(2);
    list->Add(a);
    list->Add(b);
    list->Add(c);
    EXPECT_TRUE(list->Remove(a));
    EXPECT_EQ(c.Get(), list->get_Item(0).Get());
    EXPECT_EQ(b.Get(), list->get_Item(1).Get());
    EXPECT_EQ(0, list->IndexOf(c));
    EXPECT_EQ(-1, list->IndexOf(a));
    EXPECT_FALSE(list->AddIfAbsent(b));

    list->AddIfAbsent(a);
    list->SortBy(System::Comparison<System::Object>::FromLambda(
        [](Ref<System::Object> x, Ref<System::Object> y) { return static_cast<Element*>(x.Get())->id - static_cast<Element*>(y.Get())->id; }));
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        EXPECT_EQ(i, static_cast<Element*>(list->get_Item(i).Get())->id);
        EXPECT_EQ(i, list->IndexOf(list->get_Item(i)));
    }
    list->set_Item(0, c);
    EXPECT_FALSE(list->Contains(a));
    list->RemoveWhere([](const Ref<System::Object>&) { return true; });
    EXPECT_EQ(0, list->get_Count());
    EXPECT_EQ(-1, list->IndexOf(b));
}

TEST_F(UIToolkitCoreTest, ALookupListIsAListThatCopiesOutButRefusesInsertsAndEnumeration)
{
    Ref<LookupList<System::Object>> list = New<LookupList<System::Object>>();
    Ref<Element> a = MakeElement(0), b = MakeElement(1);
    list->Add(a);
    list->Add(b);
    EXPECT_TRUE(ManagedObjectIsInstanceOf(list.Get(), System::Collections::IList::ClassOf()));
    Ref<System::Array<System::Object>> copy = System::Array<System::Object>::New(3);
    list->CopyTo(copy, 1);
    EXPECT_EQ((std::vector<System::Object*>{nullptr, a.Get(), b.Get()}), (std::vector<System::Object*>{copy->begin()[0].Get(), copy->begin()[1].Get(), copy->begin()[2].Get()}));
    auto thrown = [](auto&& call) -> ManagedClass* {
        try
        {
            call();
        }
        catch (const ThrownException& e)
        {
            return e.GetException()->GetManagedClass();
        }
        return nullptr;
    };
    EXPECT_EQ(System::ArgumentException::ClassOf(), thrown([&] { list->CopyTo(copy, 2); })) << "no room for both";
    EXPECT_EQ(System::NotSupportedException::ClassOf(), thrown([&] { list->Insert(0, a); }));
    EXPECT_EQ(System::NotImplementedException::ClassOf(), thrown([&] { list->GetEnumerator(); }));
}

TEST_F(UIToolkitCoreTest, PoolsCountAndRefuseASecondReleaseOfTheTopItem)
{
    Ref<RecyclePool<Element>> pool = New<RecyclePool<Element>>(nullptr, nullptr);
    Ref<Element> x = pool->Acquire();
    EXPECT_EQ(1, pool->get_CreatedCount());
    pool->Recycle(x);
    LogCapture log;
    pool->Recycle(x);
    EXPECT_EQ(1u, log.Records().size());
    EXPECT_EQ(1, pool->get_IdleCount());
    EXPECT_EQ(x.Get(), pool->Acquire().Get());
    EXPECT_NE(x.Get(), pool->Acquire().Get()) << "x was handed out once";
    EXPECT_EQ(2, pool->get_CreatedCount());
    EXPECT_EQ(2, pool->get_InUseCount());

    Ref<System::Collections::Generic::List<int32_t>> list = ListRecycler<int32_t>::Acquire();
    list->Add(3);
    ListRecycler<int32_t>::Recycle(list);
    Ref<System::Collections::Generic::List<int32_t>> again = ListRecycler<int32_t>::Acquire();
    EXPECT_EQ(list.Get(), again.Get());
    EXPECT_EQ(0, again->get_Count());
}

TEST_F(UIToolkitCoreTest, ColourTweensChangeTheirChannelsAndClampTheFraction)
{
    using RederEngine::Color;
    struct Case
    {
        ColorTweenChannels channels;
        float fraction;
        Color expected;
    };
    const Case cases[] = {
        {ColorTweenChannels::All, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {ColorTweenChannels::ColorOnly, 0.5f, {0.5f, 0, 0.5f, 1}},
        {ColorTweenChannels::AlphaOnly, 0.5f, {1, 0, 0, 0.5f}},
        {ColorTweenChannels::All, 1.5f, {0, 0, 1, 0}},
        {ColorTweenChannels::All, -1.0f, {1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        ColorTween tween{};
        tween.m_FromColor = Color{1, 0, 0, 1};
        tween.m_ToColor = Color{0, 0, 1, 0};
        tween.m_Channels = c.channels;
        Color got{};
        tween.AddListener(RederEngine::Events::RederAction1<Color>::FromLambda([&got](Color value) { got = value; }));
        tween.Apply(c.fraction);
        EXPECT_FLOAT_EQ(c.expected.r, got.r);
        EXPECT_FLOAT_EQ(c.expected.g, got.g);
        EXPECT_FLOAT_EQ(c.expected.b, got.b);
        EXPECT_FLOAT_EQ(c.expected.a, got.a);
    }
    FloatTween fade{};
    fade.m_FromValue = 1;
    fade.m_ToValue = 0;
    EXPECT_FALSE(fade.HasTarget());
    fade.Apply(0.25f); // no listener: nothing
    float value = -1;
    fade.AddListener(RederEngine::Events::RederAction1<float>::FromLambda([&value](float v) { value = v; }));
    fade.Apply(0.25f);
    EXPECT_FLOAT_EQ(0.75f, value);
}
} // namespace
} // namespace UIToolkitTests
