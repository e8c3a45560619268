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
#include "engine/scripting/services/MonoBehaviourHooks.h"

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
        const std::string thrown = ThrownText([&] { Physics2D::IgnoreLayerCollision(layer1, layer2, true); });
        EXPECT_EQ(0u, thrown.rfind("System.ArgumentOutOfRangeException", 0)) << thrown;
        EXPECT_NE(std::string::npos, thrown.find(layer1 < 0 ? "layer1" : "layer2")) << thrown;
        EXPECT_FALSE(ThrownText([&] { Physics2D::GetIgnoreLayerCollision(layer1, layer2); }).empty());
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
    ASSERT_NE(nullptr, MonoAddComponentWithType(zone, ContactWatcher::ClassOf()));
    GameObject& box = MakeBox("Box", {0.0f, 1.5f}, {1.0f, 1.0f}, kRigidbodyDynamic);

    for (int32_t step = 0; step < 100 && ContactWatcher::triggers.empty(); ++step)
        Step();
    ASSERT_EQ(1u, ContactWatcher::triggers.size());
    EXPECT_EQ(BoxOf(box).Get(), ContactWatcher::triggers[0]);
}

// A dynamic 1x1 box dropped from y 5 onto a static ground box whose top is at 0, both watched.
class Physics2DCollisionMessages : public ScriptPhysics2DTest
{
protected:
    void DropBox()
    {
        m_Ground = &MakeBox("Ground", {0.0f, -0.5f}, {20.0f, 1.0f}, kRigidbodyStatic);
        m_Box = &MakeBox("Box", {0.0f, 5.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
        m_GroundWatcher = MonoAddComponentWithType(*m_Ground, CollisionWatcher::ClassOf());
        m_BoxWatcher = MonoAddComponentWithType(*m_Box, CollisionWatcher::ClassOf());
        ASSERT_NE(nullptr, m_GroundWatcher);
        ASSERT_NE(nullptr, m_BoxWatcher);
        for (int32_t step = 0; step < 150 && CollisionWatcher::seen.empty(); ++step)
            Step();
    }
    const CollisionWatcher::Seen* SeenBy(Object* watcher)
    {
        const void* managed = ManagedOf(watcher);
        for (const CollisionWatcher::Seen& seen : CollisionWatcher::seen)
            if (seen.receiver == managed)
                return &seen;
        return nullptr;
    }

    GameObject* m_Ground = nullptr;
    GameObject* m_Box = nullptr;
    Object* m_GroundWatcher = nullptr;
    Object* m_BoxWatcher = nullptr;
};

TEST_F(Physics2DCollisionMessages, EachSideReceivesAReportOfTheOtherSide)
{
    DropBox();
    ASSERT_EQ(2u, CollisionWatcher::seen.size()) << "one OnCollisionEnter2D for each object";
    const CollisionWatcher::Seen& box = *SeenBy(m_BoxWatcher);
    const CollisionWatcher::Seen& ground = *SeenBy(m_GroundWatcher);
    EXPECT_NE(box.report, ground.report) << "without reuse each message has its own report";

    EXPECT_EQ(BoxOf(*m_Ground).Get(), box.collider);
    EXPECT_EQ(BodyOf(*m_Ground).Get(), box.rigidbody);
    EXPECT_GT(box.relativeVelocity.y, 1.0f) << "the ground comes up at the falling box";
    ASSERT_EQ(2u, box.contacts.size());
    for (const RederEngine::ContactPoint2D& contact : box.contacts)
    {
        EXPECT_NEAR(1.0f, contact.normal.y, 1e-4f) << "from the ground to the box";
        EXPECT_EQ(BoxOf(*m_Ground).Get(), contact.get_collider().Get());
        EXPECT_EQ(BoxOf(*m_Box).Get(), contact.get_otherCollider().Get());
        EXPECT_NEAR(0.0f, contact.point.y, 0.2f) << "within one step of fall of the ground's top";
    }

    EXPECT_EQ(BoxOf(*m_Box).Get(), ground.collider);
    EXPECT_EQ(BodyOf(*m_Box).Get(), ground.rigidbody);
    EXPECT_EQ(-box.relativeVelocity.y, ground.relativeVelocity.y);
    ASSERT_EQ(2u, ground.contacts.size());
    EXPECT_NEAR(-1.0f, ground.contacts[0].normal.y, 1e-4f);

    // The resting box's contacts, read through the managed body.
    Step(5);
    Ref<System::Array<RederEngine::ContactPoint2D>> contacts = System::Array<RederEngine::ContactPoint2D>::New(4);
    ASSERT_EQ(2, BodyOf(*m_Box)->GetContacts(contacts));
    EXPECT_EQ(BoxOf(*m_Ground).Get(), (*contacts)[0].get_collider().Get());
    EXPECT_TRUE(BodyOf(*m_Box)->IsTouching(BoxOf(*m_Ground)));
    const std::string thrown = ThrownText([&] { Physics2D::GetRigidbodyContacts(nullptr, ManagedFilter2D{}, contacts); });
    EXPECT_EQ(0u, thrown.rfind("System.ArgumentNullException", 0)) << thrown;
    EXPECT_NE(std::string::npos, thrown.find("rigidbody")) << thrown;
}

TEST_F(Physics2DCollisionMessages, AReusedReportIsOneObjectForBothSides)
{
    m_Settings->SetReuseCollisionCallbacks(true);
    DropBox();
    ASSERT_EQ(2u, CollisionWatcher::seen.size());
    EXPECT_EQ(CollisionWatcher::seen[0].report, CollisionWatcher::seen[1].report);
    EXPECT_NE(CollisionWatcher::seen[0].collider, CollisionWatcher::seen[1].collider) << "refilled for each receiver";
    EXPECT_EQ(2u, CollisionWatcher::seen[1].contacts.size()) << "only the report's own count is copied out of the shared array";
}

TEST_F(Physics2DCollisionMessages, WithoutTheModulesConverterNoHandlerIsCalled)
{
    // Without the 2D module's converter no report can be made, and the handler is not called.
    SetCollision2DMessageConverter(nullptr);
    LogCapture log;
    DropBox();
    for (int32_t step = 0; step < 20; ++step)
        Step();
    EXPECT_TRUE(CollisionWatcher::seen.empty());
}
