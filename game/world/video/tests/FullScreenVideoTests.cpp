// The cut-scene presentation on the scene double: frames move the real and unscaled clocks by
// hand and pump the frame tasks, and the player reports playing when the test says so.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "api/core/Camera.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/services/assets/tests/RegistryEntry.h"
#include "game/world/video/SubtitleDisplay.h"
#include "game/world/effects/TrailKeeper.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/world/video/FullScreenVideoCanvas.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Image.h"
#include "platform/linux/incontrol/InControl.h"

namespace
{
namespace fs = std::filesystem;

class FullScreenVideoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallUiDouble();
        GameTests::InstallScreenDouble();
        GameTests::ContentDouble::Install();
        GameTests::ResetScreenDouble();
        StaticsOf<FrameTaskRunner>().instance = nullptr;
        StaticsOf<FullScreenVideoCanvas>() = {};
        // The scene double sends Awake as a component is added, before the captions get their
        // text: give them their player again.
        FullScreenVideoCanvas::Instance();
        Ref<SubtitleDisplay> caption = StaticsOf<FullScreenVideoCanvas>().caption;
        caption->player = New<SubtitlePlayer>(caption);
        InControl::InputManager::Reset();
        GameTests::MakeMainCamera(true);
        clock = 0.0f;
        SetClock(0.0f);
        GameTests::TakeLogEntries();
        folder = fs::temp_directory_path() / ("video-canvas-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        RuntimeAllowFileFolder(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }

    void SetClock(float seconds)
    {
        clock = seconds;
        GameTests::ContentDouble::SetRealtime(seconds);
        GameTests::Scene().unscaledTime = seconds;
    }
    // One frame at the given time: the frame tasks, then the presentation's update.
    void FrameAt(float seconds)
    {
        SetClock(seconds);
        ++GameTests::Scene().frameCount;
        FrameTaskQueue::Main()->Pump();
        if (FullScreenVideoCanvas* canvas = StaticsOf<FullScreenVideoCanvas>().instance.Get())
            canvas->Update();
    }
    // The skip picture starts transparent, as a decoded one does (no picture decodes here).
    Ref<SkipHandle> PlayClip(int32_t mode, const char* subtitles = nullptr)
    {
        Ref<SkipHandle> skip = FullScreenVideoCanvas::Play(Str("/clips/intro.webm"), mode, 0, subtitles ? Str(subtitles) : nullptr, nullptr,
                                                           System::Action::FromLambda([this] { ++finishedCount; }), nullptr, 0.1f, 0.2f, 0.3f, 1.0f);
        Canvas()->SetSkipAlpha(0.0f);
        return skip;
    }
    Ref<FullScreenVideoCanvas> Canvas() { return StaticsOf<FullScreenVideoCanvas>().instance; }
    float SkipAlpha() { return Canvas()->GetSkipAlpha(); }
    void Tap() { Canvas()->tapButton->get_onClick()->Invoke(); }
    // Plays, shows (one frame later) and starts the player (after the start delay).
    void StartPlaying(int32_t mode)
    {
        handle = PlayClip(mode);
        FrameAt(0.0f);
        FrameAt(0.6f);
        GameTests::Video().playing = true;
        FrameAt(0.7f);
    }
    std::string WriteFile(const char* name, const std::string& text)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    bool Logged(const char* text)
    {
        for (const std::string& entry : GameTests::TakeLogEntries())
            if (entry.find(text) != std::string::npos)
                return true;
        return false;
    }

    float clock;
    int finishedCount = 0;
    Ref<SkipHandle> handle;
    fs::path folder;
};

// The captions are a copy of the registry's caption view, under the presentation itself.
TEST_F(FullScreenVideoTest, TheCaptionsAreACopyOfTheRegistrysCaptionView)
{
    Ref<RederEngine::GameObject> prefab = New<RederEngine::GameObject>(Str("caption art"));
    Ref<SubtitleDisplay> view = prefab->AddComponent<SubtitleDisplay>();
    GameTests::KeepRegistrySlot(AssetRegistry::kCaptionViewSlot, view);
    StaticsOf<FullScreenVideoCanvas>() = {};
    Ref<FullScreenVideoCanvas> presentation = FullScreenVideoCanvas::Instance();
    Ref<SubtitleDisplay> caption = StaticsOf<FullScreenVideoCanvas>().caption;
    AssetRegistry::ClearCache();
    ASSERT_TRUE(caption);
    EXPECT_NE(caption.Get(), view.Get());
    EXPECT_EQ(caption->get_gameObject()->get_name()->ToUtf8().rfind("caption art", 0), 0u);
    EXPECT_EQ(caption->get_transform()->get_parent().Get(), presentation->get_transform().Get());
}

TEST_F(FullScreenVideoTest, ThePlayerStartsHalfASecondOfRealTimeAfterShowingEvenWhilePaused)
{
    try
    {
        GameTests::Scene().timeScale = 0.0f;
        PlayClip(2);
        EXPECT_EQ(GameTests::Video().url, "file:///clips/intro.webm");
        EXPECT_EQ(GameTests::Video().source, 1);
        EXPECT_EQ(GameTests::Video().renderMode, 1);
        EXPECT_EQ(GameTests::Video().aspectRatio, 3);
        EXPECT_EQ(GameTests::Video().audioOutputMode, 2);
        EXPECT_FALSE(GameTests::Video().looping);
        EXPECT_FALSE(GameTests::Video().playOnAwake);
        EXPECT_FALSE(Canvas()->IsShowing()) << "shown one frame after the prepare";
    EXPECT_TRUE(StaticsOf<TrailKeeper>().videoPlaying);
        FrameAt(0.0f);
        EXPECT_TRUE(Canvas()->IsShowing());
        EXPECT_EQ(GameTests::Video().prepares, 1) << "prepared once shown";
        EXPECT_FLOAT_EQ(GameTests::Video().background.b, 0.3f);
        FrameAt(0.5f);
        EXPECT_EQ(GameTests::Video().plays, 0);
        FrameAt(0.51f);
        EXPECT_EQ(GameTests::Video().plays, 1);
        GameTests::Video().playing = true;
        FrameAt(1.0f);
        FrameAt(20.0f);
        EXPECT_EQ(finishedCount, 0);
        GameTests::Video().playing = false;
        FrameAt(21.0f);
        EXPECT_EQ(finishedCount, 1);
        EXPECT_FALSE(Canvas()->IsShowing());
        EXPECT_EQ(GameTests::Video().stops, 1);
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, OneTapFadesTheSkipImageInAndASecondTapWhileShownSkipsOnce)
{
    try
    {
        StartPlaying(2);
        EXPECT_NE(handle.Get(), nullptr);
        Tap();
        FrameAt(0.8f);
        EXPECT_NEAR(SkipAlpha(), 0.4f, 1e-4f);
        Tap(); // during the fade: neither skips nor restarts it
        FrameAt(0.85f);
        EXPECT_NEAR(SkipAlpha(), 0.6f, 1e-4f);
        EXPECT_EQ(finishedCount, 0);
        FrameAt(0.96f);
        EXPECT_FLOAT_EQ(SkipAlpha(), 1.0f);
        Tap();
        EXPECT_EQ(finishedCount, 1);
        EXPECT_FALSE(Canvas()->IsShowing());
        Tap();
        EXPECT_FALSE(handle->Invoke()) << "nothing shows any more";
        FrameAt(1.0f);
        EXPECT_EQ(finishedCount, 1);
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, TheSkipImageHoldsFiveSecondsThenFadesOut)
{
    try
    {
        StartPlaying(4);
        Tap();
        FrameAt(1.0f);
        FrameAt(6.0f);
        EXPECT_FLOAT_EQ(SkipAlpha(), 1.0f);
        FrameAt(6.01f); // five seconds shown at 6.0: fading out since
        FrameAt(6.11f);
        EXPECT_NEAR(SkipAlpha(), 0.56f, 1e-3f);
        FrameAt(6.5f);
        EXPECT_FLOAT_EQ(SkipAlpha(), 0.0f);
        EXPECT_FALSE(handle->Invoke()) << "faded out, a tap starts over";
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, APresentationDestroyedWhileShowingEndsItsVideoOnce)
{
    StartPlaying(2);
    RederEngine::Object::DestroyImmediate(Canvas()->get_gameObject());
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(StaticsOf<FullScreenVideoCanvas>().instance.Get(), nullptr);
    FrameAt(1.0f);
    EXPECT_EQ(finishedCount, 1) << "the watcher ends by itself";
    PlayClip(2);
    EXPECT_NE(Canvas().Get(), nullptr) << "the next play builds a new presentation";
}

TEST_F(FullScreenVideoTest, WithoutASkipPictureTheFirstTapSkips)
{
    FullScreenVideoCanvas::Play(Str("/clips/intro.webm"), 2, 0, nullptr, nullptr, System::Action::FromLambda([this] { ++finishedCount; }), nullptr, 0, 0, 0, 1);
    EXPECT_FALSE(Canvas()->skipImage->get_gameObject()->get_activeSelf());
    FrameAt(0.0f);
    Tap();
    EXPECT_EQ(finishedCount, 1) << "the hidden picture keeps its full alpha";
}

TEST_F(FullScreenVideoTest, ModeThreeGivesNoHandleAndIgnoresTaps)
{
    try
    {
        EXPECT_EQ(PlayClip(3).Get(), nullptr);
        FrameAt(0.0f);
        Tap();
        FrameAt(0.2f);
        EXPECT_FLOAT_EQ(SkipAlpha(), 0.0f);
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, TheHandleTwiceInOneFrameStartsOneFadeAndBeforeShowingDoesNothing)
{
    try
    {
        handle = PlayClip(2);
        EXPECT_FALSE(handle->Invoke()) << "still preparing";
        FrameAt(0.0f);
        EXPECT_FLOAT_EQ(SkipAlpha(), 0.0f);
        FrameAt(1.0f);
        EXPECT_FALSE(handle->Invoke());
        EXPECT_FALSE(handle->Invoke());
        FrameAt(1.1f);
        EXPECT_NEAR(SkipAlpha(), 0.4f, 1e-4f);
        EXPECT_EQ(FrameTaskQueue::Main()->get_ActiveCount(), 2) << "the watcher and one fader";
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, AControllerButtonFinishesInModeFourOnly)
{
    try
    {
        Ref<InControl::InputDevice> pad = New<InControl::InputDevice>(Str("Pad"), 1);
        InControl::InputManager::get_Devices()->Add(pad);
        InControl::InputManager::set_ActiveDevice(pad);
        Ref<InControl::InputControl> button = pad->GetControl(InControl::InputControlType::Action1);
        for (const int32_t mode : {2, 4})
        {
            finishedCount = 0;
            StartPlaying(mode);
            button->state = true;
            button->lastState = false;
            FrameAt(clock + 0.1f);
            button->state = false;
            EXPECT_EQ(finishedCount, mode == 4 ? 1 : 0) << "mode " << mode;
            Canvas()->Finish();
        }
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, ANullCallbackIsFineAndAClipThatNeverPlaysEndsAfterFiveSeconds)
{
    try
    {
        FullScreenVideoCanvas::Play(Str("/clips/broken.webm"), 2, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1);
        FrameAt(0.0f);
        FrameAt(0.6f);
        FrameAt(5.5f);
        EXPECT_TRUE(Canvas()->IsShowing());
        FrameAt(5.7f);
        EXPECT_FALSE(Canvas()->IsShowing());
        EXPECT_TRUE(Logged("did not start playing"));
    
        PlayClip(2);
        FrameAt(6.0f);
        FrameAt(6.6f);
        FrameAt(11.7f);
        EXPECT_EQ(finishedCount, 1) << "the caller hears the end";
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, SubtitlesAreReadFromTheFileIncludingAnUnclosedLastBlock)
{
    try
    {
        // The scene double sends Awake as the component is added, before its text is set.
        FullScreenVideoCanvas::Instance();
        Ref<SubtitleDisplay> display = StaticsOf<FullScreenVideoCanvas>().caption;
        display->player = New<SubtitlePlayer>(display);
        const std::string path = WriteFile("intro.srt", "\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03.000 --> 00:00:04,000\nLast");
        PlayClip(2, path.c_str());
        Ref<SubtitleDisplay> caption = StaticsOf<FullScreenVideoCanvas>().caption;
        Ref<SubtitleTrack> track = caption->player->source;
        ASSERT_NE(track.Get(), nullptr);
        ASSERT_EQ(track->entries->get_Count(), 2);
        EXPECT_EQ((*track->entries)[1]->text->ToUtf8(), "Last");
        EXPECT_EQ((*track->entries)[0]->index, 1);
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

TEST_F(FullScreenVideoTest, NamesThatLeaveTheirFolderAndBadPicturesAreRefusedWithAnError)
{
    try
    {
        FullScreenVideoCanvas::Play(Str("/clips/../../etc/passwd"), 2, 0, Str("/clips/../x.srt"), Str(WriteFile("skip.png", "not a picture").c_str()),
                                    System::Action::FromLambda([this] { ++finishedCount; }), nullptr, 0, 0, 0, 1);
        EXPECT_TRUE(Logged("Refused"));
        EXPECT_FALSE(Canvas()->skipImage->get_gameObject()->get_activeSelf()) << "an undecodable picture is hidden";
        EXPECT_EQ(StaticsOf<FullScreenVideoCanvas>().caption->player->source.Get(), nullptr);
        FrameAt(0.0f);
        EXPECT_EQ(GameTests::Video().prepares, 0);
        EXPECT_EQ(finishedCount, 1) << "the caller still hears the end";
    
        FullScreenVideoCanvas::Play(Str("/clips/intro.webm"), 2, 0, nullptr, Str((folder / "missing.png").string().c_str()), nullptr, nullptr, 0, 0, 0, 1);
        EXPECT_TRUE(Logged("Missing file"));
        EXPECT_FALSE(Canvas()->skipImage->get_gameObject()->get_activeSelf());
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}

// The video binding's engine branch plays on this presentation: the binding counts as playing
// until the clip ends, and a clip without controls hands back no skip function.
TEST_F(FullScreenVideoTest, TheBindingsEngineBranchPlaysOnThePresentation)
{
    try
    {
        Ref<VideoSkipFunction> none = FullScreenVideoBinding::Play(Str("/clips/intro.webm"), 3, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                   {0, 0, 0, 1}, true);
        EXPECT_EQ(none.Get(), nullptr) << "control mode 3 has no skip";
        Canvas()->Finish();
        Ref<VideoSkipFunction> skip = FullScreenVideoBinding::Play(Str("/clips/intro.webm"), 2, 0, nullptr, nullptr,
                                                                   System::Action::FromLambda([this] { ++finishedCount; }), nullptr, nullptr,
                                                                   {0, 0, 0, 1}, true);
        ASSERT_NE(skip.Get(), nullptr);
        EXPECT_TRUE(FullScreenVideoBinding::get_IsPlaying());
        FrameAt(0.0f);
        FrameAt(0.6f);
        GameTests::Video().playing = true;
        FrameAt(0.7f);
        GameTests::Video().playing = false;
        FrameAt(1.0f);
        EXPECT_EQ(finishedCount, 1);
        EXPECT_FALSE(FullScreenVideoBinding::get_IsPlaying());
    }
    catch (const ThrownException& thrown)
    {
        ADD_FAILURE() << thrown.GetException()->get_Message()->ToUtf8();
    }
}
} // namespace
