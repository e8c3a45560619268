// The engine's side of the physics kit: the allocator, error and dispatcher callbacks the kit calls
// back into, the kit's start and stop, the collision filter every shape pair goes through and the
// kit scene of a physics scene.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics3d/physx/PhysXApi.h"

class PhysicsManager;
class Rigidbody;
class SimulationCallbackReceiver;

// Allocations of the kit, 16-byte aligned.
class NovodexAllocator final : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

// Kit messages as "[Physics.PhysX] %s" errors; debug and performance warnings are dropped.
class ErrorStream final : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

// Runs each step task of the kit as a job of the engine's job queue.
class PhysxJobDispatcher final : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

// The task a scene step ends with: the kit runs it when the step's work is done, and the main
// thread waits for its done byte.
class CompletionTask final : public physx::PxLightCpuTask
{
public:
    void run() override { m_Done.store(true, std::memory_order_release); }
    const char* getName() const override { return "Completion Task"; }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    physx::PxScene* GetScene() const { return m_Scene; }

private:
    friend void PrepareCompletionTask(CompletionTask& task, physx::PxScene& scene);
    std::atomic<bool> m_Done{false};
    physx::PxScene* m_Scene = nullptr;
};

// One reference, no continuation, not done, for the given kit scene.
void PrepareCompletionTask(CompletionTask& task, physx::PxScene& scene);
// Runs queued jobs on this thread until the task is done, yielding when none is queued.
void WaitForCompletionTask(const CompletionTask& task);

struct PhysXObjects
{
    PhysxJobDispatcher dispatcher;
    ErrorStream errors;
    NovodexAllocator allocator;
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxMaterial* defaultMaterial = nullptr; // the SDK's first material, every shape's
    physx::PxCooking* cooking = nullptr;
    // Every step ends with it; steps run one at a time on the main thread.
    CompletionTask completion;
};

PhysXObjects& GetPhysXObjects();
// Foundation and SDK; a failure is logged and leaves the object null.
void StartPhysXKit();
void StopPhysXKit();
inline physx::PxPhysics* GetPhysXSDK() { return GetPhysXObjects().physics; }

// Simulation filter word 2 bits.
enum PhysicsFilterBits : uint32_t
{
    kFilterStaticActor = 1,
    kFilterDynamicActor = 2,
    kFilterContinuous = 0x4,
    kFilterContinuousMask = 0xC,
    kFilterNoCollisionDetection = 0x10,
    kFilterMeshGeometry = 0x20,
};

physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1, physx::PxPairFlags& pairFlags,
                                         const void* constantBlock, physx::PxU32 constantBlockSize);

using PhysicsSceneHandle = int32_t;

// A body that interpolates (mode 1) or extrapolates (mode 2) between steps; skipped while `reset`
// is set, until the next step has stored a pose.
struct RigidbodyInterpolationRecord
{
    Rigidbody* body = nullptr;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    bool reset = true;
};

inline constexpr int kPhysicsDepthListCount = 64;

// The native record behind a physics scene handle.
struct PhysicsScene
{
    PhysicsSceneHandle handle = -1;
    physx::PxScene* scene = nullptr;
    physx::PxControllerManager* controllerManager = nullptr;
    physx::PxMaterial* material = nullptr;
    SimulationCallbackReceiver* callbackReceiver = nullptr;
    std::vector<uint32_t> regionHandles;
    // Bodies by the depth of their Transform (deeper ones share the last list): parents are
    // written back before their children.
    std::vector<Rigidbody*> bodiesByDepth[kPhysicsDepthListCount];
    std::vector<RigidbodyInterpolationRecord*> interpolation; // newest first
    int32_t lastPreviousPoseJobs = 0;
    double stepStartTime = 0;
    float stepLength = 0;
    bool simulating = false;
};

// Builds the kit scene from the manager's settings (defaults when there is no manager).
void CreateKitScene(PhysicsScene& scene, const PhysicsManager* settings);
void ReleaseKitScene(PhysicsScene& scene);
bool IsKitSceneEmpty(const PhysicsScene& scene);

inline physx::PxVec3 ToPx(const Vector3f& v) { return {v.x, v.y, v.z}; }
inline physx::PxQuat ToPx(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3f FromPx(const physx::PxVec3& v) { return {v.x, v.y, v.z}; }
inline Quaternionf FromPx(const physx::PxQuat& q) { return {q.x, q.y, q.z, q.w}; }
