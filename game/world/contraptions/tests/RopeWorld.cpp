#include "game/characters/ropes/tests/RopeWorld.h"

#include <mutex>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/audio/AudioModule.h"
#include "api/core/CoreModule.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/particles/ParticleSystemModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/bindings/ParticleSystemBindings.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/bindings/Physics3DBindings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererBindings.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Vector2;

namespace
{
void StartRopeScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                           kPhysics2DModuleAssembly,  kPhysicsModuleAssembly,    kAudioModuleAssembly,
                                                           kParticleSystemModuleAssembly, // the rope effects' particle systems
                                                           kGameAssembly,             {"GameRopeTests.dll", RegisterRopeTestsAssembly}};
        RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
        RuntimeInitialize("Reder Root Domain");
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
        classes.insert(classes.end(), kPhysics3DBindingClasses, kPhysics3DBindingClasses + kPhysics3DBindingClassCount);
        classes.insert(classes.end(), kParticleSystemBindingClasses, kParticleSystemBindingClasses + kParticleSystemBindingClassCount); // the liquids' splashes
        classes.push_back({"RederEngine.Renderer", &RegisterRendererInternalCalls});
        classes.push_back({"RederEngine.SkinnedMeshRenderer", &RegisterSkinnedMeshRendererInternalCalls});
        classes.push_back({"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInternalCalls});
        classes.push_back({"RederEngine.Mesh", &RegisterMeshInternalCalls});
        classes.push_back({"RederEngine.MeshFilter", &RegisterMeshFilterInternalCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

void RopeWorldTest::SetUp()
{
    StartRopeScripting();
    InitializeSynchronousJobQueues(); // the skinned renderers' updates run as jobs
    static ManualClock clock;
    m_Clock = &clock;
    SetClock(m_Clock);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    RegisterPhysicsClasses();
    MonoManager::RegisterClass("Core");
    Renderer::RegisterClass("Core"), MeshRenderer::RegisterClass("Core"), Mesh::RegisterClass("Core");
    MeshFilter::RegisterClass("Core"), SkinnedMeshRenderer::RegisterClass("Core");
    ParticleSystem::RegisterClass("ParticleSystem"), ParticleSystemRenderer::RegisterClass("ParticleSystem");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    ClearComponentRequirementTables();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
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
    TagManager* tags = NewObject<TagManager>(); // the strips' renderers take sorting layers
    tags->ResetToDefaults();
    SetGameManagerByIndex(kManagerTagManager, tags);
    {
        LogCapture quiet; // the API has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AssetBundleModule.dll", "RederEngine.Physics2DModule.dll",
                                  "RederEngine.PhysicsModule.dll", "Assembly-CSharp.dll", "GameRopeTests.dll", "RederEngine.ParticleSystemModule.dll"},
                                 {2, 2, 2, 2, 2, 1, 1, 2});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    ResetManagedStatics();

    m_Kinds = RopeKindDatabase::Create();
    m_Kinds->kinds->Add(New<RopeKind>());
    Ref<RopeKind> narrow = New<RopeKind>();
    narrow->meshWidth = 0.25f;
    narrow->linkLength = 0.25f;
    narrow->mass = 0.5f;
    narrow->compatibleKinds = New<System::Collections::Generic::List<int32_t>>();
    narrow->compatibleKinds->Add(0);
    m_Kinds->kinds->Add(narrow);
    Ref<RopeKind> capped = New<RopeKind>();
    capped->vertexColors = true;
    capped->capFlags = RopeKind::kStartCap | RopeKind::kEndCap;
    m_Kinds->kinds->Add(capped);
    RopeKindDatabase::set_Instance(m_Kinds);
    Frame(2); // the clock's first update is skipped: start with time running
}

void RopeWorldTest::TearDown()
{
    DestroyWorldObjects();
    GetParticleSystemManager().systems.clear();
    StopRegisteredScriptClasses();
    ShutdownJobQueues();
    SetClock(nullptr);
}

void RopeWorldTest::Frame(int32_t count)
{
    PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
    for (int32_t i = 0; i < count; ++i)
    {
        m_Clock->AdvanceSeconds(1.0 / 60.0);
        m_Time->Update();
        while (m_Time->StepFixedTime())
            manager.Simulate(*manager.GetPhysicsScene(manager.GetDefaultPhysicsScene()), m_Time->GetFixedDeltaTime());
        m_Calls->RunDueCalls(kRunDynamicFrameRate);
    }
}

Ref<Rope> RopeWorldTest::MakeRope(int32_t mode, std::initializer_list<Vector2> points, int32_t kind, float linkLength)
{
    Ref<Rope> rope = New<GameObject>(Str("rope"))->AddComponent<Rope>();
    rope->mode = mode;
    rope->linkLength = linkLength;
    rope->meshWidth = 1.0f;
    rope->colliderWidth = 0.5f;
    rope->path = System::Array<Vector2>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (Vector2 p : points)
        (*rope->path)[i++] = p;
    rope->kind = kind;
    rope->Build();
    return rope;
}

Ref<RederEngine::Rigidbody2D> RopeWorldTest::MakeAnchor(float x, float y)
{
    Ref<GameObject> object = New<GameObject>(Str("anchor"));
    object->get_transform()->set_position({x, y, 0.0f});
    Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
    body->set_bodyType(RederEngine::RigidbodyType2D::Static);
    return body;
}

Ref<RederEngine::Rigidbody2D> RopeWorldTest::MakeBox(float x, float y, float mass)
{
    Ref<GameObject> object = New<GameObject>(Str("box"));
    object->get_transform()->set_position({x, y, 0.0f});
    object->AddComponent<RederEngine::BoxCollider2D>()->set_size({1.0f, 1.0f});
    Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
    body->set_mass(mass);
    return body;
}
} // namespace RopeTests

REDER_ASSEMBLY_BEGIN(RegisterRopeTestsAssembly)
    REDER_ASSEMBLY_CLASS(GameTests::WireProbe);
REDER_ASSEMBLY_END()
