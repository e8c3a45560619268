// The project-wide 2D physics configuration (game manager slot 14): gravity, default material,
// iteration counts, the solver's tolerances and job options, the query and callback switches and
// the layer collision matrix. Loaded values are repaired, never rejected.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/physics2d/solver/SolverTuning.h"

class PhysicsMaterial2D;

// The solver's job options as they are stored.
struct SerializedJobOptions2D : PhysicsJobOptions2D
{
    // The settings' own defaults differ from the solver's in three counts.
    SerializedJobOptions2D()
    {
        m_NewContactsPerJob = 30;
        m_ClearFlagsPerJob = 200;
        m_ClearBodyForcesPerJob = 200;
    }
    static const char* GetTypeString() { return "PhysicsJobOptions2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Every count into 1 .. 1000000.
    void Repair();
};

class Physics2DSettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(Physics2DSettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int32_t kLayerCount = 32;

    explicit Physics2DSettings(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // Both layers 0 .. 31, else an error and no change. Refilters the bodies on either layer.
    void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);
    bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const;
    // Copies the tolerances (angles in radians) and the job options into the solver's tuning.
    void ApplyToSolver() const;

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity);
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicsMaterial2D> material) { m_DefaultMaterial = material; }
    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Polygon shapes made afterwards take the new skin.
    void SetDefaultContactOffset(float offset)
    {
        m_DefaultContactOffset = offset;
        ApplyToSolver();
    }
    const SerializedJobOptions2D& GetJobOptions() const { return m_JobOptions; }
    SerializedJobOptions2D& GetJobOptions() { return m_JobOptions; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool on) { m_AutoSimulation = on; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool on) { m_QueriesHitTriggers = on; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    void SetQueriesStartInColliders(bool on) { m_QueriesStartInColliders = on; }
    bool GetCallbacksOnDisable() const { return m_CallbacksOnDisable; }
    void SetCallbacksOnDisable(bool on) { m_CallbacksOnDisable = on; }
    bool GetReuseCollisionCallbacks() const { return m_ReuseCollisionCallbacks; }
    void SetReuseCollisionCallbacks(bool on) { m_ReuseCollisionCallbacks = on; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool on) { m_AutoSyncTransforms = on; }
    float GetLinearSleepTolerance() const { return m_LinearSleepTolerance; }
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    float GetBaumgarteScale() const { return m_BaumgarteScale; }
    float GetAngularSleepTolerance() const { return m_AngularSleepTolerance; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // Module start-up and shut-down, carried by this type's registration.
    static void InitializeModule();
    static void CleanupModule();

private:
    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_DefaultContactOffset;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    SerializedJobOptions2D m_JobOptions;
    bool m_AutoSimulation;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_CallbacksOnDisable;
    bool m_ReuseCollisionCallbacks;
    bool m_AutoSyncTransforms;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
};

// Null before the global managers exist.
Physics2DSettings* GetPhysics2DSettings();

inline constexpr uint32_t kMetaHideInEditor2D = 0x800000;
inline constexpr uint32_t kMetaFlowStyle2D = 0x200000;

template<class TransferFunction>
void SerializedJobOptions2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(useMultithreading, "useMultithreading");
    transfer.Transfer(useConsistencySorting, "useConsistencySorting");
    transfer.Align();
    transfer.Transfer(m_InterpolationPosesPerJob, "m_InterpolationPosesPerJob");
    transfer.Transfer(m_NewContactsPerJob, "m_NewContactsPerJob");
    transfer.Transfer(m_CollideContactsPerJob, "m_CollideContactsPerJob");
    transfer.Transfer(m_ClearFlagsPerJob, "m_ClearFlagsPerJob");
    transfer.Transfer(m_ClearBodyForcesPerJob, "m_ClearBodyForcesPerJob");
    transfer.Transfer(m_SyncDiscreteFixturesPerJob, "m_SyncDiscreteFixturesPerJob");
    transfer.Transfer(m_SyncContinuousFixturesPerJob, "m_SyncContinuousFixturesPerJob");
    transfer.Transfer(m_FindNearestContactsPerJob, "m_FindNearestContactsPerJob");
    transfer.Transfer(m_UpdateTriggerContactsPerJob, "m_UpdateTriggerContactsPerJob");
    transfer.Transfer(m_IslandSolverCostThreshold, "m_IslandSolverCostThreshold");
    transfer.Transfer(m_IslandSolverBodyCostScale, "m_IslandSolverBodyCostScale");
    transfer.Transfer(m_IslandSolverContactCostScale, "m_IslandSolverContactCostScale");
    transfer.Transfer(m_IslandSolverJointCostScale, "m_IslandSolverJointCostScale");
    transfer.Transfer(m_IslandSolverBodiesPerJob, "m_IslandSolverBodiesPerJob");
    transfer.Transfer(m_IslandSolverContactsPerJob, "m_IslandSolverContactsPerJob");
}

template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    // Version 3 and older had no m_AutoSyncTransforms and synchronised always.
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(3))
            m_AutoSyncTransforms = true;
    }
    transfer.Transfer(m_Gravity, "m_Gravity", kMetaFlowStyle2D);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_JobOptions, "m_JobOptions", kMetaHideInEditor2D);
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    transfer.Transfer(m_ReuseCollisionCallbacks, "m_ReuseCollisionCallbacks");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Align();
    TransferArray(transfer, m_LayerCollisionMatrix, "m_LayerCollisionMatrix", sizeof(uint32_t));
}
