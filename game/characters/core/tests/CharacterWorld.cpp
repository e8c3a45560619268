#include "game/characters/core/tests/CharacterWorld.h"
#include "game/services/assets/tests/RegionLog.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/services/audio/tests/SoundProbes.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"

#include <mutex>
#include <vector>
#include "api/animation/AnimationModule.h"
#include "api/assetbundle/AssetBundle.h"
#include "api/audio/AudioModule.h"
#include "api/core/CoreModule.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/input/InputManager.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/materials/Material.h"
#include "engine/render/bindings/MaterialBindings.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/physics3d/bindings/Physics3DBindings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/scripting/bindings/GraphicsABI.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/RendererBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/shaders/Shader.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/world/elements/tests/GameplayDoubles.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/body/tests/RelayProbes.h"
#include "game/characters/states/tests/CreatureProbes.h"
#include "game/world/touch/tests/TouchProbes.h"
#include "game/world/level/tests/LevelDoubles.h"
#include "game/world/pieces/tests/PieceDoubles.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/elements/tests/ObjectProbes.h"
#include "game/world/effects/tests/WorldProbes.h"
#include "game/world/elements/tests/CreatureProbes.h"
#include "packages/ui-toolkit/core/UIToolkit.h"

namespace CharacterTests
{
using RederEngine::GameObject;

void RecordingPlayer::ctor()
{
    redirectFrom = -1;
    stateLength = 0.5f;
    speed = 1.0f;
    animation = -1;
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
    calls = New<System::Collections::Generic::List<System::String>>();
}

void RecordingPlayer::Note(const std::string& text)
{
    calls->Add(Str(text.c_str()));
}

int32_t RecordingPlayer::StartState(int32_t index, bool)
{
    Note("start " + std::to_string(index));
    animation = (*(*animStates)[index]->entries)[0]->value;
    return index == redirectFrom ? redirectTo : index;
}

Ref<WeightedEntry> RecordingPlayer::PlayStateVariant(int32_t index)
{
    Note("variant " + std::to_string(index));
    return (*(*animStates)[index]->entries)[0];
}

Ref<WeightedEntry> RecordingPlayer::CrossFadeToState(int32_t index, float seconds)
{
    Note("fade " + std::to_string(index) + " over " + std::to_string(seconds).substr(0, 4));
    return (*(*animStates)[index]->entries)[0];
}

void RecordingPlayer::PlayAnimation(int32_t value)
{
    Note("animation " + std::to_string(value));
    animation = value;
}

std::vector<std::string> RecordingPlayer::TakeCalls()
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < calls->get_Count(); ++i)
        taken.push_back(calls->get_Item(i)->ToUtf8());
    calls->Clear();
    return taken;
}

bool ScriptedState::TryStart()
{
    if (!wantsStart)
        return false;
    log->Add(Str((label->ToUtf8() + " polled in").c_str()));
    return true;
}

void ScriptedState::Exit()
{
    log->Add(Str((label->ToUtf8() + " exit").c_str()));
}

void ScriptedState::Enter()
{
    log->Add(Str((label->ToUtf8() + " enter").c_str()));
}

namespace
{
void StartCharacterScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0],   kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                           kPhysics2DModuleAssembly,    kPhysicsModuleAssembly,    kAudioModuleAssembly,
                                                           kAnimationModuleAssembly,    kUIModuleAssembly,         kTextRenderingModuleAssembly,
                                                           kUIToolkitAssembly,          kGameAssembly,             {"GameCharacterTests.dll", RegisterCharacterTestsAssembly}};
        RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
        RuntimeInitialize("Reder Root Domain");
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
        classes.insert(classes.end(), kPhysics3DBindingClasses, kPhysics3DBindingClasses + kPhysics3DBindingClassCount);
        classes.push_back({"RederEngine.Renderer", &RegisterRendererInternalCalls});
        classes.push_back({"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInternalCalls}); // coroutines
        classes.push_back({"RederEngine.Mesh", &RegisterMeshInternalCalls});
        classes.push_back({"RederEngine.MeshFilter", &RegisterMeshFilterInternalCalls}); // the catchers' back mesh
        classes.push_back({"RederEngine.MaterialPropertyBlock", &RegisterMaterialPropertyBlockInternalCalls});
        classes.push_back({"RederEngine.Material", &RegisterMaterialInternalCalls}); // the catchers' back material
        classes.push_back({"RederEngine.LineRenderer", &RegisterLineRendererInternalCalls}); // the tutorial's line
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
        // The world has no cameras: the camera service lives without one unless a test sets one.
        EnterInternalCall<icall::Camera_get_main::Function>(icall::Camera_get_main::kName,
                                                            []() -> System::Object* { return MainCamera(); });
        EnterInternalCallOf<icall::SpriteRenderer_set_sprite>([](System::Object*, System::Object* value) { ShownSprite() = value; });
        EnterInternalCallOf<icall::Graphics_Internal_DrawMesh_Injected>([](System::Object* mesh, int32_t, const icall::Matrix4x4ABI* matrix,
                                                                           System::Object* material, int32_t layer, System::Object*, System::Object*,
                                                                           int32_t, bool, System::Object*, int32_t, System::Object*) {
            DrawnMeshes().push_back({mesh, material, matrix->m[12], matrix->m[13], layer});
        });
        // A 720-pixel-high screen, for touch thresholds.
        EnterInternalCallOf<icall::Screen_get_height>([]() -> int32_t { return 720; });
        SoundTests::InstallSoundKitDouble();
    });
}

Ref<RederEngine::Transform> TransformOf(const Ref<RederEngine::Component>& component)
{
    return component->get_transform();
}
} // namespace

std::vector<DrawnMesh>& DrawnMeshes()
{
    static std::vector<DrawnMesh> drawn;
    return drawn;
}

System::Object*& ShownSprite()
{
    static System::Object* shown = nullptr;
    return shown;
}

System::Object*& MainCamera()
{
    static System::Object* camera = nullptr;
    return camera;
}

void CharacterWorldTest::SetUp()
{
    StartCharacterScripting();
    static ManualClock clock;
    m_Clock = &clock;
    SetClock(m_Clock);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    RegisterPhysicsClasses();
    MonoManager::RegisterClass("Core");
    InputManager::RegisterClass("Core"); // the developer controls read keys
    Renderer::RegisterClass("Core"), MeshRenderer::RegisterClass("Core"), Mesh::RegisterClass("Core");
    SpriteRenderer::RegisterClass("Core"); // pieces hide and show their renderers
    MeshFilter::RegisterClass("Core");
    Shader::RegisterClass("Core"), Material::RegisterClass("Core"); // the catchers' back material
    LineRenderer::RegisterClass("Core"); // the gesture tutorial's line
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<::Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    RegisterMonoBehaviourMessageHandler();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    Behaviour::InitializeClass();
    InstallManagedObjectBinding();
    InstallScriptingBridge();

    m_Time = NewObject<TimeManager>();
    m_Time->ResetToDefaults();
    m_Time->SetFixedDeltaTime(1.0f / 60.0f);
    SetGameManagerByIndex(kManagerTimeManager, m_Time);
    m_Time->ResetTime(true);
    m_Calls = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, m_Calls);
    Physics2DSettings* settings = NewObject<Physics2DSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, settings);
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    PhysicsManager* physics = NewObject<PhysicsManager>();
    physics->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysicsManager, physics);
    {
        LogCapture quiet; // the API has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AssetBundleModule.dll",
                                  "RederEngine.Physics2DModule.dll", "RederEngine.PhysicsModule.dll", "Assembly-CSharp.dll",
                                  "GameCharacterTests.dll"},
                                 {2, 2, 2, 2, 2, 1, 1});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    ResetManagedStatics();
    DrawnMeshes().clear();
    m_Log = New<System::Collections::Generic::List<System::String>>();
    // Kind 0 is the characters, which kind 1 (spikes) acts on; kind 2 acts on nobody.
    Ref<ObjectKindTable> kinds = ObjectKindTable::Create();
    for (int32_t i = 0; i < 3; ++i)
        kinds->AddKind();
    (*kinds->kinds)[0]->relatedKinds = System::Array<int32_t>::New(1);
    (*(*kinds->kinds)[0]->relatedKinds)[0] = 1;
    ObjectKindTable::set_Instance(kinds);
    Frame(2); // the clock's first update is skipped: start with time running
}

void CharacterWorldTest::TearDown()
{
    DestroyWorldObjects();
    StopRegisteredScriptClasses();
    SetClock(nullptr);
}

void CharacterWorldTest::Frame(int32_t count, double seconds)
{
    PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
    for (int32_t i = 0; i < count; ++i)
    {
        m_Clock->AdvanceSeconds(seconds);
        m_Time->Update();
        while (m_Time->StepFixedTime())
        {
            manager.Simulate(*manager.GetPhysicsScene(manager.GetDefaultPhysicsScene()), m_Time->GetFixedDeltaTime());
            m_Calls->RunDueCalls(kRunFixedFrameRate); // coroutines waiting for a fixed step
        }
        m_Calls->RunDueCalls(kRunDynamicFrameRate);
    }
}

void CharacterWorldTest::Tick(float seconds)
{
    // In steps below the clock's longest frame, so that time follows the clock.
    for (; seconds > 0.0f; seconds -= 0.1f)
    {
        m_Clock->AdvanceSeconds(seconds < 0.1f ? seconds : 0.1f);
        m_Time->Update();
    }
}

float CharacterWorldTest::Now()
{
    return static_cast<float>(m_Time->GetCurTime());
}

Ref<RederEngine::BoxCollider2D> CharacterWorldTest::MakeGround(float x, float y, float width, float height, int32_t layer)
{
    Ref<GameObject> ground = New<GameObject>(Str("ground"));
    ground->set_layer(layer);
    ground->get_transform()->set_position({x, y, 0.0f});
    Ref<RederEngine::BoxCollider2D> box = ground->AddComponent<RederEngine::BoxCollider2D>();
    box->set_size({width, height});
    return box;
}

Walker CharacterWorldTest::MakeWalker(const char* name, float x, float y, int32_t stateCount)
{
    Walker w;
    Ref<GameObject> object = New<GameObject>(Str(name));
    object->set_layer(8);
    object->get_transform()->set_position({x, y, 0.0f});
    w.rigidbody = object->AddComponent<RederEngine::Rigidbody2D>();
    w.rigidbody->set_freezeRotation(true);
    object->AddComponent<RederEngine::BoxCollider2D>()->set_size({1.0f, 1.0f});
    w.ground = object->AddComponent<RayGroundBody>();
    w.ground->body = w.rigidbody;
    w.ground->footOffset = {0.0f, -0.4f};
    w.ground->probeLength = 0.3f;
    w.grip = object->AddComponent<GripProbe>();
    w.ground->grip = w.grip;
    w.player = object->AddComponent<RecordingPlayer>();
    w.player->animStates = System::Array<WeightedPicker>::New(stateCount);
    for (int32_t i = 0; i < stateCount; ++i)
    {
        Ref<WeightedPicker> state = New<WeightedPicker>();
        state->entries = System::Array<WeightedEntry>::New(1);
        (*state->entries)[0] = New<WeightedEntry>();
        (*state->entries)[0]->value = 100 + i;
        (*w.player->animStates)[i] = state;
    }
    w.player->set_Target(TransformOf(w.player));
    w.body = object->AddComponent<BasicCreatureBehaviour>();
    w.body->physicsBody = w.ground;
    w.body->statePlayer = w.player;
    w.body->walkAcceleration = 20.0f;
    w.character = object->AddComponent<Character>();
    w.character->body = w.body;
    w.character->health = New<HealthMeter>();
    w.character->health->set_max(3.0f);
    w.character->health->value = 3.0f;
    w.character->walkSpeed = 2.0f;
    w.character->size = 1.0f;
    w.character->chaseDistance = -1.0f;
    StartScripts();
    return w;
}

Ref<ScriptedState> CharacterWorldTest::AddState(Walker& walker, const char* label, int32_t priority)
{
    Ref<ScriptedState> state = walker.character->get_gameObject()->AddComponent<ScriptedState>();
    state->character = walker.character;
    state->label = Str(label);
    state->priority = priority;
    state->keepRunning = true;
    state->log = m_Log.Get();
    return state;
}

void CharacterWorldTest::StartScripts()
{
    m_Calls->RunDueCalls(kRunStartupFrame);
}

std::vector<std::string> CharacterWorldTest::TakeLog()
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < m_Log->get_Count(); ++i)
        taken.push_back(m_Log->get_Item(i)->ToUtf8());
    m_Log->Clear();
    return taken;
}
} // namespace CharacterTests

REDER_CLASS_BEGIN(CharacterTests::RecordingPlayer, "CharacterTests", "RecordingPlayer")
    REDER_FIELD(redirectFrom);
    REDER_FIELD(redirectTo);
    REDER_FIELD(stateLength);
    REDER_FIELD(speed);
    REDER_FIELD(animation);
    REDER_FIELD(normalizedTime);
    REDER_FIELD(colour);
    REDER_FIELD(calls);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::ScriptedState, "CharacterTests", "ScriptedState")
    REDER_FIELD(label);
    REDER_FIELD(priority);
    REDER_FIELD(wantsStart);
    REDER_FIELD(keepRunning);
    REDER_FIELD(log);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::GripProbe, "CharacterTests", "GripProbe")
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::DamageProbe, "CharacterTests", "DamageProbe")
    REDER_FIELD(total);
    REDER_METHOD(NoteHurt);
    REDER_IMPLEMENTS(IDamageReceiver);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterCharacterTestsAssembly)
    REDER_ASSEMBLY_CLASS(CharacterTests::TouchProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::IndexOnlyPlayer);
    REDER_ASSEMBLY_CLASS(CharacterTests::PlainMotionState);
    REDER_ASSEMBLY_CLASS(CharacterTests::ProbeListener);
    REDER_ASSEMBLY_CLASS(CharacterTests::HoldProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::HeroEventLog);
    REDER_ASSEMBLY_CLASS(CharacterTests::FakePoseTarget);
    REDER_ASSEMBLY_CLASS(CharacterTests::DamageProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::GripProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::RecordingPlayer);
    REDER_ASSEMBLY_CLASS(CharacterTests::ScriptedState);
    REDER_ASSEMBLY_CLASS(CharacterTests::RecordingProjectile);
    REDER_ASSEMBLY_CLASS(CharacterTests::AimRecordingAttack);
    REDER_ASSEMBLY_CLASS(CharacterTests::StoredSwitch);
    REDER_ASSEMBLY_CLASS(GameTests::WireProbe);
    REDER_ASSEMBLY_CLASS(GameTests::SupportProbe);
    REDER_ASSEMBLY_CLASS(GameTests::ScriptedPart);
    REDER_ASSEMBLY_CLASS(CharacterTests::RideProbe);
    RegisterGameplayTestClasses(assembly);
    REDER_ASSEMBLY_CLASS(CharacterTests::RegionLog);
    REDER_ASSEMBLY_CLASS(CharacterTests::GroundSensorProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::SurfaceProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::ListenerProbe);
    REDER_ASSEMBLY_CLASS(CharacterTests::StalkOwnerProbe);
    RegisterObjectTestClasses(assembly);
    RegisterPresentationTestClasses(assembly);
    RegisterCreatureTestClasses(assembly);
REDER_ASSEMBLY_END()
