// Scripts on the managed video API over the real player and the fake playback: the internal
// calls reach the component, a destroyed player throws, and each event reaches its handler with
// its argument.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>
#include "api/core/Camera.h"
#include "api/core/CoreModule.h"
#include "api/core/Renderer.h"
#include "api/video/VideoClip.h"
#include "api/video/VideoModule.h"
#include "api/video/VideoPlayer.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/video/bindings/VideoBindings.h"
#include "engine/video/tests/VideoPlayerTestSupport.h"

namespace
{
namespace V = RederEngine::Video;

void StartVideoScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kVideoModuleAssembly);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kVideoBindingClasses, kVideoBindingClasses + kVideoBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

// What the handlers heard, as "event:argument".
std::vector<std::string> s_Heard;

class ScriptVideoTest : public VideoPlayerTest
{
protected:
    void SetUp() override
    {
        StartVideoScripting();
        VideoPlayerTest::SetUp();
        SetVideoPlayerEventSink(&DeliverVideoPlayerEventToScripts);
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            m_Mono = NewObject<MonoManager>();
            m_Mono->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.VideoModule.dll"}, {2, 2, 2});
            m_Mono->AwakeAfterLoad(kAwakeAfterLoad);
        }
        s_Heard.clear();
    }
    void TearDown() override
    {
        VideoPlayerTest::TearDown();
        UninstallScriptingBridge();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
        DestroyObject(m_Mono);
    }
    template<class T>
    static Ref<T> Managed(Object& native)
    {
        return static_cast<T*>(GetOrCreateManagedObject(&native));
    }
    // Every handler, each recording its event and argument.
    static void SubscribeAll(V::VideoPlayer& player)
    {
        using Plain = V::VideoPlayer::VideoEventHandler;
        player.add_prepareCompleted(Plain::FromLambda([](Ref<V::VideoPlayer>) { s_Heard.push_back("PrepareCompleted"); }));
        player.add_started(Plain::FromLambda([](Ref<V::VideoPlayer>) { s_Heard.push_back("Started"); }));
        player.add_loopPointReached(Plain::FromLambda([](Ref<V::VideoPlayer>) { s_Heard.push_back("LoopPointReached"); }));
        player.add_frameDropped(Plain::FromLambda([](Ref<V::VideoPlayer>) { s_Heard.push_back("FrameDropped"); }));
        player.add_seekCompleted(Plain::FromLambda([](Ref<V::VideoPlayer>) { s_Heard.push_back("SeekCompleted"); }));
        player.add_errorReceived(V::VideoPlayer::VideoErrorHandler::FromLambda(
            [](Ref<V::VideoPlayer>, Ref<System::String> message) { s_Heard.push_back("ErrorReceived:" + std::string(ManagedStringToCoreString(message.Get()).c_str())); }));
        player.add_frameReady(V::VideoPlayer::VideoFrameHandler::FromLambda(
            [](Ref<V::VideoPlayer>, int64_t frame) { s_Heard.push_back("FrameReady:" + std::to_string(frame)); }));
        player.add_clockResyncOccurred(V::VideoPlayer::VideoTimeHandler::FromLambda(
            [](Ref<V::VideoPlayer>, double seconds) { s_Heard.push_back("ClockResyncOccurred:" + std::to_string(seconds)); }));
    }

    MonoManager* m_Mono = nullptr;
};

TEST_F(ScriptVideoTest, TheCallsReachThePlayer)
{
    m_Factory.script.updatesUntilReady = 0;
    VideoPlayer& player = MakePlayer({"Camera", "MeshRenderer"});
    Ref<V::VideoPlayer> managed = Managed<V::VideoPlayer>(player);
    ASSERT_TRUE(managed);
    GameObject& gameObject = *player.GetGameObjectPtr();

    managed->set_url(Str("https://host/movie.webm"));
    EXPECT_EQ(player.GetUrl(), "https://host/movie.webm");
    EXPECT_EQ(player.GetSource(), kVideoSourceUrl);
    managed->set_source(V::VideoSource::ClipAsset);
    EXPECT_EQ(player.GetSource(), kVideoSourceClipAsset);
    managed->set_clip(Ref<V::VideoClip>());
    EXPECT_EQ(player.GetClip(), nullptr);
    EXPECT_EQ(player.GetSource(), kVideoSourceClipAsset) << "clearing the clip keeps the source";
    VideoClip* clip = Track(NewObject<VideoClip>());
    clip->m_ExternalResources.m_Source = core::string("sharedassets0.resource");
    managed->set_clip(Managed<V::VideoClip>(*clip));
    EXPECT_EQ(player.GetClip(), clip);

    managed->set_renderMode(V::VideoRenderMode::CameraForeground);
    EXPECT_EQ(player.GetRenderMode(), 1);
    Camera& camera = *gameObject.QueryComponent<Camera>();
    managed->set_targetCamera(Managed<RederEngine::Camera>(camera));
    EXPECT_EQ(player.GetTargetCamera(), &camera);
    managed->set_targetCamera(Ref<RederEngine::Camera>());
    EXPECT_EQ(player.GetTargetCamera(), nullptr);

    player.m_TargetMaterialRenderer = nullptr;
    EXPECT_FALSE(managed->get_targetMaterialRenderer());
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    player.m_TargetMaterialRenderer = &renderer;
    Ref<RederEngine::Renderer> managedRenderer = managed->get_targetMaterialRenderer();
    ASSERT_TRUE(managedRenderer);
    EXPECT_EQ(GetCachedPtr(managedRenderer.Get()), &renderer);

    managed->set_aspectRatio(V::VideoAspectRatio::Contain);
    managed->set_playOnAwake(true);
    managed->set_isLooping(true);
    managed->set_audioOutputMode(V::VideoAudioOutputMode::DirectOutput);
    EXPECT_EQ(player.m_AspectRatio, 3);
    EXPECT_TRUE(player.m_PlayOnAwake);
    EXPECT_TRUE(player.m_Looping);
    EXPECT_EQ(player.GetAudioOutputMode(), kVideoAudioDirectOutput);

    EXPECT_FALSE(managed->get_isPlaying()) << "no playback yet";
    managed->Prepare();
    managed->Play();
    EXPECT_TRUE(player.GetPlayRequest(kVideoPlayScript));
    EXPECT_FALSE(managed->get_isPrepared());
    player.Update();
    EXPECT_TRUE(managed->get_isPrepared());
    EXPECT_TRUE(managed->get_isPlaying());
    managed->set_frame(4);
    EXPECT_EQ(m_Factory.last->seeks, std::vector<double>{4.0});
    managed->Stop();
    EXPECT_FALSE(managed->get_isPlaying());
    EXPECT_FALSE(player.GetPlayRequest(kVideoPlayScript));
}

TEST_F(ScriptVideoTest, ANullOrDestroyedPlayerThrowsNullReference)
{
    VideoPlayer& player = MakePlayer();
    Ref<V::VideoPlayer> managed = Managed<V::VideoPlayer>(player);
    DestroyObjectHighLevel(&player);
    EXPECT_EQ(ThrownText([&] { managed->Play(); }), "System.NullReferenceException: ");
    EXPECT_EQ(ThrownText([&] { managed->get_isPlaying(); }), "System.NullReferenceException: ");
    EXPECT_EQ(ThrownText([] { V::VideoPlayer::InvokeStartedCallback_Internal(Ref<V::VideoPlayer>()); }).rfind("System.NullReferenceException: ", 0), 0u);
}

TEST_F(ScriptVideoTest, EachEventReachesItsHandlerWithItsArgument)
{
    VideoPlayer& player = MakePlayer();
    SubscribeAll(*Managed<V::VideoPlayer>(player));
    const VideoPlayerEventKind kinds[] = {kVideoEventPrepareCompleted, kVideoEventStarted,   kVideoEventLoopPointReached,
                                          kVideoEventFrameReady,       kVideoEventFrameDropped, kVideoEventErrorReceived,
                                          kVideoEventSeekCompleted,    kVideoEventClockResyncOccurred};
    for (VideoPlayerEventKind kind : kinds)
    {
        VideoPlayerEvent event{kind, 42, 2.5, core::string("broken")};
        DeliverVideoPlayerEventToScripts(player, event);
    }
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"PrepareCompleted", "Started", "LoopPointReached", "FrameReady:42", "FrameDropped",
                                                 "ErrorReceived:broken", "SeekCompleted", "ClockResyncOccurred:2.500000"}));
}

TEST_F(ScriptVideoTest, PlayerUpdatesDeliverToScriptsAndSkipMissingOrFailingHandlers)
{
    m_Factory.script.updatesUntilReady = 0;
    VideoPlayer& player = MakePlayer();
    Ref<V::VideoPlayer> managed = Managed<V::VideoPlayer>(player);
    // Only a throwing Started handler and an error handler: PrepareCompleted has none.
    managed->add_started(V::VideoPlayer::VideoEventHandler::FromLambda([](Ref<V::VideoPlayer>) {
        s_Heard.push_back("Started");
        ThrowNew<System::InvalidOperationException>(Str("handler failed"));
    }));
    managed->add_errorReceived(V::VideoPlayer::VideoErrorHandler::FromLambda(
        [](Ref<V::VideoPlayer>, Ref<System::String> message) { s_Heard.push_back(ManagedStringToCoreString(message.Get()).c_str()); }));
    managed->Play();
    managed->set_url(Str("https://host/movie.ogv"));
    LogCapture log;
    player.Update();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Can't play movie [https://host/movie.ogv]", "Started"}));
    EXPECT_NE(log.ConsoleText().find("handler failed"), std::string::npos) << log.ConsoleText();
}
} // namespace
