#include <cmath>
#include "engine/physics2d/ContactReports2D.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics2d/tests/Collision2DFixture.h"
#include "engine/physics2d/tests/Physics2DFixture.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace
{
using physics2d_fixture::Collision2D;
using physics2d_fixture::ContactPoint2D;

// A crate resting on a static ground body, and the managed module's classes to report into.
class ContactReport2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Assemblies.Open({"RederEngine.Physics2DModule.dll"}, {0});
        SetManagedAssemblyTable(&m_Assemblies);
        m_Ground = &MakeBox("Ground", Vector2f(0.0f, 0.0f), Vector2f(10.0f, 1.0f), kRigidbodyStatic);
        m_Crate = &MakeBox("Crate", Vector2f(0.0f, 0.99f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
        Step();
    }

    void TearDown() override
    {
        Manager().ReleaseCollisionCache();
        SetManagedAssemblyTable(nullptr);
        Physics2DTest::TearDown();
    }

    // A copy of the crate's pair with the ground, as a collision message carries it.
    ContactPair2D PairCopy(GameObject& receiver)
    {
        const ContactPair2D* pair = Scene().GetContacts().FindPair(&BoxOf(*m_Ground), &BoxOf(*m_Crate));
        EXPECT_NE(pair, nullptr);
        ContactPair2D copy = *pair;
        copy.receiver = &BoxOf(receiver);
        return copy;
    }

    Collision2D* Report(const ContactPair2D& pair) { return static_cast<Collision2D*>(Manager().CreateCollision2D(pair)); }
    static ContactPoint2D& PointOf(Collision2D& collision, int32_t index)
    {
        System::Array<ContactPoint2D>* points = collision.m_OwnContacts.Get() ? collision.m_OwnContacts.Get() : collision.m_SharedContacts.Get();
        return points->begin()[index];
    }

    ManagedAssemblyTable m_Assemblies;
    GameObject* m_Ground = nullptr;
    GameObject* m_Crate = nullptr;
};

TEST_F(ContactReport2DTest, EachSideSeesItsOwnReport)
{
    ContactPair2D fromCrate = PairCopy(*m_Crate);
    fromCrate.slots[0].relativeVelocities[0] = Vector2f(1.0f, -3.0f);
    ContactPair2D fromGround = fromCrate;
    fromGround.receiver = &BoxOf(*m_Ground);
    ASSERT_EQ(CountContactPoints2D(fromCrate), 2);

    // The stand-in class has the layout the manager writes.
    ManagedClass* collisionClass = FindManagedClass("RederEngine.Physics2DModule.dll", "RederEngine", "Collision2D");
    EXPECT_EQ(ManagedFieldOffset(FindManagedField(collisionClass, "m_Collider")), 16);
    EXPECT_EQ(ManagedFieldOffset(FindManagedField(collisionClass, "m_SharedContacts")), 48);
    EXPECT_EQ(ManagedFieldOffset(FindManagedField(collisionClass, "m_OwnContacts")), 56);

    Collision2D* crateSide = Report(fromCrate);
    Collision2D* groundSide = Report(fromGround);
    ASSERT_NE(crateSide, nullptr);
    ASSERT_NE(crateSide, groundSide); // no reuse: a new object and an array of exactly the points
    EXPECT_EQ(crateSide->m_SharedContacts.Get(), nullptr);
    ASSERT_NE(crateSide->m_OwnContacts.Get(), nullptr);
    EXPECT_EQ(crateSide->m_OwnContacts->get_Length(), 2);
    EXPECT_EQ(crateSide->m_ContactCount, 2);

    // "collider" is the other side's collider.
    EXPECT_EQ(crateSide->m_Collider, BoxOf(*m_Ground).GetInstanceID());
    EXPECT_EQ(crateSide->m_OtherCollider, BoxOf(*m_Crate).GetInstanceID());
    EXPECT_EQ(crateSide->m_Rigidbody, BodyOf(*m_Ground).GetInstanceID());
    EXPECT_EQ(crateSide->m_OtherRigidbody, BodyOf(*m_Crate).GetInstanceID());
    EXPECT_EQ(groundSide->m_Collider, BoxOf(*m_Crate).GetInstanceID());
    EXPECT_EQ(groundSide->m_OtherRigidbody, BodyOf(*m_Ground).GetInstanceID());

    // The crate sees the ground push it up; the ground sees the opposite; both see the same points.
    float sign = fromCrate.receiver == fromCrate.colliderA ? 1.0f : -1.0f;
    EXPECT_EQ(crateSide->m_RelativeVelocityX, sign * 1.0f);
    EXPECT_EQ(groundSide->m_RelativeVelocityY, sign * 3.0f);
    EXPECT_NEAR(PointOf(*crateSide, 0).normalY, 1.0f, 1e-5f);
    for (int32_t i = 0; i < 2; ++i)
    {
        ContactPoint2D& a = PointOf(*crateSide, i);
        ContactPoint2D& b = PointOf(*groundSide, i);
        EXPECT_EQ(a.pointX, b.pointX);
        EXPECT_EQ(a.separation, b.separation);
        EXPECT_EQ(a.normalImpulse, b.normalImpulse);
        EXPECT_EQ(a.normalY, -b.normalY);
        EXPECT_EQ(a.relativeVelocityX, -b.relativeVelocityX);
        EXPECT_EQ(a.collider, crateSide->m_Collider);
        EXPECT_EQ(a.enabled, 1);
    }

    // A pair without slots reports no points and no velocity.
    fromCrate.slotCount = 0;
    Collision2D* empty = Report(fromCrate);
    EXPECT_EQ(empty->m_ContactCount, 0);
    EXPECT_EQ(empty->m_RelativeVelocityX, 0.0f);
    EXPECT_EQ(empty->m_OwnContacts->get_Length(), 0);
}

TEST_F(ContactReport2DTest, ReusedReportsShareOneObjectAndGrowTheirArray)
{
    Settings().SetReuseCollisionCallbacks(true);
    ContactPair2D threePoints = PairCopy(*m_Crate);
    threePoints.slots[1] = threePoints.slots[0];
    threePoints.slots[1].pointCount = 1;
    threePoints.slotCount = 2;
    Collision2D* first = Report(threePoints);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_OwnContacts.Get(), nullptr);
    ASSERT_NE(first->m_SharedContacts.Get(), nullptr);
    EXPECT_EQ(first->m_SharedContacts->get_Length(), 128);
    EXPECT_EQ(first->m_ContactCount, 3);
    System::Array<ContactPoint2D>* shared = first->m_SharedContacts.Get();

    ContactPair2D fromGround = PairCopy(*m_Ground);
    EXPECT_EQ(Report(fromGround), first);
    EXPECT_EQ(first->m_ContactCount, 2);
    EXPECT_EQ(first->m_SharedContacts.Get(), shared);
    EXPECT_EQ(shared->begin()[2].collider, BoxOf(*m_Ground).GetInstanceID()); // older data stays past the count

    ContactPair2D many = PairCopy(*m_Crate);
    for (int32_t i = 1; i < kMaxContactSlots2D; ++i)
        many.slots[i] = many.slots[0];
    many.slotCount = kMaxContactSlots2D;
    Collision2D* grown = Report(many);
    EXPECT_EQ(grown, first);
    EXPECT_EQ(grown->m_ContactCount, 64);
    EXPECT_EQ(grown->m_SharedContacts.Get(), shared); // 64 fit in 128

    // A pair holds at most 64 points, so the first shared array is never outgrown; once the
    // cache is dropped the next report makes a new object and array.
    Manager().ReleaseCollisionCache();
    Collision2D* fresh = Report(threePoints);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh->m_SharedContacts.Get(), shared);
}

TEST_F(ContactReport2DTest, RigidbodyContactsAreSeenFromTheBodysSide)
{
    // A trigger overlapping the crate adds no points.
    GameObject& sensor = MakeBox("Sensor", Vector2f(0.0f, 1.0f), Vector2f(3.0f, 3.0f), kRigidbodyKinematic);
    BoxOf(sensor).SetIsTrigger(true);
    Step();
    ScriptingContactPoint2D points[4] = {};
    ContactFilter filter;
    ASSERT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(*m_Crate), filter, points, 4), 2);
    EXPECT_EQ(points[0].collider, BoxOf(*m_Ground).GetInstanceID());
    EXPECT_EQ(points[0].otherCollider, BoxOf(*m_Crate).GetInstanceID());
    EXPECT_EQ(points[0].otherRigidbody, BodyOf(*m_Crate).GetInstanceID());
    EXPECT_NEAR(points[0].normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(sensor), filter, points, 4), 0);

    // The ground's side: the other collider is the crate and the normal points down.
    ASSERT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(*m_Ground), filter, points, 4), 2);
    EXPECT_EQ(points[1].collider, BoxOf(*m_Crate).GetInstanceID());
    EXPECT_NEAR(points[1].normal.y, -1.0f, 1e-5f);

    // Room for one point; a normal-angle filter that leaves out "up"; a layer mask without the ground.
    EXPECT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(*m_Crate), filter, points, 1), 1);
    filter.m_UseNormalAngle = 1;
    filter.m_MinNormalAngle = 180.0f;
    filter.m_MaxNormalAngle = 360.0f;
    EXPECT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(*m_Crate), filter, points, 4), 0);
    filter.m_UseOutsideNormalAngle = 1;
    EXPECT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(*m_Crate), filter, points, 4), 2);
    filter.m_UseLayerMask = 1;
    filter.m_LayerMask = 2;
    EXPECT_EQ(PhysicsQuery2D::GetRigidbodyContacts_Binding(BodyOf(*m_Crate), filter, points, 4), 0);
}
} // namespace
