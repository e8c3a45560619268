#include "engine/physics2d/PhysicsManager2D.h"
#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Joint2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

namespace
{
PhysicsManager2D* s_PhysicsManager2D = nullptr;

bool IsFinite2D(float value)
{
    return std::isfinite(value);
}

int32_t FindStepIndex2D(const char* name)
{
    for (int32_t i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string_view(GetPlayerLoopStepName(i)) == name)
            return i;
    return -1;
}

void InstallStep2D(const char* name, PlayerLoopStepTable::NativeStepFunction function)
{
    int32_t index = FindStepIndex2D(name);
    if (index >= 0)
        GetPlayerLoopStepTable().nativeSteps[index] = function;
}

uint64_t SystemBit2D(int32_t system)
{
    return system >= 0 ? (1ull << system) : 0;
}

struct PoseJobData2D
{
    PhysicsScene2D* scene;
    ParallelForRange ranges[kMaxParallelForJobs];
    float fraction;
    float elapsed;
};

// The interpolation records split over up to 16 jobs of at least m_InterpolationPosesPerJob.
void RunOverInterpolationRecords2D(PhysicsScene2D& scene, JobForEachFunction function, PoseJobData2D& data, JobFence& fence)
{
    int32_t perJob = 100;
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        perJob = settings->GetJobOptions().m_InterpolationPosesPerJob;
    int64_t count = int64_t(scene.GetInterpolationList().size());
    int jobs = GetParallelForJobCountOnePerWorker(count, perJob);
    int rangeCount = SetupParallelForRanges(data.ranges, count, jobs);
    ScheduleJobForEach(fence, function, &data, uint32_t(rangeCount));
}

void StorePreviousPosesJob2D(void* userData, uint32_t index)
{
    PoseJobData2D& data = *static_cast<PoseJobData2D*>(userData);
    data.scene->StorePreviousPoses(size_t(data.ranges[index].first), size_t(data.ranges[index].count));
}

void ComputeInterpolatedPosesJob2D(void* userData, uint32_t index)
{
    PoseJobData2D& data = *static_cast<PoseJobData2D*>(userData);
    data.scene->ComputeInterpolatedPoses(size_t(data.ranges[index].first), size_t(data.ranges[index].count), data.fraction, data.elapsed);
}

Transform* TransformOfAccess2D(const TransformAccess& access)
{
    return access.hierarchy->m_Transforms[access.index];
}

void RecreateEmptyWorldsAfterLoad2D()
{
    if (s_PhysicsManager2D != nullptr)
        s_PhysicsManager2D->RecreateEmptyWorlds();
}

// Scenes loaded with local 2D physics get a scene of their own, gone with them.
PhysicsSceneHandle2D CreateLocalPhysicsScene2D()
{
    return s_PhysicsManager2D != nullptr ? s_PhysicsManager2D->CreatePhysicsScene() : 0;
}

void DestroyLocalPhysicsScene2D(PhysicsSceneHandle2D handle)
{
    if (s_PhysicsManager2D != nullptr && !s_PhysicsManager2D->IsDefaultPhysicsScene(handle))
        s_PhysicsManager2D->DestroyPhysicsScene(handle);
}

const LocalPhysicsScene2DHooks s_LocalSceneHooks2D = {&CreateLocalPhysicsScene2D, &DestroyLocalPhysicsScene2D};

void ReleaseCollisionCacheBeforeUnload2D()
{
    if (s_PhysicsManager2D != nullptr)
        s_PhysicsManager2D->ReleaseCollisionCache();
}

// A collision message's value is the pair copy, its receiver set to the side being told.
System::Object* CollisionMessageValue2D(const void* value)
{
    return s_PhysicsManager2D != nullptr ? s_PhysicsManager2D->CreateCollision2D(*static_cast<const ContactPair2D*>(value)) : nullptr;
}
} // namespace

PhysicsManager2D* GetPhysicsManager2DInstance()
{
    return s_PhysicsManager2D;
}

float AngleAboutZ(const Quaternionf& rotation)
{
    Quaternionf q = rotation.w < 0.0f ? -rotation : rotation;
    return 2.0f * std::atan2(q.z, q.w);
}

Quaternionf RotationWithAngleZ(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation.w < 0.0f ? -rotation : rotation;
    float half = 0.5f * (angle - AngleAboutZ(q));
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)) * q;
}

PhysicsManager2D::PhysicsManager2D() : m_ColliderInterest(kMemPhysics2D), m_Scenes(kMemPhysics2D)
{
}

PhysicsManager2D::~PhysicsManager2D()
{
    Cleanup();
}

void PhysicsManager2D::Initialize()
{
    if (m_DefaultScene >= 0)
        return;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    m_RigidbodySystemT = changes.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_T", kTransformChangePosition);
    m_RigidbodySystemR = changes.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_R", kTransformChangeRotation);
    m_RigidbodySystemS = changes.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_S", kTransformChangeScale);
    m_RigidbodySystemAnim = changes.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_Anim", kTransformChangeAnimation);
    m_ColliderSystem = changes.RegisterSystem("m_ColliderTransformChangeSystemHandle_TRS",
                                              kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    m_RigidbodyParentSystem = hierarchy.RegisterSystem("m_RigidbodyTransformChangeParentHierarchy", kHierarchyChangeParent, &OnRigidbodyParentChanged);
    m_ColliderParentSystem = hierarchy.RegisterSystem("m_ColliderTransformChangeParentHierarchy", kHierarchyChangeParent, &OnColliderParentChanged);
    s_PhysicsManager2D = this;
    SetPhysicsManager2D(this);
    m_DefaultScene = CreatePhysicsScene();
    InstallStep2D("FixedUpdate/Physics2DFixedUpdate", &PhysicsManager2D::FixedUpdate);
    InstallStep2D("PreUpdate/Physics2DUpdate", &PhysicsManager2D::Update);
    GetGlobalCallbacks().afterLevelLoad.RegisterCallback(&RecreateEmptyWorldsAfterLoad2D);
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&ReleaseCollisionCacheBeforeUnload2D);
    SetLocalPhysicsScene2DHooks(&s_LocalSceneHooks2D);
    SetCollision2DMessageConverter(&CollisionMessageValue2D);
}

void PhysicsManager2D::Cleanup()
{
    if (s_PhysicsManager2D != this)
        return;
    InstallStep2D("FixedUpdate/Physics2DFixedUpdate", nullptr);
    InstallStep2D("PreUpdate/Physics2DUpdate", nullptr);
    SetCollision2DMessageConverter(nullptr);
    ReleaseCollisionCache();
    SetLocalPhysicsScene2DHooks(nullptr);
    GetGlobalCallbacks().afterLevelLoad.UnregisterCallback(&RecreateEmptyWorldsAfterLoad2D);
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&ReleaseCollisionCacheBeforeUnload2D);
    dynamic_array<PhysicsSceneHandle2D> handles(kMemTempAlloc);
    for (auto& entry : m_Scenes)
        handles.push_back(entry.first);
    for (PhysicsSceneHandle2D handle : handles)
        DestroyPhysicsScene(handle);
    m_DefaultScene = -1;
    m_ColliderInterest.clear();
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    changes.UnregisterSystem(m_RigidbodySystemT);
    changes.UnregisterSystem(m_RigidbodySystemR);
    changes.UnregisterSystem(m_RigidbodySystemS);
    changes.UnregisterSystem(m_RigidbodySystemAnim);
    changes.UnregisterSystem(m_ColliderSystem);
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    hierarchy.UnregisterSystem(m_RigidbodyParentSystem);
    hierarchy.UnregisterSystem(m_ColliderParentSystem);
    SetPhysicsManager2D(nullptr);
    s_PhysicsManager2D = nullptr;
}

PhysicsSceneHandle2D PhysicsManager2D::CreatePhysicsScene()
{
    PhysicsSceneHandle2D handle = m_NextScene++;
    PhysicsScene2D* scene = REDER_NEW(PhysicsScene2D, kMemPhysics2D)(handle, kMemPhysics2D);
    scene->CreateWorld();
    m_Scenes.insert(handle, scene);
    return handle;
}

void PhysicsManager2D::DestroyPhysicsScene(PhysicsSceneHandle2D handle)
{
    auto it = m_Scenes.find(handle);
    if (it == m_Scenes.end())
    {
        ErrorString(FormatString("Cannot destroy 2D physics scene %d: no such scene exists.", handle).c_str());
        return;
    }
    PhysicsScene2D* scene = it->second;
    m_Scenes.erase(handle);
    REDER_DELETE(scene, kMemPhysics2D);
}

void PhysicsManager2D::RecreateEmptyWorlds()
{
    for (auto& entry : m_Scenes)
    {
        PhysicsScene2D& scene = *entry.second;
        if (scene.GetWorld() == nullptr || !scene.IsEmpty())
            continue;
        scene.DestroyWorld();
        scene.CreateWorld();
    }
}

PhysicsScene2D* PhysicsManager2D::GetPhysicsScene(PhysicsSceneHandle2D handle) const
{
    auto it = m_Scenes.find(handle);
    return it != m_Scenes.end() ? it->second : nullptr;
}

PhysicsSceneHandle2D PhysicsManager2D::GetPhysicsSceneHandle(const GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return 0;
    Scene* scene = transform->GetRoot().GetScene();
    return scene != nullptr ? static_cast<SceneRecord*>(scene)->physicsScene2D : 0;
}

PhysicsScene2D* PhysicsManager2D::GetPhysicsScene(const GameObject& gameObject)
{
    return GetPhysicsScene(GetPhysicsSceneHandle(gameObject));
}

void PhysicsManager2D::GetPhysicsScenes(dynamic_array<PhysicsScene2D*>& out) const
{
    for (const auto& entry : m_Scenes)
        out.push_back(entry.second);
}

void PhysicsManager2D::SetGravity(const Vector2f& gravity)
{
    const bool pulls = gravity.x != 0.0f || gravity.y != 0.0f;
    for (const auto& entry : m_Scenes)
    {
        p2PhysicsWorld* world = entry.second->GetWorld();
        if (world == nullptr)
            continue;
        world->gravity = p2Vector2{gravity.x, gravity.y};
        if (!pulls)
            continue;
        for (p2RigidBody* body = world->bodyList; body != nullptr; body = body->next)
            if (body->type == kP2DynamicBody && body->gravityScale != 0.0f)
                body->Wake();
    }
}

void PhysicsManager2D::AutoSimulate()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings != nullptr && !settings->GetAutoSimulation())
        return;
    PhysicsScene2D* scene = GetPhysicsScene(m_DefaultScene);
    TimeManager* time = FindTimeManager();
    if (scene != nullptr)
        Simulate(*scene, time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
}

void PhysicsManager2D::InterpolatePoses()
{
    PhysicsScene2D* scene = GetPhysicsScene(m_DefaultScene);
    TimeManager* time = FindTimeManager();
    if (scene != nullptr)
        InterpolateScene(*scene, time != nullptr ? time->GetCurTime() : scene->m_LastSimulationTime);
}

Vector2f PhysicsManager2D::GetRigidbodyVelocity(const Rigidbody2D& rigidbody)
{
    const p2RigidBody* body = rigidbody.GetBody();
    if (body == nullptr || body->IsStatic())
        return Vector2f(0.0f, 0.0f);
    Rigidbody2D& mutableBody = const_cast<Rigidbody2D&>(rigidbody);
    if (mutableBody.GetInterpolation().linearVelocitySaved)
        return mutableBody.GetInterpolation().savedLinearVelocity;
    return Vector2f(body->linearVelocity.x, body->linearVelocity.y);
}

bool PhysicsManager2D::GetAttachedRigidbodyVelocity(const GameObject& gameObject, Vector2f& velocity, Vector3f& position)
{
    const Rigidbody2D* body = static_cast<const Rigidbody2D*>(GetComponentInParent(gameObject, TypeOf<Rigidbody2D>()));
    if (body == nullptr)
        return false;
    velocity = GetRigidbodyVelocity(*body);
    Transform* transform = body->GetGameObjectPtr() != nullptr ? body->GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    position = transform != nullptr ? transform->GetLocalToWorldMatrix().GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return true;
}

bool PhysicsManager2D::IsRigidbodyKinematic(const Rigidbody2D& body)
{
    return body.GetBodyType() == kRigidbodyKinematic;
}

void PhysicsManager2D::AutoSyncTransforms()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings != nullptr && settings->GetAutoSyncTransforms())
        SyncTransforms();
}

void PhysicsManager2D::SetAutoSyncTransforms(bool on)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetAutoSyncTransforms(on);
}

bool PhysicsManager2D::GetAutoSyncTransforms()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr && settings->GetAutoSyncTransforms();
}

void PhysicsManager2D::FixedUpdate()
{
    PhysicsManager2D* manager = s_PhysicsManager2D;
    if (manager == nullptr)
        return;
    if (IsWorldPlaying())
        manager->AutoSimulate();
    else
        manager->SyncTransforms();
}

void PhysicsManager2D::Update()
{
    PhysicsManager2D* manager = s_PhysicsManager2D;
    if (manager != nullptr && IsWorldPlaying())
        manager->InterpolatePoses();
}

bool PhysicsManager2D::Simulate(PhysicsScene2D& scene, float step)
{
    if (scene.IsEmpty())
        return true;
    if (step < 0.0f)
    {
        WarningString("2D Physics Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run.");
        return false;
    }
    if (scene.m_Simulating)
    {
        WarningString("2D Physics Simulate(...) was called from a physics callback.  This is not supported as it can cause many side "
                      "effects therefore the simulation was not run.");
        return false;
    }
    scene.m_Simulating = true;
    SyncTransforms();
    TimeManager* time = FindTimeManager();
    scene.m_LastSimulationTime = time != nullptr ? time->GetFixedTime() : scene.m_LastSimulationTime + double(step);
    scene.m_LastSimulationStep = step;

    Physics2DSettings* settings = GetPhysics2DSettings();
    PoseJobData2D poseJob{};
    poseJob.scene = &scene;
    JobFence poseFence;
    bool storeInJobs = !scene.GetInterpolationList().empty();
    if (storeInJobs)
        RunOverInterpolationRecords2D(scene, &StorePreviousPosesJob2D, poseJob, poseFence);
    scene.Step(step, settings != nullptr ? settings->GetVelocityIterations() : 8, settings != nullptr ? settings->GetPositionIterations() : 3);
    if (storeInJobs)
        SyncFence(poseFence);

    dynamic_array<Rigidbody2DInterpolation*>& list = scene.GetInterpolationList();
    bool rebuild = scene.IsInterpolationListDirty();
    if (rebuild)
    {
        list.clear_and_free();
        list.reserve(size_t(scene.GetWorld()->bodyCount > 1 ? scene.GetWorld()->bodyCount - 1 : 0));
    }
    for (int32_t depth = 0; depth < kPhysics2DDepthListCount; ++depth)
    {
        for (Rigidbody2D* body = scene.GetDepthList(depth); body != nullptr; body = body->m_DepthNext)
        {
            WriteBackPose(scene, *body);
            Rigidbody2DInterpolation& record = body->GetInterpolation();
            record.EndMovePosition();
            record.EndMoveRotation();
            if (rebuild && body->GetInterpolationMode() != kInterpolateNone)
            {
                record.index = int32_t(list.size());
                list.push_back(&record);
            }
            else if (rebuild)
                record.index = -1;
        }
    }
    scene.SetInterpolationListDirty(false);
    ClearTransformChanges();
    scene.CheckJointBreaks(step);
    scene.GetContacts().ReportContacts(nullptr, IsWorldPlaying());
    scene.m_Simulating = false;
    return true;
}

void PhysicsManager2D::WriteBackPose(PhysicsScene2D& scene, Rigidbody2D& rigidbody)
{
    (void)scene;
    if (!rigidbody.GetSimulated())
        return;
    p2RigidBody* body = rigidbody.GetBody();
    if (body == nullptr)
        return;
    Rigidbody2D* parent = rigidbody.GetParentBody();
    if (parent == nullptr && rigidbody.IsSleeping() && !(body->IsStatic() && rigidbody.m_Depth > 0))
        return;
    Transform* transform = rigidbody.GetGameObject().GetTransform();
    Rigidbody2DInterpolation& record = rigidbody.GetInterpolation();
    if (rigidbody.GetBodyType() == kRigidbodyKinematic && parent != nullptr && parent->IsAwake())
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        body->SetPositionAndAngle(p2Vector2{position.x, position.y}, AngleAboutZ(rotation));
        body->Wake();
        record.currentPosition = record.transformPosition = position;
        record.currentRotation = record.transformRotation = rotation;
        return;
    }
    if (!IsFinite2D(body->transform.p.x) || !IsFinite2D(body->transform.p.y) || !IsFinite2D(body->GetAngle()))
        rigidbody.ResetInvalidPose();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    position = Vector3f(body->transform.p.x, body->transform.p.y, position.z);
    rotation = RotationWithAngleZ(rotation, body->GetAngle());
    transform->SetPositionAndRotation(position, rotation);
    record.currentPosition = record.transformPosition = position;
    record.currentRotation = record.transformRotation = rotation;
}

void PhysicsManager2D::InterpolateScene(PhysicsScene2D& scene, double time)
{
    if (scene.IsEmpty() || scene.m_LastSimulationStep < 1.1920929e-7f || scene.GetInterpolationList().empty())
        return;
    SyncTransforms();
    double elapsed = time - scene.m_LastSimulationTime;
    double fraction = elapsed / double(scene.m_LastSimulationStep);
    fraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    PoseJobData2D data{};
    data.scene = &scene;
    data.fraction = float(fraction);
    data.elapsed = float(elapsed);
    JobFence fence;
    RunOverInterpolationRecords2D(scene, &ComputeInterpolatedPosesJob2D, data, fence);
    SyncFence(fence);
    scene.WriteInterpolatedPoses();
    ClearTransformChanges();
}

void PhysicsManager2D::SyncTransforms()
{
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    uint64_t bitT = SystemBit2D(m_RigidbodySystemT), bitR = SystemBit2D(m_RigidbodySystemR);
    uint64_t bitS = SystemBit2D(m_RigidbodySystemS), bitAnim = SystemBit2D(m_RigidbodySystemAnim);
    dynamic_array<TransformAccess> accesses(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    changes.GetChangedTransformsAndMasks(bitT | bitR | bitS | bitAnim, accesses, masks);
    for (size_t i = 0; i < accesses.size(); ++i)
    {
        Transform* transform = TransformOfAccess2D(accesses[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Rigidbody2D* rigidbody = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
        if (rigidbody == nullptr || rigidbody->GetBody() == nullptr)
            continue;
        p2RigidBody* body = rigidbody->GetBody();
        uint64_t mask = masks[i];
        bool animated = (mask & bitAnim) != 0 && !body->IsStatic();
        bool translated = (mask & bitT) != 0;
        bool rotated = (mask & bitR) != 0;
        bool scaled = (mask & bitS) != 0;
        Rigidbody2DInterpolation& record = rigidbody->GetInterpolation();
        bool changed = false;
        if (translated || rotated)
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            bool moved = translated;
            if (translated && record.previousPoseValid && rigidbody->GetInterpolationMode() == kInterpolateInterpolate)
                moved = std::fabs(position.x - record.transformPosition.x) > 0.0001f || std::fabs(position.y - record.transformPosition.y) > 0.0001f;
            record.transformPosition = position;
            record.transformRotation = rotation;
            if (moved || rotated)
            {
                p2Vector2 newPosition = moved ? p2Vector2{position.x, position.y} : body->transform.p;
                float newAngle = rotated ? AngleAboutZ(rotation) : body->GetAngle();
                body->SetPositionAndAngle(newPosition, newAngle);
                rigidbody->RefilterColliders();
                rigidbody->UpdateConstraintJoints(false);
                changed = true;
            }
        }
        if (animated)
            continue;
        if (changed)
        {
            record.previousPoseValid = false;
            record.currentPosition = record.previousPosition = record.transformPosition;
            record.currentRotation = record.previousRotation = record.transformRotation;
        }
        if (translated)
            record.EndMovePosition();
        if (rotated)
            record.EndMoveRotation();
        if (translated || rotated || scaled)
            rigidbody->RecreateAttachedJoints();
    }

    accesses.clear();
    changes.GetChangedTransforms(m_ColliderSystem, accesses);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    for (const TransformAccess& access : accesses)
    {
        Transform* transform = TransformOfAccess2D(access);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        colliders.clear();
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
            if (Collider2D* collider = ObjectCast<Collider2D>(&gameObject->GetComponentAtIndex(c)))
                colliders.push_back(collider);
        for (Collider2D* collider : colliders)
        {
            if (!collider->GetEnabled())
                continue;
            Matrix4x4f matrix;
            p2RigidBody* target = collider->FindAttachedBody(nullptr, matrix);
            Rigidbody2D* attached = GetRigidbody2D(target);
            Vector3f scale = attached != nullptr ? attached->GetGameObject().GetTransform()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
            Vector3f difference = scale - collider->GetBodyScale();
            bool sameScale = Dot(difference, difference) <= 1e-10f;
            bool sameMatrix = true;
            for (int e = 0; e < 16 && sameMatrix; ++e)
                sameMatrix = std::fabs(matrix[e] - collider->GetShapeMatrix()[e]) <= 1e-5f;
            if (!sameScale || !sameMatrix)
                collider->Recreate(nullptr);
        }
    }
}

void PhysicsManager2D::ClearTransformChanges()
{
    uint64_t systems = SystemBit2D(m_RigidbodySystemT) | SystemBit2D(m_RigidbodySystemR) | SystemBit2D(m_RigidbodySystemS) |
                       SystemBit2D(m_RigidbodySystemAnim) | SystemBit2D(m_ColliderSystem);
    dynamic_array<TransformAccess> accesses(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransformsAndMasks(systems, accesses, masks);
}

void PhysicsManager2D::AddRigidbodyInterest(Rigidbody2D& body)
{
    Transform* transform = body.GetGameObject().GetTransform();
    TransformAccess access = transform->GetTransformAccess();
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    for (int32_t system : {m_RigidbodySystemT, m_RigidbodySystemR, m_RigidbodySystemS, m_RigidbodySystemAnim})
        changes.SetSystemInterested(*access.hierarchy, access.index, system, true);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_RigidbodyParentSystem, true);
}

void PhysicsManager2D::RemoveRigidbodyInterest(Rigidbody2D& body)
{
    Transform* transform = body.GetGameObjectPtr() != nullptr ? body.GetGameObject().GetTransform() : nullptr;
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    TransformAccess access = transform->GetTransformAccess();
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    for (int32_t system : {m_RigidbodySystemT, m_RigidbodySystemR, m_RigidbodySystemS, m_RigidbodySystemAnim})
        changes.SetSystemInterested(*access.hierarchy, access.index, system, false);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_RigidbodyParentSystem, false);
}

void PhysicsManager2D::AddColliderInterest(Collider2D& collider)
{
    GameObject& gameObject = collider.GetGameObject();
    int32_t& count = m_ColliderInterest[gameObject.GetInstanceID()];
    if (++count != 1)
        return;
    TransformAccess access = gameObject.GetTransform()->GetTransformAccess();
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_ColliderSystem, true);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_ColliderParentSystem, true);
}

void PhysicsManager2D::RemoveColliderInterest(Collider2D& collider)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto it = m_ColliderInterest.find(gameObject->GetInstanceID());
    if (it == m_ColliderInterest.end() || --it->second > 0)
        return;
    m_ColliderInterest.erase(gameObject->GetInstanceID());
    Transform* transform = gameObject->GetTransform();
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    TransformAccess access = transform->GetTransformAccess();
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_ColliderSystem, false);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_ColliderParentSystem, false);
}

void PhysicsManager2D::OnRigidbodyParentChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformOfAccess2D(accesses[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(gameObject->QueryComponentExactType(TypeOf<Rigidbody2D>()));
        if (rigidbody == nullptr || rigidbody->GetBody() == nullptr)
            continue;
        rigidbody->FindParentBody(nullptr);
        rigidbody->ResortDepthList();
        rigidbody->GetInterpolation().previousPoseValid = false;
    }
}

void PhysicsManager2D::OnColliderParentChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformOfAccess2D(accesses[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Collider2D* collider = ObjectCast<Collider2D>(&gameObject->GetComponentAtIndex(c));
            if (collider != nullptr && collider->GetEnabled() && collider->IsAddedToManager())
            {
                collider->CheckRigidbodyChange();
                break;
            }
        }
    }
}
