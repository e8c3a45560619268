// The touch control panel and pad, the swipe effects, type references and the video overlay text,
// in the UI toolkit's engine world with a game clock of the test's own.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/tests/IdleHostPlayer.h"
#include "game/presentation/controls/ControlPanel.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/presentation/controls/SwipeEffects.h"
#include "game/presentation/controls/TouchPad.h"
#include "game/world/elements/TypeReference.h"
#include "game/world/video/VideoOverlayBridge.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "plugins/native/ZintraFullScreenVideo.h"

namespace
{
namespace RE = RederEngine;

float s_GameTime = 0.0f;

// What the panel's commands heard, in order: "tap", "down", "direction 0.83 -0.55 code 0".
std::vector<std::string> s_Heard;

std::string Rounded(float value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

class PanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        static const bool entered = [] {
            EnterInternalCallOf<icall::Time_get_time>(+[]() { return s_GameTime; });
            EnterInternalCallOf<icall::Time_get_realtimeSinceStartup>(+[]() { return s_GameTime; });
            return true;
        }();
        (void)entered;
        m_World.Open(kGameAssembly.fileName);
        s_GameTime = 5.0f;
        s_Heard.clear();
    }
    void TearDown() override
    {
        ToolkitTesting::s_UnscaledDeltaTime = 0.0f;
        m_World.Close();
    }

    // A panel whose commands note what they hear; the down command answers `downAnswer`.
    Ref<ControlPanel> MakePanel(bool downAnswer = true)
    {
        Ref<ControlPanel> panel = New<RE::GameObject>(Str("Panel"))->AddComponent<ControlPanel>();
        panel->primaryCommand = CommandCallback::FromLambda([] {
            s_Heard.push_back("tap");
            return true;
        });
        panel->downCommand = CommandCallback::FromLambda([downAnswer] {
            s_Heard.push_back("down");
            return downAnswer;
        });
        panel->directionHandler = AimCallback::FromLambda([](RE::Vector2 direction, int32_t code) {
            s_Heard.push_back("direction " + Rounded(direction.x) + " " + Rounded(direction.y) + " code " + std::to_string(code));
        });
        return panel;
    }
    // A pad on a 200 x 200 rectangle at the screen's origin, under the panel, which hands it its
    // tracker as it starts.
    Ref<TouchPad> MakePad(const Ref<ControlPanel>& panel)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Pad"));
        Ref<RE::RectTransform> rect = owner->AddComponent<RE::RectTransform>();
        rect->set_sizeDelta({200.0f, 200.0f});
        owner->get_transform()->SetParent(panel->get_transform(), false);
        Ref<TouchPad> pad = owner->AddComponent<TouchPad>();
        pad->rect = rect;
        panel->Start();
        EXPECT_EQ(pad->tracker.Get(), panel->get_Tracker().Get());
        return pad;
    }
    static Ref<RE::UI::PointerEventRecord> Pointer(float x, float y)
    {
        Ref<RE::UI::PointerEventRecord> record = New<RE::UI::PointerEventRecord>(nullptr);
        record->position = {x, y};
        return record;
    }

    ToolkitTesting::ToolkitWorld m_World;
};

TEST_F(PanelTest, SteepSwipesRunTheDownCommandAndOthersGoToTheDirectionHandler)
{
    Ref<ControlPanel> panel = MakePanel(false);
    bool down = false;
    EXPECT_FALSE(panel->HandleSwipe(0, false, down, {1.0f, -2.0f})) << "the down command's answer";
    EXPECT_TRUE(down);
    EXPECT_TRUE(panel->HandleSwipe(0, false, down, {3.0f, -2.0f}));
    EXPECT_FALSE(down);
    EXPECT_TRUE(panel->HandleSwipe(7, true, down, {0.0f, 4.0f}));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"down", "direction 0.832 -0.555 code 0", "direction 0.000 1.000 code 263"}));

    panel->downCommand = nullptr;
    EXPECT_FALSE(panel->HandleSwipe(0, false, down, {0.0f, -1.0f})) << "no down command";
    EXPECT_TRUE(down);
}

TEST_F(PanelTest, ClearingActiveForgetsTheLastCommand)
{
    Ref<ControlPanel> panel = MakePanel();
    panel->OnSwipeAccepted(0, {0.5f, -0.5f});
    EXPECT_EQ(panel->lastX, 0.5f);
    panel->set_Active(true);
    EXPECT_EQ(panel->lastY, -0.5f);
    panel->set_Active(false);
    EXPECT_EQ(panel->lastX, 0.0f);
    EXPECT_EQ(panel->lastY, 0.0f);
}

TEST_F(PanelTest, ATouchIsOneTapOrOneSwipe)
{
    struct Case
    {
        const char* what;
        std::function<void(PanelTest&, const Ref<TouchPad>&)> touch;
        std::vector<std::string> heard;
    };
    auto advance = [](float seconds) { s_GameTime += seconds; };
    const Case cases[] = {
        {"released within the window",
         [&](PanelTest& t, const Ref<TouchPad>& pad) {
             pad->HandlePointerDown(t.Pointer(100, 100));
             pad->HandleDrag(t.Pointer(105, 104));
             advance(0.1f);
             pad->Update();
             pad->HandlePointerUp(t.Pointer(105, 104));
             pad->Update();
         },
         {"tap"}},
        {"held past the window",
         [&](PanelTest& t, const Ref<TouchPad>& pad) {
             pad->HandlePointerDown(t.Pointer(100, 100));
             advance(0.12f);
             pad->Update();
             EXPECT_TRUE(s_Heard.empty()) << "not yet at 0.12 s";
             advance(0.01f);
             pad->Update();
             advance(0.5f);
             pad->HandlePointerUp(t.Pointer(100, 100));
             pad->Update();
         },
         {"tap"}},
        {"moved beyond the limit",
         [&](PanelTest& t, const Ref<TouchPad>& pad) {
             pad->HandlePointerDown(t.Pointer(100, 100));
             pad->HandleDrag(t.Pointer(111, 100));
             pad->HandleDrag(t.Pointer(140, 100));
             advance(0.05f);
             pad->HandlePointerUp(t.Pointer(140, 100));
             advance(0.5f);
             pad->Update();
         },
         {"direction 1.000 0.000 code 0"}},
        {"a second pointer while pressed",
         [&](PanelTest& t, const Ref<TouchPad>& pad) {
             pad->HandlePointerDown(t.Pointer(100, 100));
             pad->HandlePointerDown(t.Pointer(180, 100)); // ignored: the gesture keeps its start
             pad->HandleDrag(t.Pointer(104, 100));
             pad->HandlePointerUp(t.Pointer(104, 100));
         },
         {"tap"}},
    };
    for (const Case& c : cases)
    {
        s_Heard.clear();
        Ref<ControlPanel> panel = MakePanel();
        Ref<TouchPad> pad = MakePad(panel);
        pad->Update();
        EXPECT_TRUE(s_Heard.empty()) << c.what << ": nothing before the first press";
        c.touch(*this, pad);
        EXPECT_EQ(s_Heard, c.heard) << c.what;
    }
}

TEST_F(PanelTest, ADownwardSwipeOnThePadRunsTheDownCommandOnce)
{
    Ref<ControlPanel> panel = MakePanel();
    Ref<TouchPad> pad = MakePad(panel);
    pad->HandlePointerDown(Pointer(100, 100));
    pad->HandleDrag(Pointer(101, 60));
    pad->Update();
    pad->HandlePointerUp(Pointer(101, 60));
    EXPECT_EQ(s_Heard, std::vector<std::string>{"down"});
}

TEST_F(PanelTest, TheKnobFollowsTheTouchBlueUntilItBecomesASwipe)
{
    Ref<RE::GameObject> markerTemplate = New<RE::GameObject>(Str("Knob"));
    markerTemplate->AddComponent<RE::RectTransform>();
    Ref<RE::GameObject> poolOwner = New<RE::GameObject>(Str("Knobs"));
    poolOwner->SetActive(false);
    Ref<UiMarkerPool> pool = poolOwner->AddComponent<UiMarkerPool>();
    pool->container = poolOwner->AddComponent<RE::RectTransform>();
    pool->markerTemplate = markerTemplate->AddComponent<RE::UI::Image>();
    poolOwner->SetActive(true);
    Ref<TouchPad> pad = MakePad(MakePanel());
    pad->knob = pool;

    pad->HandlePointerDown(Pointer(100, 100));
    pad->HandleDrag(Pointer(105, 100));
    ASSERT_EQ(pool->shown->get_Count(), 1) << "one knob, moved";
    const RE::Vector3 at = pool->shown->get_Item(0)->GetRectTransform()->get_localPosition();
    EXPECT_EQ(pool->shown->get_Item(0)->GetColor().b, 1.0f);
    pad->HandleDrag(Pointer(130, 100));
    ASSERT_EQ(pool->shown->get_Count(), 1);
    EXPECT_EQ(pool->shown->get_Item(0)->GetColor().r, 1.0f);
    EXPECT_EQ(pool->shown->get_Item(0)->GetColor().b, 0.0f);
    EXPECT_FLOAT_EQ(pool->shown->get_Item(0)->GetRectTransform()->get_localPosition().x - at.x, 25.0f);
    pad->HandlePointerUp(Pointer(130, 100));
    EXPECT_EQ(pool->shown->get_Count(), 0) << "the knob goes with the finger";
}

TEST_F(PanelTest, AShowingFadesInAndOutAndDriftsAlongItsDirection)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Effect"));
    Ref<SwipeEffectItem> item = New<SwipeEffectItem>();
    item->target = owner->AddComponent<RE::RectTransform>();
    item->graphic = owner->AddComponent<RE::UI::Image>();
    Ref<SwipeEffectShowing> showing = New<SwipeEffectShowing>();
    showing->item = item;
    showing->dx = 1.0f;
    showing->dy = 0.0f;
    ToolkitTesting::s_UnscaledDeltaTime = 0.02f;
    struct Step
    {
        float x, alpha, movedX;
    };
    for (const Step& step : {Step{0.25f, 0.75f, 5.0f}, Step{0.5f, 1.0f, 10.0f}, Step{1.0f, 0.0f, 15.0f}})
    {
        showing->ShowStep(step.x);
        EXPECT_FLOAT_EQ(item->graphic->GetColor().a, step.alpha) << step.x;
        EXPECT_NEAR(item->target->get_localPosition().x, step.movedX, 1e-4f) << step.x;
        EXPECT_EQ(item->target->get_localPosition().y, 0.0f);
    }
}

TEST_F(PanelTest, SwipeEffectsPlaceTheItemAndANewShowingReplacesARunningOne)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Effects"));
    Ref<SwipeEffects> effects = owner->AddComponent<SwipeEffects>();
    Ref<RE::GameObject> marker = New<RE::GameObject>(Str("Marker"));
    Ref<SwipeEffectItem> item = New<SwipeEffectItem>();
    item->target = marker->AddComponent<RE::RectTransform>();
    item->graphic = marker->AddComponent<RE::UI::Image>();
    effects->items = System::Array<SwipeEffectItem>::New(1);
    (*effects->items)[0] = item;
    effects->Start();
    EXPECT_FALSE(marker->get_activeSelf()) << "items start hidden";

    Ref<TimerEntry> first = effects->Show(0, 10.0f, 20.0f, 0.0f, 1.0f);
    EXPECT_TRUE(marker->get_activeSelf());
    EXPECT_EQ(item->target->get_localPosition().x, 10.0f);
    Ref<TimerEntry> second = effects->Show(0, 30.0f, 40.0f, 1.0f, 0.0f);
    EXPECT_TRUE(first->get_IsDone()) << "the old showing was stopped";
    EXPECT_FALSE(second->get_IsDone());

    ToolkitTesting::s_UnscaledDeltaTime = 0.25f;
    effects->Update();
    effects->Update();
    EXPECT_FALSE(marker->get_activeSelf()) << "hidden at the end";
    EXPECT_EQ(item->graphic->GetColor().a, 0.0f);
    EXPECT_FALSE(effects->get_enabled()) << "nothing left to run";
}

TEST_F(PanelTest, ATypeReferenceFindsTypesByFullNameAndFallsBackToTheDefault)
{
    Ref<TypeReference> reference = New<TypeReference>(nullptr);
    const Ref<System::Type> fallback = reference->get_Type();
    EXPECT_EQ(fallback->get_FullName()->ToUtf8(), "MarkerComponent");
    struct Case
    {
        const char* name;
        const char* found;
    };
    for (const Case& c : {Case{"TouchPad", "TouchPad"}, Case{"RederEngine.Transform", "RederEngine.Transform"}, Case{"System.String", "System.String"},
                          Case{"NoSuchType", "MarkerComponent"}, Case{"", "MarkerComponent"}})
    {
        reference->typeName = Str(c.name);
        EXPECT_EQ(reference->get_Type()->get_FullName()->ToUtf8(), c.found) << c.name;
    }
    reference->set_Type(RE::TypeOfClass<SwipeEffects>());
    EXPECT_EQ(reference->typeName->ToUtf8(), "SwipeEffects");
    EXPECT_EQ(reference->get_Type().Get(), RE::TypeOfClass<SwipeEffects>().Get());
}

TEST_F(PanelTest, MethodsNamedByDataAreFoundOnlyByTheirExactParameters)
{
    Ref<ControlPanel> panel = MakePanel();
    auto arguments = System::Array<System::Object>::New(1);
    (*arguments)[0] = Box(true);
    TouchPad::InvokeByName(panel, Str("set_Active"), arguments);
    EXPECT_TRUE(panel->get_Active());

    LogCapture log;
    (*arguments)[0] = Box(1.0f);
    EXPECT_EQ(TouchPad::InvokeByName(panel, Str("set_Active"), arguments).Get(), nullptr) << "a float is not a bool";
    EXPECT_EQ(TouchPad::InvokeByName(panel, Str("Destroy"), nullptr).Get(), nullptr);
    EXPECT_TRUE(panel->get_Active());
    EXPECT_EQ(log.Count(), 2u) << "each unknown method is logged";
}

TEST_F(PanelTest, AForwarderAnswersAsItsInnerControl)
{
    Ref<RE::UI::Toggle> toggle = New<RE::GameObject>(Str("Toggle"))->AddComponent<RE::UI::Toggle>();
    Ref<SelectableControl> adapter = New<SelectableControl>();
    adapter->Init(toggle);
    Ref<SelectableForwarder> forwarder = New<RE::GameObject>(Str("Forwarder"))->AddComponent<SelectableForwarder>();
    EXPECT_THROW(forwarder->get_Kind(), ThrownException) << "no inner control";
    forwarder->inner = adapter;
    EXPECT_EQ(forwarder->get_Kind(), ISelectableControl::kToggle);
    forwarder->set_IsOn(true);
    EXPECT_TRUE(toggle->get_isOn());
    toggle->set_isOn(false);
    EXPECT_FALSE(forwarder->get_IsOn());
    EXPECT_FLOAT_EQ(forwarder->get_AdjustSpeed(), SelectableControl::kAdjustSpeed);
}

TEST_F(PanelTest, OverlayTextReachesAPlayingVideoAsUtf8)
{
    std::vector<std::function<void()>> loop;
    FullScreenVideoHost host;
    host.makePlayer = [] { return std::make_unique<GameTest::IdleHostPlayer>(); };
    host.postToMainLoop = [&loop](std::function<void()> work) { loop.push_back(std::move(work)); };
    host.rootWidth = 2000, host.rootHeight = 1000;
    SetFullScreenVideoHost(host);
    VideoOverlayBridge::ShowOverlayText(Str("no video"));
    ZintraFullScreenVideo::Settings settings;
    settings.url = "file:///a.webm";
    ZintraFullScreenVideo::play(settings);
    VideoOverlayBridge::ShowOverlayText(NewString(u"Grüße, 日本"));
    VideoOverlayBridge::ShowOverlayText(nullptr);
    for (auto& work : loop)
        work();
    VideoOverlayBridge::SetOverlayText(Str("b"));
    VideoOverlayBridge::ShowOverlayTextAfterVideo(Str("c"));
    std::vector<std::string> texts;
    for (const auto& listener : ZintraFullScreenVideo::current()->servedListeners())
        texts.push_back(dynamic_cast<const MRDemoSupport&>(*listener).overlayText);
    ZintraFullScreenVideo::current()->finish();
    SetFullScreenVideoHost({});
    EXPECT_EQ(texts, (std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e, \xE6\x97\xA5\xE6\x9C\xAC", "", "b", "c"}));
}
} // namespace
