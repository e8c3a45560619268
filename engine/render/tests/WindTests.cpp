#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/render/wind/TreeWindRegistry.h"
#include "engine/render/wind/WindManager.h"

namespace
{
class WindTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
    }
    WindZone Zone(int32_t mode, const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity())
    {
        GameObject* gameObject = CreateGameObject("Wind", {"Transform"});
        m_GameObjects.push_back(gameObject);
        Transform* transform = gameObject->QueryComponent<Transform>();
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        WindZone zone;
        zone.transform = transform;
        zone.mode = mode;
        return zone;
    }
    static AABB Box(const Vector3f& center, float extent = 0.5f) { return AABB(center, Vector3f(extent, extent, extent)); }

    std::vector<GameObject*> m_GameObjects;
};

void ExpectNear(const Vector4f& a, const Vector4f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
    EXPECT_NEAR(a.w, b.w, 1e-5f);
}

TEST_F(WindTest, WithoutZonesThereIsNoWind)
{
    WindManager manager;
    ExpectNear(manager.ComputeWindForceAt(Box(Vector3f(1, 2, 3)), 7.0f), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(manager.ComputeWindVector(Box(Vector3f(1, 2, 3)), 0), Vector3f::zero);
    EXPECT_EQ(manager.GetWindZones(), nullptr);
}

TEST_F(WindTest, DirectionalZoneBlowsAlongItsForwardAxisWithAFlatPulseAtMagnitudeZero)
{
    WindManager manager;
    // A quarter turn about y: forward becomes +x.
    WindZone zone = Zone(0, Vector3f(100, 0, 0), Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    zone.main = 2.0f;
    zone.turbulence = 3.0f;
    zone.pulseMagnitude = 0.0f;
    manager.AddZone(zone);
    for (float time : {0.0f, 1.3f, 250.0f})
        ExpectNear(manager.ComputeWindForceAt(Box(Vector3f(4, 0, 9)), time), Vector4f(2, 0, 0, 3));

    zone.pulseMagnitude = 1.0f;
    zone.pulseFrequency = 0.0f;
    // Phase 0.1 × (z + x) = 0: pulse = 1 + 3 × 0.333.
    ExpectNear(manager.ComputeWindForceAt(Box(Vector3f(0, 0, 0)), 5.0f), Vector4f(2 * 1.999f, 0, 0, 3 * 1.999f));
    EXPECT_EQ(manager.GetWindZoneNode(zone.transform), &zone);
    manager.RemoveZone(zone);
    EXPECT_EQ(manager.GetWindZones(), nullptr);
}

TEST_F(WindTest, SphericalZoneFadesToNothingAtItsRadius)
{
    WindManager manager;
    WindZone zone = Zone(1, Vector3f(0, 0, 0));
    zone.radius = 10.0f;
    zone.pulseMagnitude = 0.0f;
    manager.AddZone(zone);
    // The box's near face is exactly 10 away.
    const AABB atRadius = Box(Vector3f(10.5f, 0, 0));
    ExpectNear(manager.ComputeWindForceAt(atRadius, 0.0f), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(manager.ComputeWindVector(atRadius, 1), Vector3f::zero);

    // Halfway: falloff 0.75 weights the force, but not the summed vector.
    const AABB halfway = AABB(Vector3f(5, 0, 0), Vector3f::zero);
    ExpectNear(manager.ComputeWindForceAt(halfway, 0.0f), Vector4f(0.75f, 0, 0, 0.75f));
    EXPECT_EQ(manager.ComputeWindVector(halfway, 1), Vector3f(1, 0, 0));
    EXPECT_EQ(manager.ComputeWindVector(halfway, 0), Vector3f::zero);
    manager.RemoveZone(zone);   // the zone goes out of scope before the manager
}

class RecordingSimulation : public TreeWindSimulation
{
public:
    void SetDirectionAndStrength(const Vector3f& direction, float strength) override { calls.push_back("steer " + Text(direction) + " " + std::to_string(strength)); }
    void Advance(bool enabled, double time) override { calls.push_back("advance " + std::to_string(enabled) + " " + std::to_string(time)); }
    void SetTime(double time) override { calls.push_back("time " + std::to_string(time)); }
    Vector3f GetDefaultDirection() const override { return Vector3f(0, 0, -1); }
    static std::string Text(const Vector3f& v) { return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z); }
    std::vector<std::string> calls;
};

TEST_F(WindTest, TreeSimulationsAdvanceOnlyWhenDirty)
{
    WindManager manager;
    IWind* previous = GetWindInterface();
    SetWindInterface(&manager);
    WindZone zone = Zone(0, Vector3f(0, 0, 0));
    zone.main = 4.0f;
    manager.AddZone(zone);

    TreeWindRegistry registry;
    RecordingSimulation tree, clean, local;
    registry.AddSimulation(tree);
    registry.AddSimulation(clean);
    registry.Update(1.0f);
    clean.calls.clear();
    registry.Update(2.0f);
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"steer 0.000000,0.000000,1.000000 4.000000", "advance 1 1.000000", "time 2.000000"}));
    EXPECT_EQ(clean.calls, (std::vector<std::string>{"time 2.000000"}));

    // Local wind adds the spherical zones around the tree; without any, the global wind alone.
    TreeWindRegistry::LocalWind* entry = registry.AddLocalWind(Box(Vector3f(0, 0, 0)), local);
    ASSERT_NE(entry, nullptr);
    registry.Update(3.0f);
    registry.Update(4.0f);
    EXPECT_EQ(local.calls, (std::vector<std::string>{"steer 0.000000,0.000000,1.000000 4.000000", "advance 1 3.000000", "time 4.000000"}));
    registry.RemoveLocalWind(entry);
    manager.RemoveZone(zone);   // the zone goes out of scope before the manager
    SetWindInterface(previous);
}

TEST_F(WindTest, WithoutWindADirtyTreeTakesItsDefaultDirection)
{
    IWind* previous = GetWindInterface();
    SetWindInterface(nullptr);
    TreeWindRegistry registry;
    RecordingSimulation tree;
    registry.AddSimulation(tree);
    registry.Update(0.5f);
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"steer 0.000000,0.000000,-1.000000 0.000000", "advance 1 0.500000"}));
    SetWindInterface(previous);
}

TEST_F(WindTest, StartUpRegistersTheWindAndTheStepAndShutDownUndoesIt)
{
    int windStep = -1;
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "PreUpdate/WindUpdate") == 0)
            windStep = step;
    ASSERT_GE(windStep, 0);
    IWind* previous = GetWindInterface();
    CreateWindManager();
    CreateTreeWindRegistry();
    EXPECT_EQ(GetWindInterface(), GetWindManager());
    ASSERT_NE(GetPlayerLoopStepTable().nativeSteps[windStep], nullptr);
    GetPlayerLoopStepTable().nativeSteps[windStep]();
    EXPECT_NE(GetTreeWindRegistry()->GetFullLayoutHash(), GetTreeWindRegistry()->GetLightLayoutHash());
    DestroyTreeWindRegistry();
    DestroyWindManager();
    EXPECT_EQ(GetWindInterface(), nullptr);
    EXPECT_EQ(GetPlayerLoopStepTable().nativeSteps[windStep], nullptr);
    EXPECT_EQ(GetTreeWindRegistry(), nullptr);
    SetWindInterface(previous);
}
} // namespace
