#include "engine/physics2d/Physics2DSettings.h"
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Physics2DSettings, "Physics2DSettings", "", 19, kTypeConcrete, Physics2DSettings::InitializeModule,
                                     nullptr, Physics2DSettings::CleanupModule)
REDER_IMPLEMENT_TRANSFER(Physics2DSettings)

namespace
{
constexpr float kDegreesToRadians2D = 0.017453292f;

float ClampSetting2D(float value, float maximum)
{
    // A NaN fails both tests and lands on the minimum.
    if (!(value >= 0.0001f))
        return 0.0001f;
    return value > maximum ? maximum : value;
}

int32_t ClampJobCount2D(int32_t value)
{
    return std::clamp(value, int32_t(1), int32_t(1000000));
}
} // namespace

void SerializedJobOptions2D::Repair()
{
    int32_t* counts[] = {&m_InterpolationPosesPerJob, &m_NewContactsPerJob, &m_CollideContactsPerJob, &m_ClearFlagsPerJob,
                         &m_ClearBodyForcesPerJob, &m_SyncDiscreteFixturesPerJob, &m_SyncContinuousFixturesPerJob,
                         &m_FindNearestContactsPerJob, &m_UpdateTriggerContactsPerJob, &m_IslandSolverCostThreshold,
                         &m_IslandSolverBodyCostScale, &m_IslandSolverContactCostScale, &m_IslandSolverJointCostScale,
                         &m_IslandSolverBodiesPerJob, &m_IslandSolverContactsPerJob};
    for (int32_t* count : counts)
        *count = ClampJobCount2D(*count);
}

Physics2DSettings::Physics2DSettings(MemLabelId label)
    : GlobalGameManager(label), m_Gravity(0.0f, -9.81f), m_VelocityIterations(8), m_PositionIterations(3), m_VelocityThreshold(1.0f),
      m_MaxLinearCorrection(0.2f), m_MaxAngularCorrection(8.0f), m_MaxTranslationSpeed(100.0f), m_MaxRotationSpeed(360.0f),
      m_DefaultContactOffset(0.01f), m_BaumgarteScale(0.2f), m_BaumgarteTimeOfImpactScale(0.75f), m_TimeToSleep(0.5f),
      m_LinearSleepTolerance(0.01f), m_AngularSleepTolerance(2.0f), m_AutoSimulation(true), m_QueriesHitTriggers(true),
      m_QueriesStartInColliders(true), m_CallbacksOnDisable(true), m_ReuseCollisionCallbacks(false), m_AutoSyncTransforms(false),
      m_LayerCollisionMatrix(label)
{
}

void Physics2DSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_DefaultContactOffset = 0.01f;
    m_JobOptions = SerializedJobOptions2D();
    m_AutoSimulation = true;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_CallbacksOnDisable = true;
    m_ReuseCollisionCallbacks = false;
    m_AutoSyncTransforms = false;
    ApplyToSolver();
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_JobOptions.Repair();
    m_VelocityIterations = std::max(m_VelocityIterations, int32_t(1));
    m_PositionIterations = std::max(m_PositionIterations, int32_t(1));
    m_VelocityThreshold = ClampSetting2D(m_VelocityThreshold, 1000000.0f);
    m_MaxLinearCorrection = ClampSetting2D(m_MaxLinearCorrection, 1000000.0f);
    m_MaxAngularCorrection = ClampSetting2D(m_MaxAngularCorrection, 1000000.0f);
    m_MaxTranslationSpeed = ClampSetting2D(m_MaxTranslationSpeed, 1000000.0f);
    m_MaxRotationSpeed = ClampSetting2D(m_MaxRotationSpeed, 1000000.0f);
    m_BaumgarteScale = ClampSetting2D(m_BaumgarteScale, 1000000.0f);
    m_BaumgarteTimeOfImpactScale = ClampSetting2D(m_BaumgarteTimeOfImpactScale, 1000000.0f);
    m_TimeToSleep = ClampSetting2D(m_TimeToSleep, 1000000.0f);
    m_LinearSleepTolerance = ClampSetting2D(m_LinearSleepTolerance, 1000000.0f);
    m_AngularSleepTolerance = ClampSetting2D(m_AngularSleepTolerance, 1000000.0f);
    m_DefaultContactOffset = ClampSetting2D(m_DefaultContactOffset, 1.0f);
    // Any gravity is taken except one that would fill every body with NaN.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    // A matrix of another size (data from elsewhere) is completed with colliding layers.
    if (m_LayerCollisionMatrix.size() != size_t(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    CheckConsistency();
    SetGravity(m_Gravity);
    ApplyToSolver();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->SetGravity(gravity);
}

void Physics2DSettings::ApplyToSolver() const
{
    p2SolverTuning& tuning = GetSolverTuning();
    tuning.polygonRadius = m_DefaultContactOffset;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tuning.maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    tuning.maxRotationSquared = tuning.maxRotation * tuning.maxRotation;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.timeOfImpactBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
    tuning.jobOptions = m_JobOptions;
}

void Physics2DSettings::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(FormatString("Failed IgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    if (m_LayerCollisionMatrix.size() != size_t(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
    if (ignore)
    {
        m_LayerCollisionMatrix[size_t(layer1)] &= ~(1u << layer2);
        m_LayerCollisionMatrix[size_t(layer2)] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[size_t(layer1)] |= 1u << layer2;
        m_LayerCollisionMatrix[size_t(layer2)] |= 1u << layer1;
    }

    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    if (manager == nullptr)
        return;
    dynamic_array<PhysicsScene2D*> scenes(kMemTempAlloc);
    manager->GetPhysicsScenes(scenes);
    for (PhysicsScene2D* scene : scenes)
    {
        if (scene->GetWorld() == nullptr)
            continue;
        for (p2RigidBody* body = scene->GetWorld()->bodyList; body != nullptr; body = body->next)
        {
            Rigidbody2D* rigidbody = GetRigidbody2D(body);
            if (rigidbody == nullptr || rigidbody->GetGameObjectPtr() == nullptr)
                continue;
            int32_t layer = int32_t(rigidbody->GetGameObject().GetLayer());
            if (layer != layer1 && layer != layer2)
                continue;
            for (p2ShapeAttachment* attachment = body->attachmentList; attachment != nullptr; attachment = attachment->next)
                attachment->Refilter();
        }
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    // A matrix not yet reset or loaded lets every layer collide.
    if (m_LayerCollisionMatrix.size() != size_t(kLayerCount))
        return false;
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}

Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(FindGameManagerByIndex(kManagerPhysics2DSettings));
}
