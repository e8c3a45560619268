#include "engine/animation/director/tests/DirectorFixture.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include "api/animation/AnimationModule.h"
#include "api/animation/AnimationPlayables.h"
#include "api/audio/AudioModule.h"
#include "api/core/CoreModule.h"
#include "api/director/DirectorModule.h"
#include "api/director/PlayableDirector.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/bindings/AnimationBindings.h"
#include "engine/animation/director/bindings/DirectorBindings.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/TexturePlayableOutput.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Director/AudioPlayableOutput.h"
#include "engine/audio/bindings/AudioBindings.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/services/ScriptObjectServices.h"
#include "engine/scripting/testing/ScriptClassStartup.h"

namespace director_tests
{
RederEngine::Playables::Playable TestSequenceAsset::CreatePlayable(RederEngine::Playables::PlayableGraph graph, Ref<RederEngine::GameObject>)
{
    if (givesNull)
        return RederEngine::Playables::Playable::get_Null();
    RederEngine::Playables::Playable playable = RederEngine::Playables::Playable::Create(graph, 0);
    if (clip)
        RederEngine::Animations::AnimationClipPlayable::Create(graph, clip);
    if (animationOutput)
    {
        auto output = RederEngine::Animations::AnimationPlayableOutput::Create(graph, Ref<System::String>(NewManagedString("anim")), nullptr);
        output.GetHandle().SetReferenceObject(this);
        output.GetHandle().SetSourcePlayable(playable.GetHandle());
    }
    if (textureOutput)
    {
        // Scripts make no texture outputs yet; the graph makes one directly.
        HPlayableGraph handle;
        std::memcpy(&handle, &graph, sizeof(handle));
        PlayableGraph* native = PlayableGraph::FromHandle(handle);
        TexturePlayableOutput::Create(native, "texture")->SetReferenceObject(GetInstanceID());
    }
    if (audioOutput)
    {
        HPlayableGraph handle;
        std::memcpy(&handle, &graph, sizeof(handle));
        AudioPlayableOutput::Create(PlayableGraph::FromHandle(handle), "audio")->SetReferenceObject(GetInstanceID());
    }
    return playable;
}

REDER_CLASS_BEGIN(TestSequenceAsset, "", "TestSequenceAsset")
    REDER_FIELD(givesNull);
    REDER_FIELD(animationOutput);
    REDER_FIELD(textureOutput);
    REDER_FIELD(audioOutput);
    REDER_FIELD(length);
    REDER_FIELD(clip);
REDER_CLASS_END()

void NoteReceiver::OnNotify(RederEngine::Playables::Playable, Ref<System::Object> notification, Ref<System::Object> context)
{
    heard.push_back({tag, notification.Get(), context.Get()});
}

REDER_CLASS_BEGIN(NoteReceiver, "", "NoteReceiver")
    REDER_IMPLEMENTS(RederEngine::Playables::INotificationReceiver);
    REDER_METHOD(OnNotify);
    REDER_FIELD(tag);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterDirectorTestAssembly)
    REDER_ASSEMBLY_CLASS(TestSequenceAsset);
    REDER_ASSEMBLY_CLASS(NoteReceiver);
REDER_ASSEMBLY_END()
} // namespace director_tests

std::vector<ManagedAssemblyEntry>& DirectorTestExtraAssemblies()
{
    static std::vector<ManagedAssemblyEntry> s_Extra;
    return s_Extra;
}

std::vector<InternalCallClassEntry>& DirectorTestExtraBindingClasses()
{
    static std::vector<InternalCallClassEntry> s_Extra;
    return s_Extra;
}

std::vector<void (*)()>& DirectorTestExtraClassRegistrations()
{
    static std::vector<void (*)()> s_Extra;
    return s_Extra;
}

namespace
{
void StartDirectorScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kAnimationModuleAssembly);
        LoadManagedAssembly(kAudioModuleAssembly);
        LoadManagedAssembly(kDirectorModuleAssembly);
        for (const ManagedAssemblyEntry& entry : DirectorTestExtraAssemblies())
            LoadManagedAssembly(entry);
        LoadManagedAssembly({"Assembly-Director.dll", &director_tests::RegisterDirectorTestAssembly});
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kAnimationBindingClasses, kAnimationBindingClasses + kAnimationBindingClassCount);
        classes.insert(classes.end(), kAudioBindingClasses, kAudioBindingClasses + kAudioBindingClassCount);
        classes.insert(classes.end(), kDirectorBindingClasses, kDirectorBindingClasses + kDirectorBindingClassCount);
        classes.insert(classes.end(), DirectorTestExtraBindingClasses().begin(), DirectorTestExtraBindingClasses().end());
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

void DirectorTest::SetUp()
{
    StartDirectorScripting();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
    Animator::RegisterClass("Animation");
    SampleClip::RegisterClass("Audio");
    AudioClip::RegisterClass("Audio");
    AudioBehaviour::RegisterClass("Audio");
    AudioSource::RegisterClass("Audio");
    PlayableDirector::RegisterClass("Director");
    for (void (*registerClasses)() : DirectorTestExtraClassRegistrations())
        registerClasses();
    StartRegisteredScriptClasses();
    RegisterAnimationModule();
    {
        LogCapture quiet; // the API has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        std::vector<std::string> names = {"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AnimationModule.dll", "RederEngine.AudioModule.dll",
                                          "RederEngine.DirectorModule.dll"};
        std::vector<int32_t> types = {2, 2, 2, 2, 2};
        for (const ManagedAssemblyEntry& entry : DirectorTestExtraAssemblies())
        {
            names.emplace_back(entry.fileName);
            types.push_back(2);
        }
        names.emplace_back("Assembly-Director.dll");
        types.push_back(1);
        manager->SetAssemblyList(names, types);
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
}

void DirectorTest::TearDown()
{
    dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
    for (InstanceID id : gameObjectIDs)
    {
        GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        DestroyObject(object);
    GetPlayableGraphManager().ProcessGraphCommands();
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        SetGameManagerByIndex(slot, nullptr);
    CleanupLegacyAnimationModule();
    DestroyGenericAnimationBindingCache();
    UninstallScriptingBridge();
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    Behaviour::CleanupClass();
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    UninstallManagedObjectBinding();
}

PlayableDirector& DirectorTest::NewDirector(bool active)
{
    GameObject& holder = *CreateGameObject("Cutscene", {"Transform"});
    if (!active)
        holder.SetSelfActive(false);
    core::string error;
    return *static_cast<PlayableDirector*>(AddComponentByName(holder, "PlayableDirector", error));
}

Object& DirectorTest::NewAsset(double length, bool givesNull, bool animationOutput)
{
    System::Object* managed = CreateScriptableObjectInstanceFromType(static_cast<System::Type*>(ManagedClassTypeObject(director_tests::TestSequenceAsset::ClassOf())), true);
    auto* asset = static_cast<director_tests::TestSequenceAsset*>(managed);
    asset->length = length;
    asset->givesNull = givesNull;
    asset->animationOutput = animationOutput;
    return *static_cast<Object*>(GetCachedPtr(managed));
}

void DirectorTest::PlayClipIn(Object& asset, Object& clip)
{
    auto* managed = static_cast<director_tests::TestSequenceAsset*>(GetOrCreateManagedObject(&asset));
    managed->clip = static_cast<RederEngine::AnimationClip*>(GetOrCreateManagedObject(&clip));
}

void DirectorTest::WatchNotifications(PlayableDirector& director)
{
    using RederEngine::Playables::PlayableDirector;
    Ref<PlayableDirector> managed = static_cast<PlayableDirector*>(GetOrCreateManagedObject(&director));
    managed->onPlay = PlayableDirector::Notification::FromLambda([this](Ref<PlayableDirector>) { notifications.push_back("play"); });
    managed->onPause = PlayableDirector::Notification::FromLambda([this](Ref<PlayableDirector>) { notifications.push_back("pause"); });
    managed->onStop = PlayableDirector::Notification::FromLambda([this](Ref<PlayableDirector>) { notifications.push_back("stop"); });
}

void DirectorTest::Step(PlayableDirector& director, double deltaTime)
{
    PlayableGraphManager& manager = GetPlayableGraphManager();
    manager.ProcessGraphCommands();
    TimeRecord& time = manager.GetVariableTime();
    time.timeScale = 1.0f;
    time.deltaTime = float(deltaTime);
    if (PlayableGraph* graph = PlayableGraph::FromHandle(director.GetGraphHandle()))
        graph->AdvanceFrameId();
    PlayableGraphManager::DirectorUpdate();
    PlayableGraphManager::DirectorUpdateAnimationBegin();
    PlayableGraphManager::DirectorUpdateAnimationEnd();
    PlayableGraphManager::DirectorLateUpdate();
}
