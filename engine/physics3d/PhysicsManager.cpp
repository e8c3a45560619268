#include "engine/physics3d/PhysicsManager.h"
#include <algorithm>
#include <cmath>
#include <string_view>
#include <thread>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/HingeJoint.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/CollisionObjects.h"
#include "engine/objects/IPhysics.h"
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
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    if (IsWorldPlaying())
        manager->FixedUpdate(GetTimeManager().GetFixedDeltaTime());
    else
        manager->SyncTransforms();
}

void PhysicsUpdateStep()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->InterpolateBodies();
}

void PhysicsResetInterpolatedStep()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !IsWorldPlaying())
        return;
    // The forced first fixed step counts as due too.
    if (GetTimeManager().NeedFixedStep())
        manager->ResetInterpolatedTransformPosition();
}

// The Transform change systems of 3D physics.
struct PhysicsSystems
{
    int32_t colliderScale = -1, colliderPose = -1, bodyPosition = -1, bodyRotation = -1, bodyAnimation = -1;
    int32_t colliderHierarchy = -1, bodyHierarchy = -1;
};
PhysicsSystems s_Systems;

uint64_t SystemBit(int32_t system)
{
    return system >= 0 ? (1ull << system) : 0;
}

Transform* TransformOfAccess(const TransformAccess& access)
{
    return access.hierarchy->m_Transforms[access.index];
}

void ForEachCollider(GameObject& gameObject, void (*visit)(Collider& collider, void* data), void* data)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Collider* collider = dynamic_cast<Collider*>(&gameObject.GetComponentAtIndex(i)))
            visit(*collider, data);
}

void OnColliderParentChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (Transform* transform = TransformOfAccess(accesses[i]); transform != nullptr && transform->GetGameObjectPtr() != nullptr)
        {
            bool recreated = false;
            ForEachCollider(
                transform->GetGameObject(), [](Collider& collider, void* data) { *static_cast<bool*>(data) |= collider.RecreateIfRigidbodyChanged(); },
                &recreated);
            // The new shape already took the current pose and scale.
            if (recreated)
                accesses[i].hierarchy->m_ChangedMasks[accesses[i].index] &= ~(SystemBit(s_Systems.colliderScale) | SystemBit(s_Systems.colliderPose));
        }
}

void OnRigidbodyParentChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (Transform* transform = TransformOfAccess(accesses[i]); transform != nullptr && transform->GetGameObjectPtr() != nullptr)
            if (Rigidbody* body = transform->GetGameObject().QueryComponent<Rigidbody>())
            {
                body->UpdateParentBody();
                body->RefileInDepthList();
            }
}

// Spherical interpolation on the shorter path; nearly parallel rotations interpolate linearly.
Quaternionf InterpolateRotation(Quaternionf a, Quaternionf b, float t)
{
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0)
    {
        b = Quaternionf(-b.x, -b.y, -b.z, -b.w);
        cosine = -cosine;
    }
    float wa = 1.0f - t, wb = t;
    if (cosine < 0.95f)
    {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    Quaternionf q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0 ? Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length) : a;
}

// The rotation by |w| × time about w, before `current`.
Quaternionf Extrapolated(const Quaternionf& current, const Vector3f& w, float time)
{
    const float speed = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (speed <= 1e-5f)
        return current;
    const float half = 0.5f * speed * time;
    const float s = std::sin(half) / speed;
    const Quaternionf d(w.x * s, w.y * s, w.z * s, std::cos(half));
    Quaternionf q = d * current;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length < 1e-5f ? current : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

void StorePreviousPose(void* data, uint32_t index)
{
    RigidbodyInterpolationRecord& record = *static_cast<RigidbodyInterpolationRecord**>(data)[index];
    record.reset = false;
    if (record.body->GetInterpolation() == 1 && record.body->GetActor() != nullptr)
    {
        const physx::PxTransform pose = record.body->GetActor()->getGlobalPose();
        record.previousPosition = FromPx(pose.p);
        record.previousRotation = FromPx(pose.q);
    }
}

struct PreviousPoseRange
{
    RigidbodyInterpolationRecord** records;
    ParallelForRange range;
};

void StorePreviousPoseRange(void* data, uint32_t job)
{
    PreviousPoseRange& work = static_cast<PreviousPoseRange*>(data)[job];
    for (int64_t i = 0; i < work.range.count; ++i)
        StorePreviousPose(work.records, uint32_t(work.range.first + i));
}
} // namespace

std::map<InstanceID, int32_t> PhysicsManager::s_ColliderCounts;

namespace
{
// After a scene unload, kit scenes left without actors start anew.
void RecreateEmptyScenesAfterUnload(int32_t)
{
    PhysicsManager::RecreateEmptyScenes();
}
} // namespace

void PhysicsManager::RecreateEmptyScenes()
{
    for (auto& [handle, scene] : s_Scenes)
        if (IsKitSceneEmpty(*scene))
        {
            ReleaseKitScene(*scene);
            CreateKitScene(*scene, GetPhysicsManagerPtr());
        }
}

int32_t PreviousPoseJobCount(int64_t records, int32_t workerCount)
{
    return records <= 0 ? 0 : ComputeParallelForJobCount(records, 256, workerCount);
}

std::map<PhysicsSceneHandle, PhysicsManager::PhysicsScenePtr> PhysicsManager::s_Scenes;

void PhysicsManager::PhysicsSceneDelete::operator()(PhysicsScene* scene) const
{
    REDER_DELETE(scene, kMemPhysics);
}

PhysicsManager::PhysicsScenePtr PhysicsManager::NewPhysicsScene(PhysicsSceneHandle handle)
{
    PhysicsScenePtr scene(REDER_NEW(PhysicsScene, kMemPhysics)());
    scene->handle = handle;
    return scene;
}
PhysicsSceneHandle PhysicsManager::s_DefaultScene = -1;
PhysicsSceneHandle PhysicsManager::s_NextHandle = 0;

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(FindGameManagerByIndex(kManagerPhysicsManager));
}

void WaitForPhysicsJobs()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->WaitForPendingJobs();
}

void PhysicsManager::WaitForPendingJobs()
{
    for (JobFence& fence : m_PendingJobs)
        SyncFence(fence);
    m_PendingJobs.clear();
}

void RegisterPhysicsClasses()
{
    PhysicsManager::RegisterClass("Physics");
    Rigidbody::RegisterClass("Physics");
    Collider::RegisterClass("Physics");
    BoxCollider::RegisterClass("Physics");
    SphereCollider::RegisterClass("Physics");
    Joint::RegisterClass("Physics");
    HingeJoint::RegisterClass("Physics");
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
    m_FastCooker = CreateFastCooker(GetPhysXObjects().foundation);
}

PhysicsManager::~PhysicsManager()
{
    ReleaseFastCooker(m_FastCooker);
}

void PhysicsManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (GetPhysXSDK() == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_DefaultMaterial.id = 0;
    m_BounceThreshold = 2.0f;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_QueriesHitBackfaces = false;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_ClothInterCollisionDistance = 0;
    m_ClothInterCollisionStiffness = 0;
    m_ClothInterCollisionSettingsToggle = false;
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
    if (GetPhysXSDK() == nullptr)
        return;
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
    if (GetPhysXSDK() != nullptr)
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
    PhysicsScenePtr scene = NewPhysicsScene(handle);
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

PhysicsSceneHandle PhysicsManager::GetPhysicsSceneHandle(const GameObject& gameObject)
{
    // 0 names the world's default scene; a handle already released falls back to it as well.
    Transform* transform = gameObject.GetTransform();
    Scene* scene = transform != nullptr ? transform->GetRoot().GetScene() : nullptr;
    const PhysicsSceneHandle own = scene != nullptr ? static_cast<SceneRecord*>(scene)->physicsScene3D : 0;
    return own != 0 && GetPhysicsScene(own) != nullptr ? own : s_DefaultScene;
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
        {
            // The text, then where the object sits: "Scene hierarchy path "A/B"".
            const core::string where = FormatSceneHierarchyPath(FindRegisteredObject(entry.context));
            const std::string text = entry.text.empty() || where.empty() ? entry.text + where.c_str() : entry.text + " " + where.c_str();
            DebugStringToFile(text.c_str(), __FILE__, __LINE__, entry.isError ? kError : kScriptingWarning, entry.context);
        }
    m_DeferredMessages.clear();
    if (GetPhysXSDK() == nullptr || scene->scene == nullptr)
        return;
    SyncTransforms();
    WaitForPendingJobs();
    // A scene without bodies is not stepped.
    physx::PxSimulationStatistics statistics;
    scene->scene->getSimulationStatistics(statistics);
    if (statistics.nbStaticBodies == 0 && statistics.nbDynamicBodies == 0)
        return;
    StorePreviousPoses(*scene);
    scene->simulating = true;
    scene->stepStartTime = GetTimeManager().GetFixedTime();
    scene->stepLength = step;
    CompletionTask& completion = GetPhysXObjects().completion;
    PrepareCompletionTask(completion, *scene->scene);
    scene->scene->simulate(step, &completion);
    // The step is handed over: the kit holds the task now.
    completion.removeReference();
    WaitForCompletionTask(completion);
    scene->scene->fetchResults(true);
    WriteBackBodies(*scene);
    ForgetOwnTransformChanges();
    if (scene->callbackReceiver)
        scene->callbackReceiver->DispatchSimulationEvents();
    scene->simulating = false;
}

void PhysicsManager::StorePreviousPoses(PhysicsScene& scene)
{
    std::vector<RigidbodyInterpolationRecord*> records(scene.interpolation);
    const int32_t jobs = PreviousPoseJobCount(int64_t(records.size()), GetJobQueueWorkerCount());
    scene.lastPreviousPoseJobs = jobs;
    if (jobs == 0)
        return;
    ParallelForRange ranges[kMaxParallelForJobs];
    const int count = SetupParallelForRanges(ranges, int64_t(records.size()), jobs);
    std::vector<PreviousPoseRange> work(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        work[size_t(i)] = {records.data(), ranges[i]};
    JobFence fence;
    ScheduleJobForEach(fence, &StorePreviousPoseRange, work.data(), uint32_t(count));
    SyncFence(fence);
}

void PhysicsManager::WriteBackBodies(PhysicsScene& scene)
{
    for (std::vector<Rigidbody*>& list : scene.bodiesByDepth)
        for (Rigidbody* body : std::vector<Rigidbody*>(list))
            body->WriteBack();
}

void PhysicsManager::ForgetOwnTransformChanges()
{
    dynamic_array<TransformAccess> accesses(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    const uint64_t systems = SystemBit(s_Systems.colliderScale) | SystemBit(s_Systems.colliderPose) | SystemBit(s_Systems.bodyPosition) |
                             SystemBit(s_Systems.bodyRotation);
    if (systems != 0)
        GetTransformChangeDispatch().GetChangedTransformsAndMasks(systems, accesses, masks);
}

void PhysicsManager::SyncTransforms()
{
    const uint64_t bitT = SystemBit(s_Systems.bodyPosition), bitR = SystemBit(s_Systems.bodyRotation), bitAnim = SystemBit(s_Systems.bodyAnimation);
    if (bitT == 0)
        return;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    dynamic_array<TransformAccess> accesses(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    changes.GetChangedTransformsAndMasks(bitT | bitR | bitAnim, accesses, masks);
    for (size_t i = 0; i < accesses.size(); ++i)
    {
        Transform* transform = TransformOfAccess(accesses[i]);
        Rigidbody* body = transform != nullptr && transform->GetGameObjectPtr() != nullptr ? transform->GetGameObject().QueryComponent<Rigidbody>() : nullptr;
        if (body == nullptr)
            continue;
        const bool moved = (masks[i] & bitT) != 0, turned = (masks[i] & bitR) != 0;
        // A kinematic body animated by physics takes the pose as its target only.
        const bool teleport = !(body->GetIsKinematic() && (masks[i] & bitAnim) != 0);
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        if ((moved && turned) || (masks[i] & bitAnim) != 0)
            body->FollowTransform(teleport);
        else if (moved)
            body->SetPosition(position, teleport, true);
        else if (turned)
            body->SetRotation(rotation, teleport, true);
    }

    const uint64_t bitS = SystemBit(s_Systems.colliderScale), bitTR = SystemBit(s_Systems.colliderPose);
    accesses.clear();
    masks.clear();
    changes.GetChangedTransformsAndMasks(bitS | bitTR, accesses, masks);
    for (size_t i = 0; i < accesses.size(); ++i)
    {
        Transform* transform = TransformOfAccess(accesses[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        struct Change
        {
            bool pose, scale;
        } change{(masks[i] & bitTR) != 0, (masks[i] & bitS) != 0};
        ForEachCollider(
            transform->GetGameObject(),
            [](Collider& collider, void* data) {
                const Change& c = *static_cast<const Change*>(data);
                collider.TransformChanged(c.pose, c.scale);
            },
            &change);
    }
}

void PhysicsManager::InterpolateBodies()
{
    PhysicsScene* scene = GetPhysicsScene(s_DefaultScene);
    if (scene == nullptr || scene->interpolation.empty())
        return;
    SyncTransforms();
    const float elapsed = float(GetTimeManager().GetCurTime() - scene->stepStartTime);
    const float t = scene->stepLength > 0 ? std::clamp(elapsed / scene->stepLength, 0.0f, 1.0f) : 1.0f;
    // Up to 124 records are sorted on the stack, so a frame of a usual scene allocates nothing.
    constexpr size_t kStackRecords = 124;
    RigidbodyInterpolationRecord* onStack[kStackRecords];
    std::vector<RigidbodyInterpolationRecord*> onHeap;
    const size_t count = scene->interpolation.size();
    RigidbodyInterpolationRecord** records = onStack;
    if (count > kStackRecords)
    {
        onHeap.resize(count);
        records = onHeap.data();
    }
    std::copy(scene->interpolation.begin(), scene->interpolation.end(), records);
    auto depthOf = [](const RigidbodyInterpolationRecord* r) { return r->body->GetGameObject().GetTransform()->GetDepth(); };
    // Parents before children, equal depths in order; a short list is sorted without a buffer.
    if (count <= kStackRecords)
        for (size_t i = 1; i < count; ++i)
            for (size_t j = i; j > 0 && depthOf(records[j]) < depthOf(records[j - 1]); --j)
                std::swap(records[j], records[j - 1]);
    else
        std::stable_sort(records, records + count, [&](auto* a, auto* b) { return depthOf(a) < depthOf(b); });
    for (size_t i = 0; i < count; ++i)
    {
        RigidbodyInterpolationRecord* record = records[i];
        physx::PxRigidDynamic* actor = record->body->GetActor();
        if (record->reset || actor == nullptr || actor->isSleeping())
            continue;
        const physx::PxTransform pose = actor->getGlobalPose();
        const Vector3f current = FromPx(pose.p);
        Vector3f position;
        Quaternionf rotation;
        if (record->body->GetInterpolation() == 1)
        {
            position = record->previousPosition + (current - record->previousPosition) * t;
            rotation = InterpolateRotation(record->previousRotation, FromPx(pose.q), t);
        }
        else if (record->body->GetInterpolation() == 2)
        {
            position = current + FromPx(actor->getLinearVelocity()) * elapsed;
            rotation = Extrapolated(FromPx(pose.q), FromPx(actor->getAngularVelocity()), elapsed);
        }
        else
            continue;
        record->body->GetGameObject().GetTransform()->SetPositionAndRotation(position, rotation);
    }
    ForgetOwnTransformChanges();
}

void PhysicsManager::ResetInterpolatedTransformPosition()
{
    PhysicsScene* scene = GetPhysicsScene(s_DefaultScene);
    if (scene == nullptr || scene->interpolation.empty())
        return;
    SyncTransforms();
    for (RigidbodyInterpolationRecord* record : std::vector<RigidbodyInterpolationRecord*>(scene->interpolation))
        if (physx::PxRigidDynamic* actor = record->body->GetActor(); actor != nullptr && !actor->isSleeping())
        {
            const physx::PxTransform pose = actor->getGlobalPose();
            record->body->GetGameObject().GetTransform()->SetPositionAndRotation(FromPx(pose.p), FromPx(pose.q));
        }
    ForgetOwnTransformChanges();
}

void PhysicsManager::SetColliderInterest(Collider& collider, bool on)
{
    if (collider.GetGameObjectPtr() == nullptr || s_Systems.colliderPose < 0)
        return;
    int32_t& count = s_ColliderCounts[collider.GetGameObject().GetInstanceID()];
    const bool wasOn = count > 0;
    count = std::max(0, count + (on ? 1 : -1));
    const bool isOn = count > 0;
    if (count == 0)
        s_ColliderCounts.erase(collider.GetGameObject().GetInstanceID());
    // A game object being destroyed takes its Transform and interests with it.
    if (wasOn == isOn || collider.GetGameObject().IsBeingDestroyed() || collider.GetGameObject().GetTransform() == nullptr)
        return;
    TransformAccess access = collider.GetGameObject().GetTransform()->GetTransformAccess();
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_Systems.colliderScale, isOn);
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_Systems.colliderPose, isOn);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_Systems.colliderHierarchy, isOn);
}

void PhysicsManager::SetRigidbodyInterest(Rigidbody& body, bool on)
{
    if (body.GetGameObjectPtr() == nullptr || body.GetGameObject().IsBeingDestroyed() || body.GetGameObject().GetTransform() == nullptr ||
        s_Systems.bodyPosition < 0)
        return;
    TransformAccess access = body.GetGameObject().GetTransform()->GetTransformAccess();
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    if (changes.IsSystemInterested(*access.hierarchy, access.index, s_Systems.bodyPosition) == on)
        return;
    for (int32_t system : {s_Systems.bodyPosition, s_Systems.bodyRotation, s_Systems.bodyAnimation})
        changes.SetSystemInterested(*access.hierarchy, access.index, system, on);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_Systems.bodyHierarchy, on);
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

void PhysicsManager::DropDeferredMessage(const char* message, InstanceID context)
{
    m_DeferredMessages.erase(std::remove_if(m_DeferredMessages.begin(), m_DeferredMessages.end(),
                                            [message, context](const DeferredMessage& m) { return m.context == context && m.text == message; }),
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
    InstallPhysicsModuleInterfaces();
    StartPhysXKit();
    s_DefaultScene = -1;
    PhysicsSceneHandle handle = -1;
    {
        handle = s_NextHandle++;
        PhysicsScenePtr scene = NewPhysicsScene(handle);
        CreateKitScene(*scene, nullptr);
        s_Scenes[handle] = std::move(scene);
    }
    s_DefaultScene = handle;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    s_Systems.colliderScale = changes.RegisterSystem("gColliderChangeHandle_S", kTransformChangeScale);
    s_Systems.colliderPose = changes.RegisterSystem("gColliderChangeHandle_TR", kTransformChangePosition | kTransformChangeRotation);
    s_Systems.bodyPosition = changes.RegisterSystem("gBodyChangeHandleT", kTransformChangePosition);
    s_Systems.bodyRotation = changes.RegisterSystem("gBodyChangeHandleR", kTransformChangeRotation);
    s_Systems.bodyAnimation = changes.RegisterSystem("gBodyPhysisAnimationHandle", kTransformChangeAnimation);
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    s_Systems.colliderHierarchy = hierarchy.RegisterSystem("gColliderHierarchyChangeHandle", kHierarchyChangeParent, &OnColliderParentChanged);
    s_Systems.bodyHierarchy = hierarchy.RegisterSystem("gRigidbodyHierarchyChangeHandle", kHierarchyChangeParent, &OnRigidbodyParentChanged);
    InstallPhysicsStep("FixedUpdate/PhysicsFixedUpdate", &PhysicsFixedUpdateStep);
    InstallPhysicsStep("PreUpdate/PhysicsUpdate", &PhysicsUpdateStep);
    InstallPhysicsStep("EarlyUpdate/PhysicsResetInterpolatedTransformPosition", &PhysicsResetInterpolatedStep);
    InstallCollisionObjectMaker();
    if (!GetGlobalCallbacks().sceneUnloaded.IsRegistered(&RecreateEmptyScenesAfterUnload))
        GetGlobalCallbacks().sceneUnloaded.RegisterCallback(&RecreateEmptyScenesAfterUnload);
}

void PhysicsManager::CleanupClass()
{
    InstallPhysicsStep("FixedUpdate/PhysicsFixedUpdate", nullptr);
    InstallPhysicsStep("PreUpdate/PhysicsUpdate", nullptr);
    InstallPhysicsStep("EarlyUpdate/PhysicsResetInterpolatedTransformPosition", nullptr);
    RemoveCollisionObjectMaker();
    RemovePhysicsModuleInterfaces();
    GetGlobalCallbacks().sceneUnloaded.UnregisterCallback(&RecreateEmptyScenesAfterUnload);
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    for (int32_t* system : {&s_Systems.colliderScale, &s_Systems.colliderPose, &s_Systems.bodyPosition, &s_Systems.bodyRotation, &s_Systems.bodyAnimation})
        changes.UnregisterSystem(*system);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_Systems.colliderHierarchy);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_Systems.bodyHierarchy);
    s_ColliderCounts.clear();
    for (auto& [handle, scene] : s_Scenes)
        ReleaseKitScene(*scene);
    s_Scenes.clear();
    s_DefaultScene = -1;
    StopPhysXKit();
}
