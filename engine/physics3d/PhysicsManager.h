// The project-wide 3D physics settings (game manager slot 9) and the run-time side of 3D physics:
// the kit's start and stop, the physics scenes behind their handles, stepping a scene and the layer
// collision matrix the collision filter consults.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/physics3d/PhysicMaterialReference.h"

class Collider;
class GameObject;
class Rigidbody;

// Jobs of the store of previous poses: at least 256 records each.
int32_t PreviousPoseJobCount(int64_t records, int32_t workerCount);

class PhysicsManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(PhysicsManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int32_t kLayerCount = 32;

    explicit PhysicsManager(MemLabelId label);
    ~PhysicsManager() override;

    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeMode mode) override;

    PhysicsSceneHandle CreatePhysicsScene();
    void ReleasePhysicsScene(PhysicsSceneHandle handle);
    bool IsDefaultPhysicsScene(PhysicsSceneHandle handle) const { return handle == s_DefaultScene; }
    PhysicsSceneHandle GetDefaultPhysicsSceneHandle() const { return s_DefaultScene; }
    static PhysicsScene* GetPhysicsScene(PhysicsSceneHandle handle);
    // The physics scene the game object's scene names, else the default one.
    static PhysicsSceneHandle GetPhysicsSceneHandle(const GameObject& gameObject);
    static PhysicsScene* GetPhysicsSceneForGameObject(const GameObject& gameObject) { return GetPhysicsScene(GetPhysicsSceneHandle(gameObject)); }
    // Kit scenes that hold no actor are released and made again with the current settings.
    static void RecreateEmptyScenes();

    // Steps one scene; refuses a bad handle, a step <= 0 and a call from inside a step.
    void Simulate(PhysicsSceneHandle handle, float step);
    // A message logged at the next Simulate, once per text, kind and object.
    void QueueDeferredMessage(const char* message, InstanceID context, bool isError);
    void DropDeferredMessages(InstanceID context);
    // Unlinks one queued message of the object, leaving its others.
    void DropDeferredMessage(const char* message, InstanceID context);
    // The fixed step of the player loop: simulates the default scene while auto-simulation is on.
    void FixedUpdate(float fixedDeltaTime);
    // Jobs that still read or write kit objects; whatever touches kit objects waits for them first.
    void AddPendingJob(const JobFence& fence) { m_PendingJobs.push_back(fence); }
    size_t GetPendingJobCount() const { return m_PendingJobs.size(); }
    void WaitForPendingJobs();
    // Pushes the Transform changes of bodies and colliders into the kit.
    void SyncTransforms();
    void AutoSyncTransforms()
    {
        if (m_AutoSyncTransforms)
            SyncTransforms();
    }
    // Between steps: interpolated and extrapolated bodies move their Transforms (default scene).
    void InterpolateBodies();
    // Before fixed steps run, bodies go back to their simulated poses (default scene).
    void ResetInterpolatedTransformPosition();

    // Transform tracking: the first collider of a game object switches its Transform's collider
    // interests on, the last one off; a body switches its own.
    void SetColliderInterest(Collider& collider, bool on);
    void SetRigidbodyInterest(Rigidbody& body, bool on);

    // Both layers 0 .. 31, else an error and false (the pair collides).
    bool GetIgnoreCollision(int32_t layerA, int32_t layerB) const;
    void IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore);
    // Collider pairs ignored one by one; the filter words carry the collider addresses.
    bool IsPairIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b) const;
    // Records the pair on both colliders when the state changes.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    void ApplyDefaultMaterial();

    void SetDefaultContactOffset(float value);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool on) { m_QueriesHitTriggers = on; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool on) { m_AutoSimulation = on; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool on) { m_AutoSyncTransforms = on; }
    bool GetReuseCollisionCallbacks() const { return m_ReuseCollisionCallbacks; }
    void SetReuseCollisionCallbacks(bool on) { m_ReuseCollisionCallbacks = on; }
    int32_t GetContactPairsMode() const { return m_ContactPairsMode; }
    void SetContactPairsMode(int32_t mode) { m_ContactPairsMode = mode; }
    int32_t GetBroadphaseType() const { return m_BroadphaseType; }
    void SetBroadphaseType(int32_t type) { m_BroadphaseType = type; }
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    int32_t GetWorldSubdivisions() const { return m_WorldSubdivisions; }
    void SetWorldSubdivisions(int32_t count) { m_WorldSubdivisions = count; }
    bool GetEnableEnhancedDeterminism() const { return m_EnableEnhancedDeterminism; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    int32_t GetFrictionType() const { return m_FrictionType; }
    bool GetEnableUnifiedHeightmaps() const { return m_EnableUnifiedHeightmaps; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    physx::PxCooking* GetFastCooker() const { return m_FastCooker; }

    // Kit start and the default scene; kit stop. Carried by the type's registration.
    static void InitializeClass();
    static void CleanupClass();

private:
    void StorePreviousPoses(PhysicsScene& scene);
    void WriteBackBodies(PhysicsScene& scene);
    // Marks the Transform writes of the physics itself as seen, so they are not pushed back.
    static void ForgetOwnTransformChanges();

    // Stored data is repaired, not rejected: iteration counts into 1..255 and exactly 32 matrix rows.
    void RepairAfterRead();

    Vector3f m_Gravity;
    // Resolves to nothing in this build, so the kit's default material keeps its own settings.
    PhysicMaterialReference m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int32_t m_DefaultSolverIterations;
    int32_t m_DefaultSolverVelocityIterations;
    bool m_QueriesHitBackfaces;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    float m_ClothInterCollisionDistance;
    float m_ClothInterCollisionStiffness;
    int32_t m_ContactsGeneration;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_AutoSimulation;
    bool m_AutoSyncTransforms;
    bool m_ReuseCollisionCallbacks;
    bool m_ClothInterCollisionSettingsToggle;
    int32_t m_ContactPairsMode;
    int32_t m_BroadphaseType;
    AABB m_WorldBounds;
    int32_t m_WorldSubdivisions;
    int32_t m_FrictionType;
    bool m_EnableEnhancedDeterminism;
    std::vector<JobFence> m_PendingJobs;
    bool m_EnableUnifiedHeightmaps;
    physx::PxCooking* m_FastCooker = nullptr;

    struct DeferredMessage
    {
        std::string text;
        InstanceID context;
        bool isError;
        bool operator<(const DeferredMessage& o) const
        {
            return std::tie(text, context, isError) < std::tie(o.text, o.context, o.isError);
        }
    };
    std::vector<DeferredMessage> m_DeferredMessages;
    std::set<DeferredMessage> m_LoggedOnce;

    // Scene records are held under the physics memory label.
    struct PhysicsSceneDelete
    {
        void operator()(PhysicsScene* scene) const;
    };
    using PhysicsScenePtr = std::unique_ptr<PhysicsScene, PhysicsSceneDelete>;
    static PhysicsScenePtr NewPhysicsScene(PhysicsSceneHandle handle);
    static std::map<PhysicsSceneHandle, PhysicsScenePtr> s_Scenes;
    static PhysicsSceneHandle s_DefaultScene;
    static PhysicsSceneHandle s_NextHandle;
    static std::map<InstanceID, int32_t> s_ColliderCounts;
};

PhysicsManager* GetPhysicsManagerPtr();
// The manager's pending jobs, when there is a manager.
void WaitForPhysicsJobs();
void RegisterPhysicsClasses();

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(10);
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 7 and older synchronised Transforms before every query.
        if (transfer.IsVersionSmallerOrEqual(7))
            m_AutoSyncTransforms = true;
    }
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    // Without the kit these settings keep their values: nothing could use what was read.
    const bool kitUp = GetPhysXSDK() != nullptr;
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int32_t solverIterations = m_DefaultSolverIterations, velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(solverIterations, "m_DefaultSolverIterations");
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    if constexpr (TransferFunction::kIsReading)
    {
        if (contactOffset != m_DefaultContactOffset)
            SetDefaultContactOffset(contactOffset);
        if (kitUp)
        {
            m_SleepThreshold = sleepThreshold;
            m_DefaultSolverIterations = solverIterations;
            m_DefaultSolverVelocityIterations = velocityIterations;
        }
    }
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    float clothDistance = m_ClothInterCollisionDistance, clothStiffness = m_ClothInterCollisionStiffness;
    transfer.Transfer(clothDistance, "m_ClothInterCollisionDistance");
    transfer.Transfer(clothStiffness, "m_ClothInterCollisionStiffness");
    if constexpr (TransferFunction::kIsReading)
    {
        if (kitUp)
        {
            m_ClothInterCollisionDistance = clothDistance;
            m_ClothInterCollisionStiffness = clothStiffness;
        }
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 3 stored the contact generation as a bool.
        if (transfer.IsVersionSmallerOrEqual(3))
        {
            bool enablePCM = m_ContactsGeneration != 0;
            transfer.Transfer(enablePCM, "m_EnablePCM");
            m_ContactsGeneration = enablePCM ? 1 : 0;
        }
    }
    transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
    transfer.Align();
    TransferArray(transfer, m_LayerCollisionMatrix, "m_LayerCollisionMatrix", sizeof(uint32_t));
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Transfer(m_ReuseCollisionCallbacks, "m_ReuseCollisionCallbacks");
    transfer.Transfer(m_ClothInterCollisionSettingsToggle, "m_ClothInterCollisionSettingsToggle", 0x800000);
    transfer.Align();
    transfer.Transfer(m_ContactPairsMode, "m_ContactPairsMode");
    transfer.Transfer(m_BroadphaseType, "m_BroadphaseType");
    transfer.Transfer(m_WorldBounds, "m_WorldBounds");
    transfer.Transfer(m_WorldSubdivisions, "m_WorldSubdivisions");
    transfer.Transfer(m_FrictionType, "m_FrictionType");
    transfer.Transfer(m_EnableEnhancedDeterminism, "m_EnableEnhancedDeterminism");
    transfer.Transfer(m_EnableUnifiedHeightmaps, "m_EnableUnifiedHeightmaps");
    if constexpr (TransferFunction::kIsReading)
        RepairAfterRead();
}
