#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/tests/Physics2DFixture.h"
#include "engine/physics2d/tests/StoredData2D.h"

namespace
{
// Settings as version 3 stored them: no m_AutoSyncTransforms, the contact offset under its old name.
struct SettingsVersion3
{
    float m_MinPenetrationForPenalty = 5.0f;
    int32_t m_VelocityIterations = 0;
    int32_t m_PositionIterations = 3;
    static const char* GetTypeString() { return "Physics2DSettings"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
        transfer.Transfer(m_PositionIterations, "m_PositionIterations");
        transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    }
};

struct MaterialRecord
{
    float friction = -1.0f;
    float bounciness = 200000.0f;
    static const char* GetTypeString() { return "PhysicsMaterial2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(friction, "friction");
        transfer.Transfer(bounciness, "bounciness");
    }
};
} // namespace

TEST_F(Physics2DTest, SettingsResetToTheirDefaults)
{
    EXPECT_EQ(Settings().GetGravity(), Vector2f(0.0f, -9.81f));
    EXPECT_EQ(Settings().GetVelocityIterations(), 8);
    EXPECT_EQ(Settings().GetPositionIterations(), 3);
    ASSERT_EQ(Settings().GetLayerCollisionMatrix().size(), 32u);
    for (uint32_t word : Settings().GetLayerCollisionMatrix())
        EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(GetSolverTuning().polygonRadius, 0.01f);
    EXPECT_FLOAT_EQ(GetSolverTuning().maxAngularCorrection, 8.0f * 0.017453292f);

    // The job options take the settings' defaults, not the solver's, and a reset brings them back.
    Settings().GetJobOptions().m_NewContactsPerJob = 7;
    Settings().ResetToDefaults();
    const PhysicsJobOptions2D& jobs = Settings().GetJobOptions();
    EXPECT_EQ(jobs.m_InterpolationPosesPerJob, 100);
    EXPECT_EQ(jobs.m_NewContactsPerJob, 30);
    EXPECT_EQ(jobs.m_ClearFlagsPerJob, 200);
    EXPECT_EQ(jobs.m_ClearBodyForcesPerJob, 200);
    EXPECT_EQ(jobs.m_IslandSolverBodiesPerJob, 50);
}

TEST_F(Physics2DTest, LoadedSettingsAreRepairedAndOldDataSynchronisesTransforms)
{
    Physics2DSettings& loaded = *NewObject<Physics2DSettings>();
    loaded.ResetToDefaults();
    SettingsVersion3 stored;
    ReadOlderLayout(loaded, stored);
    loaded.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_FLOAT_EQ(loaded.GetDefaultContactOffset(), 1.0f);
    EXPECT_EQ(loaded.GetVelocityIterations(), 1);
    EXPECT_TRUE(loaded.GetAutoSyncTransforms());

    // Written and read by our own writer at the current version: the stored flag stands.
    loaded.SetAutoSyncTransforms(false);
    loaded.SetDefaultContactOffset(0.0f);
    Physics2DSettings& copy = *NewObject<Physics2DSettings>();
    ReadStoredObject(copy, WriteStoredObject(loaded));
    copy.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_FALSE(copy.GetAutoSyncTransforms());
    EXPECT_FLOAT_EQ(copy.GetDefaultContactOffset(), 0.0001f);
    EXPECT_EQ(copy.GetLayerCollisionMatrix().size(), 32u);

    // Gravity is kept as stored unless it is not a number.
    copy.SetGravity(Vector2f(3.0f, 40.0f));
    copy.CheckConsistency();
    EXPECT_EQ(copy.GetGravity(), Vector2f(3.0f, 40.0f));
    copy.SetGravity(Vector2f(NAN, 1.0f));
    copy.CheckConsistency();
    EXPECT_EQ(copy.GetGravity(), Vector2f(0.0f, -9.81f));
}

TEST_F(Physics2DTest, IgnoringLayersClearsBothBitsAndBadLayersAreRefused)
{
    Settings().IgnoreLayerCollision(3, 5, true);
    EXPECT_EQ(Settings().GetLayerCollisionMatrix()[3], ~(1u << 5));
    EXPECT_EQ(Settings().GetLayerCollisionMatrix()[5], ~(1u << 3));
    EXPECT_TRUE(Settings().GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(3, 4));

    LogCapture log;
    Settings().IgnoreLayerCollision(32, 0, true);
    EXPECT_TRUE(log.HasMessage("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31"));
    EXPECT_EQ(Settings().GetLayerCollisionMatrix()[0], 0xFFFFFFFFu);
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(-1, 0));
    EXPECT_TRUE(log.HasMessage("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));

    Settings().IgnoreLayerCollision(3, 5, false);
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(5, 3));
}

TEST_F(Physics2DTest, IgnoringTheLayersOfTwoTouchingBodiesEndsTheirContact)
{
    GameObject& ground = MakeBox("Ground", Vector2f(0.0f, -0.5f), Vector2f(20.0f, 1.0f), kRigidbodyStatic);
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.49f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    box.SetLayer(8);
    Record(box);
    Step(2);
    ASSERT_EQ(CountMessages("OnCollisionEnter2D", box.GetInstanceID()), 1);
    Settings().IgnoreLayerCollision(0, 8, true);
    Step();
    EXPECT_EQ(CountMessages("OnCollisionExit2D", box.GetInstanceID()), 1);
    (void)ground;
}

TEST_F(Physics2DTest, AMaterialIsClampedWhenLoaded)
{
    PhysicsMaterial2D& material = *NewObject<PhysicsMaterial2D>();
    material.ResetToDefaults();
    EXPECT_FLOAT_EQ(material.GetFriction(), 0.4f);
    MaterialRecord stored;
    ReadOlderLayout(material, stored);
    material.CheckConsistency();
    EXPECT_FLOAT_EQ(material.GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ(material.GetBounciness(), 100000.0f);
    material.SetFriction(NAN);
    material.CheckConsistency();
    EXPECT_EQ(material.GetFriction(), 0.0f);
}
