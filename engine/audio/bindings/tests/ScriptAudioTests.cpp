// Game scripts on the managed audio API over the real components and the kit stand-in: script
// filters on the listener and on a source, the source's play calls, and the audio playables'
// value types with their checks.
#include <cfloat>
#include <cstring>
#include <mutex>
#include "api/audio/AudioClip.h"
#include "api/audio/AudioClipPlayable.h"
#include "api/audio/AudioExtensionManager.h"
#include "api/audio/AudioModule.h"
#include "api/audio/AudioPlayableOutput.h"
#include "api/audio/AudioSource.h"
#include "api/core/CoreModule.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCustomFilter.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/bindings/AudioBindings.h"
#include "engine/audio/tests/AudioFixture.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "api/audio/AudioSampleProvider.h"
#include "api/audio/AudioSettings.h"
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/AudioScriptBuffers.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

// Scales every sample; throws instead while asked to.
class GainFilter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GainFilter, RederEngine::MonoBehaviour);
    void OnAudioFilterRead(Ref<System::Array<float>> data, int32_t channels)
    {
        ++calls;
        lastChannels = channels;
        lastLength = data->get_Length();
        lastArray = data.Get();
        if (throws)
            ThrowNew<System::InvalidOperationException>(Str("filter failed"));
        for (float& sample : *data.Get())
            sample *= gain;
    }
    static inline int calls = 0;
    static inline int lastChannels = 0;
    static inline int lastLength = 0;
    static inline System::Array<float>* lastArray = nullptr;
    static inline bool throws = false;
    static inline float gain = 0.5f;
};

REDER_CLASS_BEGIN(GainFilter, "Game", "GainFilter")
    REDER_METHOD(OnAudioFilterRead);
REDER_CLASS_END()

// Counts its stops.
class CountingExtension final : public RederEngine::SourceAudioExtension
{
    REDER_CLASS(CountingExtension, RederEngine::SourceAudioExtension);
    void OnStop() override { ++stops; }
    static inline int stops = 0;
};

REDER_CLASS_BEGIN(CountingExtension, "Game", "CountingExtension")
REDER_CLASS_END()

class CountingListenerExtension final : public RederEngine::ListenerAudioExtension
{
    REDER_CLASS(CountingListenerExtension, RederEngine::ListenerAudioExtension);
};

REDER_CLASS_BEGIN(CountingListenerExtension, "Game", "CountingListenerExtension")
REDER_CLASS_END()

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterAudioScriptAssembly)
    REDER_ASSEMBLY_CLASS(GainFilter);
    REDER_ASSEMBLY_CLASS(CountingExtension);
    REDER_ASSEMBLY_CLASS(CountingListenerExtension);
REDER_ASSEMBLY_END()

void StartAudioScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kAudioModuleAssembly);
        LoadManagedAssembly({"Assembly-CSharp.dll", RegisterAudioScriptAssembly});
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kAudioBindingClasses, kAudioBindingClasses + kAudioBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

float PeakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

int CountOf(const LogCapture& capture, const std::string& text)
{
    int count = 0;
    for (const auto& entry : capture.Messages())
        if (entry.find(text) != std::string::npos)
            ++count;
    return count;
}

constexpr const char* kBothComponentsWarning =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, the custom "
    "script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was attached to the AudioSource "
    "firstly, so it remains connected to that.";
} // namespace

class ScriptAudioTest : public AudioTest
{
protected:
    void RegisterMoreClasses() override
    {
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
    }
    void RegisterMoreMessageHandlers() override { RegisterMonoBehaviourMessageHandler(); }
    void SetUp() override
    {
        StartAudioScripting();
        AudioTest::SetUp();
        Behaviour::InitializeClass();
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        InstallScriptFilterHooks(true);
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* mono = NewObject<MonoManager>();
            mono->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AudioModule.dll", "Assembly-CSharp.dll"}, {2, 2, 2, 1});
            mono->AwakeAfterLoad(kAwakeAfterLoad);
        }
        GainFilter::calls = GainFilter::lastChannels = GainFilter::lastLength = 0;
        GainFilter::throws = false;
        StartAudio();
    }
    void TearDown() override
    {
        AudioTest::TearDown(); // the behaviours' filters go with them while the hooks are in
        InstallScriptFilterHooks(false);
        UninstallScriptingBridge();
        Behaviour::CleanupClass();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
    }
    AudioListener& AddListener(GameObject& object)
    {
        core::string error;
        return *static_cast<AudioListener*>(AddComponent(object, TypeOf<AudioListener>(), nullptr, error));
    }
    MonoBehaviour& AddFilter(GameObject& object) { return *static_cast<MonoBehaviour*>(MonoAddComponentWithType(object, GainFilter::ClassOf())); }
    template<class T>
    Ref<T> Managed(Object& native)
    {
        return static_cast<T*>(GetOrCreateManagedObject(&native));
    }
    static RederEngine::Playables::PlayableGraph ManagedGraph(const HPlayableGraph& handle)
    {
        RederEngine::Playables::PlayableGraph graph;
        static_assert(sizeof(graph) == sizeof(handle));
        memcpy(&graph, &handle, sizeof(graph));
        return graph;
    }
};

TEST_F(ScriptAudioTest, AListenerFilterProcessesTheMixAndAFailingOneSoundsBypassed)
{
    GameObject& camera = *CreateGameObject("Camera", {"Transform"});
    AddListener(camera);
    AddFilter(camera); // joins through "OnDidAddComponent"
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    Kit().capture.clear();
    Kit().Mix(1024);
    EXPECT_GT(GainFilter::calls, 0);
    EXPECT_EQ(GainFilter::lastChannels, 2);
    EXPECT_EQ(GainFilter::lastLength, int(Kit().bufferLength) * 2) << "one block of frames times channels";
    EXPECT_NEAR(PeakOf(Kit().capture), 0.25f, 0.01f) << "the tone of 0.5 at half gain";

    // A throwing script leaves the block as a bypassed filter would, and the next block runs it again.
    GainFilter::throws = true;
    int calls = GainFilter::calls;
    Kit().capture.clear();
    {
        LogCapture quiet;
        Kit().Mix(2048);
    }
    EXPECT_EQ(GainFilter::calls, calls + 2);
    EXPECT_NEAR(PeakOf(Kit().capture), 0.5f, 0.01f);
}

TEST_F(ScriptAudioTest, EveryFilterBlockUsesTheManagersOneArraySizedForTheKitsBlocks)
{
    GameObject& camera = *CreateGameObject("Camera", {"Transform"});
    AddListener(camera);
    AddFilter(camera);
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    Kit().Mix(1024);
    AudioScriptBuffers& buffers = *manager->GetScriptBuffers();
    int channels = 0, inputs = 0;
    Kit().getSoftwareFormat(nullptr, nullptr, &channels, &inputs, nullptr, nullptr);
    EXPECT_EQ(buffers.GetFilterArrayCapacity(), int32_t(Kit().bufferLength) * std::max(channels, inputs));
    System::ArrayBase* shared = buffers.AcquireFilterArray(GainFilter::lastLength, nullptr);
    EXPECT_EQ(static_cast<System::ArrayBase*>(GainFilter::lastArray), shared);
    // Shorter and longer blocks within its capacity reuse it with their own length.
    int32_t previous = 0;
    EXPECT_EQ(buffers.AcquireFilterArray(7, &previous), shared);
    EXPECT_EQ(previous, GainFilter::lastLength);
    EXPECT_EQ(shared->get_Length(), 7);
    EXPECT_EQ(buffers.AcquireFilterArray(buffers.GetFilterArrayCapacity(), nullptr), shared);
    // A new output configuration makes it again at the kit's size.
    manager->ReloadFMOD(nullptr);
    Frame();
    EXPECT_EQ(buffers.GetFilterArrayCapacity(), int32_t(Kit().bufferLength) * std::max(channels, inputs));
    EXPECT_EQ(manager->GetScriptBuffers(), &buffers);
}

TEST_F(ScriptAudioTest, AFilterOnAGameObjectWithASourceAndAListenerStaysWithTheSource)
{
    GameObject& object = *CreateGameObject("Both", {"Transform"});
    MonoBehaviour& script = AddFilter(object);
    core::string error;
    auto& source = *static_cast<AudioSource*>(AddComponent(object, TypeOf<AudioSource>(), nullptr, error));
    source.m_PlayOnAwake = false;
    // Without a clip the source plays its first script filter.
    source.Play();
    AudioCustomFilter* filter = GetScriptFilter(script, false);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->m_Source, &source);
    EXPECT_TRUE(source.m_MainChannel.IsValid());
    AudioListener* listener = nullptr;
    {
        LogCapture adding;
        listener = &AddListener(object);
        EXPECT_TRUE(adding.HasMessage(kBothComponentsWarning));
    }
    LogCapture capture;
    listener->ApplyFilters();
    EXPECT_EQ(CountOf(capture, kBothComponentsWarning), 1) << "once per ApplyFilters";
    EXPECT_EQ(filter->m_Listener, nullptr);
    // Stopping the source lets go of the filter.
    source.Stop();
    EXPECT_EQ(filter->m_Source, nullptr);
}

TEST_F(ScriptAudioTest, PlayWithADelayWarnsAndStartsThatManySamplesLater)
{
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    Ref<RederEngine::AudioSource> managed = Managed<RederEngine::AudioSource>(source);
    LogCapture capture;
    managed->Play();
    EXPECT_TRUE(capture.Messages().empty());
    managed->Play(44100);
    EXPECT_EQ(CountOf(capture, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"), 1);
    const uint64_t now = manager->GetDSPClock();
    Frame();
    unsigned int hi = 0, lo = 0;
    source.m_MainChannel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(uint64_t(hi) << 32 | lo, now + 48000u) << "a second of output after the manager's next update";
    EXPECT_TRUE(managed->get_isPlaying());

    managed->set_clip(Ref<RederEngine::AudioClip>());
    EXPECT_EQ(managed->get_clip().Get(), nullptr);
    EXPECT_EQ(source.GetClip(), nullptr);
}

TEST_F(ScriptAudioTest, ClipPlayablesSeekAndTheValueTypesCheckTheirHandles)
{
    HPlayableGraph handle = PlayableGraph::CreateGraph("Script");
    RederEngine::Playables::PlayableGraph graph = ManagedGraph(handle);
    AudioClip& clip = MakeClip();
    using RederEngine::Audio::AudioClipPlayable;
    using RederEngine::Audio::AudioMixerPlayable;
    AudioClipPlayable playable = AudioClipPlayable::Create(graph, Managed<RederEngine::AudioClip>(clip), false);
    EXPECT_DOUBLE_EQ(playable.GetHandle().GetDuration(), 1.0) << "the clip's length";
    playable.Seek(2.0, 0.5, 3.0);
    EXPECT_DOUBLE_EQ(playable.GetStartDelay(), 0.5);
    EXPECT_DOUBLE_EQ(playable.GetHandle().GetDuration(), 5.0);
    EXPECT_DOUBLE_EQ(playable.GetPauseDelay(), 3.5);
    EXPECT_DOUBLE_EQ(playable.GetHandle().GetTime(), 2.0);
    playable.Seek(2.0, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(playable.GetHandle().GetDuration(), DBL_MAX);
    EXPECT_DOUBLE_EQ(playable.GetPauseDelay(), 0.0);
    EXPECT_EQ(playable.GetClip().Get(), Managed<RederEngine::AudioClip>(clip).Get());

    AudioMixerPlayable mixer = AudioMixerPlayable::Create(graph, 2, false);
    EXPECT_EQ(mixer.GetHandle().GetInputCount(), 2);
    const RederEngine::Playables::Playable asPlayable = AudioMixerPlayable::op_Implicit(mixer);
    EXPECT_EQ(ThrownText([&] { AudioClipPlayable::op_Explicit(asPlayable); }).rfind("System.InvalidCastException", 0), 0u);
    EXPECT_EQ(ThrownText([&] { AudioClipPlayable::op_Explicit(RederEngine::Playables::Playable::get_Null()); }), "");
    EXPECT_EQ(ThrownText([&] { AudioClipPlayable::op_Explicit(AudioClipPlayable::op_Implicit(playable)); }), "");

    {
        LogCapture quiet; // the last evaluation finds no outputs
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
    }
    EXPECT_EQ(ThrownText([&] { RederEngine::Audio::AudioPlayableOutput::Create(graph, Str("Audio"), Ref<RederEngine::AudioSource>()); }),
              "System.ArgumentException: The PlayableGraph is invalid. It has either been Disposed or was never created.");
}

TEST_F(ScriptAudioTest, AnAudioOutputKeepsItsTargetAndSeekSetting)
{
    HPlayableGraph handle = PlayableGraph::CreateGraph("Script");
    AudioSource& source = MakeSource();
    using RederEngine::Audio::AudioPlayableOutput;
    AudioPlayableOutput output = AudioPlayableOutput::Create(ManagedGraph(handle), Str("Audio"), Managed<RederEngine::AudioSource>(source));
    EXPECT_EQ(output.GetTarget().Get(), Managed<RederEngine::AudioSource>(source).Get());
    EXPECT_TRUE(output.GetEvaluateOnSeek());
    output.SetEvaluateOnSeek(false);
    EXPECT_FALSE(output.GetEvaluateOnSeek());
    output.SetTarget(Ref<RederEngine::AudioSource>());
    EXPECT_EQ(output.GetTarget().Get(), nullptr);
    EXPECT_EQ(ThrownText([&] { AudioPlayableOutput::op_Explicit(AudioPlayableOutput::op_Implicit(output)); }), "");
    // A track's binding makes an audio output without a target.
    RederEngine::Playables::PlayableBinding binding = RederEngine::Audio::AudioOutputBinding::Create(Str("Track"), Ref<RederEngine::Object>());
    AudioPlayableOutput made = AudioPlayableOutput::op_Explicit(binding.CreateOutput(ManagedGraph(handle)));
    EXPECT_TRUE(made.GetHandle().IsValid());
    EXPECT_EQ(made.GetTarget().Get(), nullptr);
    PlayableGraph::DestroyGraph(handle);
    GetPlayableGraphManager().ProcessGraphCommands();
}

TEST_F(ScriptAudioTest, ClearingAnExtensionsPropertiesKeepsTheOthersAndReadsOutsideGiveZero)
{
    GameObject& camera = *CreateGameObject("Camera", {"Transform"});
    AudioListener& listener = AddListener(camera);
    listener.m_ExtensionProperties.Add(1, 11, 0.5f);
    listener.m_ExtensionProperties.Add(2, 21, 0.25f);
    listener.m_ExtensionProperties.Add(1, 12, 0.75f);
    Ref<RederEngine::AudioListener> managed = Managed<RederEngine::AudioListener>(listener);
    EXPECT_EQ(managed->GetNumExtensionProperties(), 3);
    EXPECT_EQ(managed->ReadExtensionPropertyName(2).m_Id, 12);
    managed->ClearExtensionProperties(RederEngine::PropertyName{1});
    ASSERT_EQ(managed->GetNumExtensionProperties(), 1);
    EXPECT_EQ(managed->ReadExtensionName(0).m_Id, 2);
    EXPECT_EQ(managed->ReadExtensionPropertyValue(0), 0.25f);
    EXPECT_EQ(managed->ReadExtensionPropertyValue(1), 0.0f);
    EXPECT_EQ(managed->ReadExtensionPropertyValue(-1), 0.0f);
    EXPECT_EQ(managed->ReadExtensionName(1).m_Id, 0);
    // The source carries the same list.
    AudioSource& source = MakeSource();
    source.m_ExtensionProperties.Add(3, 31, 1.0f);
    EXPECT_EQ(Managed<RederEngine::AudioSource>(source)->ReadExtensionPropertyValue(0), 1.0f);
}

TEST_F(ScriptAudioTest, AProvidersEventsReachItsManagedObjectUntilItIsDisposed)
{
    using RederEngine::Experimental::Audio::AudioSampleProvider;
    const uint32_t id = ::AudioSampleProvider::Create(1, 1000);
    std::shared_ptr<::AudioSampleProvider> native;
    ASSERT_TRUE(::AudioSampleProvider::Acquire(id, native));
    Ref<AudioSampleProvider> managed = New<AudioSampleProvider>();
    managed->id = id;
    AudioSampleProvider::InternalSetScriptingPtr(id, managed);
    static std::vector<uint32_t> overflows;
    overflows.clear();
    managed->add_sampleFramesOverflow(AudioSampleProvider::SampleFramesEventHandler::FromLambda(
        [](Ref<AudioSampleProvider>, uint32_t frames) { overflows.push_back(frames); }));
    std::vector<float> frames(1010, 0.5f);
    {
        LogCapture quiet; // the overflow warning
        native->QueueSampleFrames(frames.data(), 1010);
    }
    EXPECT_EQ(overflows, std::vector<uint32_t>{10});
    // The consumer delegate reads a provider's frames by identifier.
    Ref<AudioSampleProvider::ConsumeSampleFramesFunction> consume = AudioSampleProvider::ConsumeSampleFramesFunction::FromLambda(
        [](uint32_t provider, float* out, uint32_t count) {
            std::shared_ptr<::AudioSampleProvider> held;
            return ::AudioSampleProvider::Acquire(provider, held) ? held->ConsumeSampleFrames(out, count) : 0u;
        });
    std::vector<float> taken(4, 0.0f);
    EXPECT_EQ(consume->Invoke(id, taken.data(), 4u), 4u);
    EXPECT_EQ(consume->Invoke(id + 1000, taken.data(), 4u), 0u);
    managed->Dispose();
    managed->Dispose();
    EXPECT_EQ(managed->id, 0u);
    {
        LogCapture quiet;
        native->QueueSampleFrames(frames.data(), 5);
    }
    EXPECT_EQ(overflows.size(), 1u) << "detached: no more events";
    native.reset();
    ::AudioSampleProvider::Destroy(id);
}

TEST_F(ScriptAudioTest, AnUpdateChecksAnEighthOfTheTrackedExtensionsPlusOneForStoppedSources)
{
    using RederEngine::AudioExtensionManager;
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play();
    Ref<RederEngine::AudioSource> playing = Managed<RederEngine::AudioSource>(source);
    Ref<System::Array<CountingExtension>> extensions = System::Array<CountingExtension>::New(20);
    {
        LogCapture quiet; // extensions are made with new here, not CreateInstance
        for (int i = 0; i < 20; ++i)
            (*extensions.Get())[i] = New<CountingExtension>();
    }
    Ref<CountingExtension> first = (*extensions.Get())[0];
    // The first one's source plays; the others have none.
    first->audioSource = playing;
    for (int i = 0; i < 20; ++i)
        AudioExtensionManager::TrackExtension((*extensions.Get())[i].Get());
    CountingExtension::stops = 0;
    AudioExtensionManager::UpdateExtensions();
    EXPECT_EQ(AudioExtensionManager::GetTrackedCount(), 18) << "20 / 8 + 1 = 3 checked, the playing one kept";
    EXPECT_EQ(CountingExtension::stops, 2);
    EXPECT_EQ(first->trackedIndex, 0);
    while (AudioExtensionManager::GetTrackedCount() > 1)
        AudioExtensionManager::UpdateExtensions();
    first->OnDestroy();
    EXPECT_EQ(AudioExtensionManager::GetTrackedCount(), 0);
    EXPECT_EQ(first->trackedIndex, -1);
}

TEST_F(ScriptAudioTest, TheExtensionManagerFindsTheFirstListenerAndItsExtension)
{
    using RederEngine::AudioExtensionManager;
    EXPECT_EQ(AudioExtensionManager::GetAudioListener().Get(), nullptr) << "no listener yet";
    AudioExtensionManager::UpdateExtensions();
    GameObject& object = *CreateGameObject("Ears", {"Transform"});
    AudioListener& listener = AddListener(object);
    Ref<RederEngine::AudioListener> managed = Managed<RederEngine::AudioListener>(listener);
    EXPECT_EQ(AudioExtensionManager::GetAudioListener().Get(), static_cast<System::Object*>(managed.Get()));
    Ref<CountingListenerExtension> extension;
    {
        LogCapture quiet; // made with new here, not CreateInstance
        extension = New<CountingListenerExtension>();
    }
    extension->audioListener = managed;
    managed->spatializerExtension = extension.Get();
    EXPECT_EQ(AudioExtensionManager::AttachListenerSpatializer(managed).Get(), extension.Get());
}

TEST_F(ScriptAudioTest, TheEngineRaisesTheConfigurationEventByNameWithWhetherTheDeviceChanged)
{
    using RederEngine::AudioSettings;
    static std::vector<bool> raised;
    raised.clear();
    // The manager's announcement calls the managed method it finds in the module's lookup table.
    auto announce = [](bool deviceWasChanged) {
        ManagedMethod* method = GetAudioModuleLookupTable()[kAudio_AudioSettings_InvokeOnAudioConfigurationChanged].method;
        ASSERT_NE(method, nullptr);
        ManagedMethodCall call(nullptr, method);
        call.AddBoolean(deviceWasChanged);
        System::Object* thrown = nullptr;
        call.Invoke(&thrown);
        EXPECT_EQ(thrown, nullptr);
    };
    announce(true);
    Ref<AudioSettings::ConfigurationChangedHandler> handler =
        AudioSettings::ConfigurationChangedHandler::FromLambda([](bool deviceWasChanged) { raised.push_back(deviceWasChanged); });
    AudioSettings::add_OnAudioConfigurationChanged(handler);
    announce(true);
    announce(false);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    AudioSettings::remove_OnAudioConfigurationChanged(handler);
    announce(true);
    EXPECT_EQ(raised.size(), 2u) << "unsubscribed";
}

TEST_F(ScriptAudioTest, ARestartedKitKeepsEachScriptFiltersBypassState)
{
    GameObject& camera = *CreateGameObject("Camera", {"Transform"});
    AddListener(camera);
    MonoBehaviour& running = AddFilter(camera);
    MonoBehaviour& bypassed = AddFilter(camera);
    AudioSource& source = MakeSource();
    source.SetClip(&MakeClip());
    source.Play();
    Frame();
    GetScriptFilterDSP(bypassed, false)->setBypass(true);
    GainFilter::calls = 0;
    Kit().Mix(1024);
    const int callsOfOne = GainFilter::calls;
    EXPECT_GT(callsOfOne, 0);

    manager->ReloadFMOD(nullptr);
    bool state = false;
    ASSERT_NE(GetScriptFilterDSP(running, false), nullptr) << "made again for the new kit";
    GetScriptFilterDSP(running, false)->getBypass(&state);
    EXPECT_FALSE(state);
    GetScriptFilterDSP(bypassed, false)->getBypass(&state);
    EXPECT_TRUE(state);
    source.Play();
    Frame();
    GainFilter::calls = 0;
    Kit().Mix(1024);
    EXPECT_EQ(GainFilter::calls, callsOfOne) << "the running filter still hears the mix";
}
