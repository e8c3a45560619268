// The managed query rules of RederEngine.Physics2D, RederEngine.PhysicsScene2D and
// RederEngine.ContactFilter2D, and the 2D messages reaching game scripts with managed values.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include "api/physics2d/Physics2D.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/tests/ScriptPhysics2DFixture.h"

using ManagedFilter2D = RederEngine::ContactFilter2D;
using RederEngine::Physics2D;
using ManagedHit2D = RederEngine::RaycastHit2D;
using ManagedScene2D = RederEngine::PhysicsScene2D;

namespace
{
constexpr float kQueryApiFloatMax = 3.4028235e38f;
constexpr float kQueryApiInfinity = std::numeric_limits<float>::infinity();
constexpr float kQueryApiNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

class Physics2DQueryApi : public ScriptPhysics2DTest
{
};

TEST_F(Physics2DQueryApi, TheShortRaycastIsTheOneWithInfiniteDistanceAndTheDefaultLayers)
{
    MakeBox("Near", {2.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyStatic).SetLayer(2); // the one layer the default leaves out
    MakeBox("Far", {5.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyStatic);
    const ManagedHit2D shortForm = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f});
    const ManagedHit2D longForm = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, kQueryApiInfinity, Physics2D::DefaultRaycastLayers);
    EXPECT_TRUE(ManagedHit2D::ToBool(shortForm));
    EXPECT_EQ(0, std::memcmp(&shortForm, &longForm, sizeof(ManagedHit2D)));
    EXPECT_FLOAT_EQ(4.5f, shortForm.get_point().x) << "the far box, past the one on layer 2";
}

TEST_F(Physics2DQueryApi, FiltersFromALayerMaskAreSanitised)
{
    struct Case
    {
        float minDepth, maxDepth, expectedMin, expectedMax;
    };
    for (const Case& c : {Case{kQueryApiInfinity, -kQueryApiInfinity, -kQueryApiFloatMax, kQueryApiFloatMax}, Case{5.0f, 2.0f, 2.0f, 5.0f},
                          Case{kQueryApiNaN, 1.0f, -kQueryApiFloatMax, 1.0f}, Case{-kQueryApiInfinity, kQueryApiInfinity, -kQueryApiFloatMax, kQueryApiFloatMax}})
    {
        const ManagedFilter2D filter = ManagedFilter2D::CreateFromLayerMask(0x30, c.minDepth, c.maxDepth);
        EXPECT_EQ(c.expectedMin, filter.m_MinDepth) << c.minDepth << " .. " << c.maxDepth;
        EXPECT_EQ(c.expectedMax, filter.m_MaxDepth) << c.minDepth << " .. " << c.maxDepth;
        EXPECT_TRUE(filter.m_UseLayerMask && filter.m_UseDepth);
        EXPECT_EQ(0x30, filter.m_LayerMask);
    }

    struct AngleCase
    {
        float minAngle, maxAngle;
    };
    for (const AngleCase& c : {AngleCase{kQueryApiNaN, kQueryApiNaN}, AngleCase{400.0f, -10.0f}})
    {
        ManagedFilter2D filter{};
        filter.m_MinNormalAngle = c.minAngle;
        filter.m_MaxNormalAngle = c.maxAngle;
        filter.Sanitize();
        EXPECT_EQ(0.0f, filter.m_MinNormalAngle);
        EXPECT_EQ(359.9999f, filter.m_MaxNormalAngle);
    }
}

TEST_F(Physics2DQueryApi, FiltersFollowTheQueriesHitTriggersSetting)
{
    Physics2D::set_queriesHitTriggers(false);
    EXPECT_FALSE(m_Settings->GetQueriesHitTriggers());
    EXPECT_FALSE(ManagedFilter2D::CreateFromLayerMask(-1, 0.0f, 1.0f).m_UseTriggers);
    Physics2D::set_queriesHitTriggers(true);
    EXPECT_TRUE(ManagedFilter2D::CreateFromLayerMask(-1, 0.0f, 1.0f).m_UseTriggers);
}

TEST_F(Physics2DQueryApi, LayerNumbersOutsideTheMatrixRaiseBeforeTheSettingsAreAsked)
{
    LogCapture capture;
    for (const std::pair<int32_t, int32_t>& layers : {std::pair{-1, 3}, std::pair{3, 32}})
    {
        const int32_t layer1 = layers.first;
        const int32_t layer2 = layers.second;
        const std::string thrown = ScriptThrownText([&] { Physics2D::IgnoreLayerCollision(layer1, layer2, true); });
        EXPECT_EQ(0u, thrown.rfind("System.ArgumentOutOfRangeException", 0)) << thrown;
        EXPECT_NE(std::string::npos, thrown.find(layer1 < 0 ? "layer1" : "layer2")) << thrown;
        EXPECT_FALSE(ScriptThrownText([&] { Physics2D::GetIgnoreLayerCollision(layer1, layer2); }).empty());
    }
    EXPECT_EQ(0u, capture.Count()) << "the settings would have logged a refusal";

    Physics2D::IgnoreLayerCollision(0, 31, true);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(0, 31));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(31, 0));
}

TEST_F(Physics2DQueryApi, ScenesWithOneHandleAreEqualAndHashAlikeButABoxedIntIsNot)
{
    const ManagedScene2D a{7};
    const ManagedScene2D b{7};
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a.Equals(Ref<System::Object>(Box(b).Get())));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.Equals(Ref<System::Object>(Box(int32_t(7)).Get())));
    EXPECT_FALSE(a.Equals(ManagedScene2D{8}));
    EXPECT_EQ(Manager().GetDefaultPhysicsScene(), Physics2D::get_defaultPhysicsScene().m_Handle);
}

TEST_F(Physics2DQueryApi, ATriggerScriptReceivesTheOtherCollidersWrapper)
{
    GameObject& zone = MakeBox("Zone", {0.0f, 0.0f}, {10.0f, 1.0f}, -1);
    BoxOf(zone)->set_isTrigger(true);
    ASSERT_NE(nullptr, AddComponentWithManagedType(zone, ContactWatcher::ClassOf()));
    GameObject& box = MakeBox("Box", {0.0f, 1.5f}, {1.0f, 1.0f}, kRigidbodyDynamic);

    for (int32_t step = 0; step < 100 && ContactWatcher::triggers.empty(); ++step)
        Step();
    ASSERT_EQ(1u, ContactWatcher::triggers.size());
    EXPECT_EQ(BoxOf(box).Get(), ContactWatcher::triggers[0]);
}
