#include "engine/physics3d/PhysicsManager.h"
#include <algorithm>
#include <string_view>
#include <thread>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/TimeManager.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/CollisionObjects.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SimulationCallbacks.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(PhysicsManager, "PhysicsManager", "", 55, kTypeConcrete, PhysicsManager::InitializeClass, nullptr,
                                     PhysicsManager::CleanupClass)
REDER_IMPLEMENT_TRANSFER(PhysicsManager)

namespace
{
void InstallPhysicsStep(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    for (int32_t i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string_view(GetPlayerLoopStepName(i)) == name)
            GetPlayerLoopStepTable().nativeSteps[i] = function;
}

void PhysicsFixedUpdateStep()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->FixedUpdate(GetTimeManager().GetFixedDeltaTime());
}
} // namespace

std::map<PhysicsSceneHandle, std::unique_ptr<PhysicsScene>> PhysicsManager::s_Scenes;
PhysicsSceneHandle PhysicsManager::s_DefaultScene = -1;
PhysicsSceneHandle PhysicsManager::s_NextHandle = 0;

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(FindGameManagerByIndex(kManagerPhysicsManager));
}

void RegisterPhysicsClasses()
{
    PhysicsManager::RegisterClass("Physics");
    Rigidbody::RegisterClass("Physics");
    Collider::RegisterClass("Physics");
    BoxCollider::RegisterClass("Physics");
    SphereCollider::RegisterClass("Physics");
}

PhysicsManager::PhysicsManager(MemLabelId label)
    : GlobalGameManager(label), m_Gravity(0.0f, -9.81f, 0.0f), m_BounceThreshold(2.0f), m_SleepThreshold(0.005f), m_DefaultContactOffset(0.01f),
      m_DefaultSolverIterations(6), m_DefaultSolverVelocityIterations(1), m_QueriesHitBackfaces(false), m_QueriesHitTriggers(true),
      m_EnableAdaptiveForce(false), m_ClothInterCollisionDistance(0), m_ClothInterCollisionStiffness(0), m_ContactsGeneration(1),
      m_LayerCollisionMatrix(label), m_AutoSimulation(true), m_AutoSyncTransforms(false), m_ReuseCollisionCallbacks(false),
      m_ClothInterCollisionSettingsToggle(false), m_ContactPairsMode(0), m_BroadphaseType(0),
      m_WorldBounds(Vector3f(0, 0, 0), Vector3f(250, 250, 250)), m_WorldSubdivisions(8), m_FrictionType(0), m_EnableEnhancedDeterminism(false),
      m_EnableUnifiedHeightmaps(true)
{
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void PhysicsManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_QueriesHitBackfaces = false;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_ContactsGeneration = 1;
    m_AutoSimulation = true;
    m_AutoSyncTransforms = false;
    m_ReuseCollisionCallbacks = false;
    m_ContactPairsMode = 0;
    m_BroadphaseType = 0;
    m_WorldBounds = AABB(Vector3f(0, 0, 0), Vector3f(250, 250, 250));
    m_WorldSubdivisions = 8;
    m_FrictionType = 0;
    m_EnableEnhancedDeterminism = false;
    m_EnableUnifiedHeightmaps = true;
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
    ApplyDefaultMaterial();
}

void PhysicsManager::RepairAfterRead()
{
    m_DefaultSolverIterations = std::clamp(m_DefaultSolverIterations, int32_t(1), int32_t(255));
    m_DefaultSolverVelocityIterations = std::clamp(m_DefaultSolverVelocityIterations, int32_t(1), int32_t(255));
    // Short matrices are completed with colliding rows; extra rows are dropped.
    if (m_LayerCollisionMatrix.size() != size_t(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void PhysicsManager::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    RepairAfterRead();
    for (auto& [handle, scene] : s_Scenes)
        if (scene->scene)
        {
            scene->scene->setGravity({m_Gravity.x, m_Gravity.y, m_Gravity.z});
            scene->scene->setBounceThresholdVelocity(m_BounceThreshold);
        }
    ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    for (auto& [handle, scene] : s_Scenes)
        if (scene->scene)
            scene->scene->setGravity({gravity.x, gravity.y, gravity.z});
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (!(value > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = value;
}

bool PhysicsManager::GetIgnoreCollision(int32_t layerA, int32_t layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    if (ignore)
    {
        m_LayerCollisionMatrix[layerA] &= ~(1u << layerB);
        m_LayerCollisionMatrix[layerB] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[layerA] |= 1u << layerB;
        m_LayerCollisionMatrix[layerB] |= 1u << layerA;
    }
}

namespace
{
const Collider* ColliderOfFilter(const physx::PxFilterData& data)
{
    return reinterpret_cast<const Collider*>(static_cast<uintptr_t>((uint64_t(data.word3) << 32) | data.word1));
}
} // namespace

bool PhysicsManager::IsPairIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b) const
{
    const Collider* first = ColliderOfFilter(a);
    const Collider* second = ColliderOfFilter(b);
    return first != nullptr && second != nullptr && first->IsIgnoring(second);
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (a.IsIgnoring(&b) == ignore)
        return;
    a.SetIgnoreCollision(&b, ignore);
    b.SetIgnoreCollision(&a, ignore);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // No material class is registered, so the kit's default keeps the project defaults.
    if (physx::PxMaterial* material = GetPhysXObjects().defaultMaterial)
    {
        material->setDynamicFriction(0.6f);
        material->setStaticFriction(0.6f);
        material->setRestitution(0.0f);
    }
}

PhysicsSceneHandle PhysicsManager::CreatePhysicsScene()
{
    const PhysicsSceneHandle handle = s_NextHandle++;
    auto scene = std::make_unique<PhysicsScene>();
    scene->handle = handle;
    CreateKitScene(*scene, GetPhysicsManagerPtr());
    s_Scenes[handle] = std::move(scene);
    return handle;
}

void PhysicsManager::ReleasePhysicsScene(PhysicsSceneHandle handle)
{
    auto it = s_Scenes.find(handle);
    if (it == s_Scenes.end())
        return;
    ReleaseKitScene(*it->second);
    s_Scenes.erase(it);
    if (handle == s_DefaultScene)
        s_DefaultScene = -1;
}

PhysicsScene* PhysicsManager::GetPhysicsScene(PhysicsSceneHandle handle)
{
    auto it = s_Scenes.find(handle);
    return it == s_Scenes.end() ? nullptr : it->second.get();
}

void PhysicsManager::Simulate(PhysicsSceneHandle handle, float step)
{
    PhysicsScene* scene = GetPhysicsScene(handle);
    if (scene == nullptr)
    {
        WarningString("Physics.Simulate(...) was called with an invalid scene handle therefore the simulation was not run.");
        return;
    }
    if (!(step > 0.0f))
    {
        WarningString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run.");
        return;
    }
    if (scene->simulating)
    {
        WarningString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many side effects therefore "
                      "the simulation was not run.");
        return;
    }
    for (const DeferredMessage& entry : m_DeferredMessages)
        if (m_LoggedOnce.insert(entry).second)
            DebugStringToFile(entry.text.c_str(), __FILE__, __LINE__, entry.isError ? kError : kScriptingWarning, entry.context);
    m_DeferredMessages.clear();
    if (GetPhysXSDK() == nullptr || scene->scene == nullptr || scene->scene->getNbActors() == 0)
        return;
    scene->simulating = true;
    scene->stepStartTime = GetTimeManager().GetFixedTime();
    scene->stepLength = step;
    scene->scene->simulate(step);
    // The main thread helps with queued jobs until the step is done.
    while (!scene->scene->checkResults(false))
        if (!ExecuteOneJobQueueJob())
            std::this_thread::yield();
    scene->scene->fetchResults(true);
    for (Rigidbody* body : std::vector<Rigidbody*>(scene->bodies))
        body->WriteBack();
    if (scene->callbackReceiver)
        scene->callbackReceiver->Dispatch();
    scene->simulating = false;
}

void PhysicsManager::QueueDeferredMessage(const char* message, InstanceID context, bool isError)
{
    DeferredMessage entry{message, context, isError};
    for (const DeferredMessage& queued : m_DeferredMessages)
        if (!(queued < entry) && !(entry < queued))
            return;
    m_DeferredMessages.push_back(entry);
}

void PhysicsManager::DropDeferredMessages(InstanceID context)
{
    m_DeferredMessages.erase(std::remove_if(m_DeferredMessages.begin(), m_DeferredMessages.end(),
                                            [context](const DeferredMessage& m) { return m.context == context; }),
                             m_DeferredMessages.end());
}

void PhysicsManager::FixedUpdate(float fixedDeltaTime)
{
    if (m_AutoSimulation)
        Simulate(s_DefaultScene, fixedDeltaTime);
}

void PhysicsManager::InitializeClass()
{
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterFieldRename("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");
    RegisterFieldRename("PhysicsManager", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    StartPhysXKit();
    s_DefaultScene = -1;
    PhysicsSceneHandle handle = -1;
    {
        auto scene = std::make_unique<PhysicsScene>();
        handle = s_NextHandle++;
        scene->handle = handle;
        CreateKitScene(*scene, nullptr);
        s_Scenes[handle] = std::move(scene);
    }
    s_DefaultScene = handle;
    InstallPhysicsStep("FixedUpdate/PhysicsFixedUpdate", &PhysicsFixedUpdateStep);
    InstallCollisionObjectMaker();
}

void PhysicsManager::CleanupClass()
{
    InstallPhysicsStep("FixedUpdate/PhysicsFixedUpdate", nullptr);
    RemoveCollisionObjectMaker();
    for (auto& [handle, scene] : s_Scenes)
        ReleaseKitScene(*scene);
    s_Scenes.clear();
    s_DefaultScene = -1;
    StopPhysXKit();
}
