// The 2D physics module's internal calls as game scripts reach them through the managed API:
// resolution, receiver and argument checks, and the arrays that cross the boundary.
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include "api/core/Transform.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/core/vevov/InternalCallObservers.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/HingeJoint2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/SliderJoint2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/physics2d/bindings/Physics2DArrays.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/physics2d/bindings/tests/ScriptPhysics2DFixture.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"

using RederEngine::Collision2D;
using RederEngine::ContactPoint2D;
using RederEngine::Physics2D;
using ManagedScene2D = RederEngine::PhysicsScene2D;
using ManagedHit2D = RederEngine::RaycastHit2D;
using RederEngine::Vector2;

namespace
{
bool IsZeroHit2D(const ManagedHit2D& hit)
{
    static const ManagedHit2D zero{};
    return std::memcmp(&hit, &zero, sizeof(hit)) == 0;
}

bool IsPhysics2DSignature(const std::string& signature)
{
    for (const char* prefix : {"RederEngine.PhysicsScene2D::", "RederEngine.Physics2D::", "RederEngine.Rigidbody2D::", "RederEngine.Collider2D::",
                               "RederEngine.CircleCollider2D::", "RederEngine.BoxCollider2D::", "RederEngine.PolygonCollider2D::",
                               "RederEngine.Joint2D::", "RederEngine.AnchoredJoint2D::", "RederEngine.SpringJoint2D::", "RederEngine.HingeJoint2D::",
                               "RederEngine.SliderJoint2D::", "RederEngine.PhysicsMaterial2D::"})
        if (signature.rfind(prefix, 0) == 0)
            return true;
    return false;
}
} // namespace

class Physics2DBindings : public ScriptPhysics2DTest
{
protected:
    // Five static boxes on the x axis at 2, 4, 6, 8 and 10.
    void MakeRow()
    {
        for (int32_t i = 0; i < 5; ++i)
            m_Row.push_back(&MakeBox("Row", {2.0f + 2.0f * float(i), 0.0f}, {1.0f, 1.0f}, kRigidbodyStatic));
    }
    // A PolygonCollider2D with one path, (0, 0), (1, 0), (0, 1).
    PolygonCollider2D& MakeTriangle()
    {
        GameObject& shape = *CreateGameObject("Shape", {"Transform"});
        core::string error;
        PolygonCollider2D& polygon = *static_cast<PolygonCollider2D*>(AddComponent(shape, TypeOf<PolygonCollider2D>(), nullptr, error));
        const Vector2f triangle[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
        polygon.SetPoints(triangle, 3);
        return polygon;
    }
    int32_t RowColliderID(int32_t index) { return m_Row[size_t(index)]->QueryComponent<BoxCollider2D>()->GetInstanceID(); }

    std::vector<GameObject*> m_Row;
};

TEST_F(Physics2DBindings, WrappersNameTheirFullSignatureAndEveryCallResolves)
{
    EXPECT_STREQ("RederEngine.Rigidbody2D::AddForce_Injected(RederEngine.Vector2&,RederEngine.ForceMode2D)",
                 icall::Rigidbody2D_AddForce_Injected::kSignature);
    EXPECT_STREQ("RederEngine.Collider2D::get_isTrigger()", icall::Collider2D_get_isTrigger::kSignature);

    std::vector<std::string> unresolved;
    for (const std::string& signature : FindUnresolvedInternalCallSites())
        if (IsPhysics2DSignature(signature))
            unresolved.push_back(signature);
    EXPECT_EQ(std::vector<std::string>{}, unresolved);

    // The module registers each of its 110 calls once, all under its own classes.
    static std::set<std::string> s_Registered2D;
    static int32_t s_RegistrationCount2D = 0;
    s_Registered2D.clear();
    s_RegistrationCount2D = 0;
    InternalCallObserver observe = [](const char* name, const void*) {
        s_Registered2D.insert(name);
        ++s_RegistrationCount2D;
    };
    AddInternalCallObserver(observe);
    for (size_t i = 0; i < kPhysics2DBindingClassCount; ++i)
        kPhysics2DBindingClasses[i].registerCalls();
    RemoveInternalCallObserver(observe);
    EXPECT_EQ(111, s_RegistrationCount2D);
    EXPECT_EQ(111u, s_Registered2D.size());
    for (const std::string& name : s_Registered2D)
        EXPECT_TRUE(IsPhysics2DSignature(name)) << name;

    // A call that is missing is raised with its signature on every call until it is entered.
    using ProbeCall = void(System::Object*, float);
    static InternalCallSlot<ProbeCall> probe;
    const char* const kProbeSignature = "RederEngine.SliderJoint2D::set_probe2D(System.Single)";
    for (int32_t attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(std::string("System.MissingMethodException: ") + kProbeSignature,
                  ThrownText([&] { probe.Resolve(kProbeSignature)(nullptr, 1.0f); }));
    static float s_ProbeValue = 0.0f;
    EnterInternalCall<ProbeCall>("RederEngine.SliderJoint2D::set_probe2D", [](System::Object*, float value) { s_ProbeValue = value; });
    EXPECT_EQ("", ThrownText([&] { probe.Resolve(kProbeSignature)(nullptr, 3.0f); }));
    EXPECT_EQ(3.0f, s_ProbeValue);
}

TEST_F(Physics2DBindings, SliderCallsReachTheJoint)
{
    GameObject& box = MakeBox("Box", {0.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
    core::string error;
    SliderJoint2D& native = *static_cast<SliderJoint2D*>(AddComponent(box, TypeOf<SliderJoint2D>(), nullptr, error));
    Ref<RederEngine::SliderJoint2D> slider = static_cast<RederEngine::SliderJoint2D*>(ManagedOf(&native));

    slider->set_autoConfigureAngle(false);
    slider->set_angle(30.0f);
    slider->set_motor(RederEngine::JointMotor2D{2.0f, 50.0f});
    slider->set_limits(RederEngine::JointTranslationLimits2D{5.0f, 2.0f});
    EXPECT_FALSE(native.GetAutoConfigureAngle());
    EXPECT_EQ(30.0f, native.GetAngle());
    EXPECT_TRUE(native.GetUseMotor()) << "setting the motor turns it on";
    EXPECT_TRUE(native.GetUseLimits()) << "setting the limits turns them on";
    EXPECT_EQ(2.0f, slider->get_motor().m_MotorSpeed);
    EXPECT_EQ(50.0f, slider->get_motor().m_MaximumMotorForce);
    EXPECT_EQ(5.0f, slider->get_limits().m_LowerTranslation);
    EXPECT_EQ(5.0f, slider->get_limits().m_UpperTranslation) << "upper is never below lower";
    slider->set_useMotor(false);
    slider->set_useLimits(false);
    EXPECT_FALSE(native.GetUseMotor());
    EXPECT_FALSE(native.GetUseLimits());

    // Driven along x by its motor against the ground anchor, the box moves and the joint says so.
    slider->set_angle(0.0f);
    slider->set_motor(RederEngine::JointMotor2D{3.0f, 10000.0f});
    Step(10);
    EXPECT_NEAR(3.0f, slider->get_jointSpeed(), 0.01f);
    EXPECT_GT(slider->get_jointTranslation(), 0.3f);

    DestroyObjectHighLevel(&native);
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { slider->get_jointSpeed(); }));
}

TEST_F(Physics2DBindings, EveryCallOnADestroyedBodyRaisesAnEmptyNullReference)
{
    GameObject& box = MakeBox("Box", {0.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
    Ref<RederEngine::Rigidbody2D> body = BodyOf(box);
    Ref<RederEngine::BoxCollider2D> collider = BoxOf(box);
    DestroyObjectHighLevel(box.QueryComponent<Rigidbody2D>());
    ASSERT_EQ(body->GetNativePointer(), nullptr);

    const std::function<void()> calls[] = {
        [&] { body->get_velocity(); },
        [&] { body->set_velocity({1.0f, 0.0f}); },
        [&] { body->set_mass(2.0f); },
        [&] { body->AddForce({1.0f, 0.0f}); },
        [&] { body->GetPoint({0.0f, 0.0f}); },
        [&] { body->IsAwake(); },
        [&] { body->IsTouching(collider); },
        [&] { body->IsTouching(nullptr); }, // the receiver is checked before the argument
        [&] { body->SetKinematic(true); },
    };
    for (const auto& call : calls)
        EXPECT_EQ("System.NullReferenceException: ", ThrownText(call));
}

TEST_F(Physics2DBindings, ObjectArgumentsPassedAsPointersAreRequiredAndThoseByIDMayBeNull)
{
    GameObject& box = MakeBox("Box", {0.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
    GameObject& other = MakeBox("Other", {0.0f, 3.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
    Ref<RederEngine::BoxCollider2D> gone = BoxOf(other);
    DestroyObjectHighLevel(other.QueryComponent<BoxCollider2D>());

    const std::string ignored = ThrownText([&] { Physics2D::IgnoreCollision(gone, nullptr); });
    EXPECT_EQ(0u, ignored.rfind("System.ArgumentNullException", 0)) << ignored;
    EXPECT_NE(std::string::npos, ignored.find("collider1")) << ignored;
    const std::string touching = ThrownText([&] { BodyOf(box)->IsTouching(nullptr); });
    EXPECT_EQ(0u, touching.rfind("System.ArgumentNullException", 0)) << touching;
    EXPECT_NE(std::string::npos, touching.find("collider")) << touching;

    core::string error;
    HingeJoint2D& hinge = *static_cast<HingeJoint2D*>(AddComponent(box, TypeOf<HingeJoint2D>(), nullptr, error));
    Ref<RederEngine::HingeJoint2D> joint = static_cast<RederEngine::HingeJoint2D*>(ManagedOf(&hinge));
    GameObject& anchor = MakeBox("Anchor", {3.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyKinematic);
    joint->set_connectedBody(BodyOf(anchor));
    EXPECT_EQ(BodyOf(anchor).Get(), joint->get_connectedBody().Get());
    DestroyObjectHighLevel(anchor.QueryComponent<Rigidbody2D>());
    EXPECT_EQ(nullptr, joint->get_connectedBody().Get()) << "a destroyed connected body reads as none";

    EXPECT_EQ("", ThrownText([&] { joint->set_connectedBody(nullptr); }));
    EXPECT_EQ(0, hinge.GetConnectedBody() != nullptr);
    box.QueryComponent<BoxCollider2D>()->SetMaterial(PPtr<PhysicsMaterial2D>::FromInstanceID(77));
    EXPECT_EQ("", ThrownText([&] { BoxOf(box)->set_sharedMaterial(nullptr); }));
    EXPECT_EQ(0, box.QueryComponent<BoxCollider2D>()->GetMaterial().GetInstanceID());
}

TEST_F(Physics2DBindings, BodyStateReadsBackThroughTheWrappers)
{
    GameObject& box = MakeBox("Box", {0.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyKinematic);
    GameObject& ground = MakeBox("Ground", {0.0f, -3.0f}, {4.0f, 1.0f}, kRigidbodyStatic);
    Ref<RederEngine::Rigidbody2D> body = BodyOf(box);

    EXPECT_TRUE(body->IsKinematic());
    body->SetKinematic(false);
    EXPECT_EQ(RederEngine::RigidbodyType2D::Dynamic, body->get_bodyType()) << "never static";
    body->set_velocity({1.5f, -2.0f});
    EXPECT_EQ(1.5f, body->get_velocity().x);
    EXPECT_EQ(-2.0f, body->get_velocity().y);
    for (Ref<RederEngine::Rigidbody2D> each : {body, BodyOf(ground)})
        EXPECT_NE(each->IsAwake(), each->IsSleeping());
    EXPECT_EQ(body.Get(), BoxOf(box)->get_attachedRigidbody().Get());
}

TEST_F(Physics2DBindings, JointRecordsCrossFieldForField)
{
    GameObject& box = MakeBox("Box", {0.0f, 0.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
    core::string error;
    HingeJoint2D& hinge = *static_cast<HingeJoint2D*>(AddComponent(box, TypeOf<HingeJoint2D>(), nullptr, error));
    Ref<RederEngine::HingeJoint2D> joint = static_cast<RederEngine::HingeJoint2D*>(ManagedOf(&hinge));

    joint->set_motor({30.0f, 500.0f});
    EXPECT_EQ(30.0f, hinge.GetMotor().m_MotorSpeed);
    EXPECT_EQ(500.0f, hinge.GetMotor().m_MaximumMotorForce);
    EXPECT_TRUE(hinge.GetUseMotor()) << "setting a motor turns it on";
    joint->set_limits({-10.0f, 45.0f});
    EXPECT_EQ(-10.0f, joint->get_limits().m_LowerAngle);
    EXPECT_EQ(45.0f, joint->get_limits().m_UpperAngle);
    joint->set_anchor({0.25f, -0.5f});
    EXPECT_EQ(-0.5f, hinge.GetAnchor().y);
    EXPECT_EQ(0.25f, joint->get_anchor().x);
}

TEST_F(Physics2DBindings, SetPathRefusesANegativeIndexBeforeTheEngine)
{
    PolygonCollider2D& polygon = MakeTriangle();
    Ref<RederEngine::PolygonCollider2D> managed = static_cast<RederEngine::PolygonCollider2D*>(ManagedOf(&polygon));

    const std::string thrown = ThrownText([&] { managed->SetPath(-1, managed->get_points()); });
    EXPECT_EQ(0u, thrown.rfind("System.ArgumentOutOfRangeException", 0)) << thrown;
    EXPECT_NE(std::string::npos, thrown.find("-1")) << thrown;
    DestroyObjectHighLevel(&polygon);
    const std::string onDestroyed = ThrownText([&] { managed->SetPath(-1, nullptr); });
    EXPECT_EQ(0u, onDestroyed.rfind("System.ArgumentOutOfRangeException", 0)) << "raised before the engine is asked: " << onDestroyed;
}

TEST_F(Physics2DBindings, ANullPathChangesNothingAndPointsComeBackAsANewArray)
{
    PolygonCollider2D& polygon = MakeTriangle();
    Ref<RederEngine::PolygonCollider2D> managed = static_cast<RederEngine::PolygonCollider2D*>(ManagedOf(&polygon));
    managed->SetPath(0, nullptr);
    ASSERT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ(3u, polygon.GetPath(0).size());
    Ref<System::Array<Vector2>> points = managed->get_points();
    ASSERT_EQ(3, points->get_Length());
    EXPECT_EQ(1.0f, (*points)[1].x);
}

TEST_F(Physics2DBindings, CallerArraysTakeAtMostTheirLengthInQueryOrder)
{
    MakeRow();
    const ManagedScene2D scene = Physics2D::get_defaultPhysicsScene();
    const RederEngine::ContactFilter2D filter = RederEngine::ContactFilter2D::CreateFromLayerMask(-1, -1e9f, 1e9f);
    EXPECT_EQ(0, scene.Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, filter, nullptr));
    EXPECT_EQ(0, scene.Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, filter, System::Array<ManagedHit2D>::New(0)));

    Ref<System::Array<ManagedHit2D>> two = System::Array<ManagedHit2D>::New(2);
    EXPECT_EQ(2, scene.Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, filter, two));
    EXPECT_EQ(RowColliderID(0), (*two)[0].collider);
    EXPECT_EQ(RowColliderID(1), (*two)[1].collider);
    EXPECT_LT((*two)[0].fraction, (*two)[1].fraction);
    Ref<System::Array<ManagedHit2D>> eight = System::Array<ManagedHit2D>::New(8);
    EXPECT_EQ(5, Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, eight, 100.0f, -1));
    EXPECT_TRUE(IsZeroHit2D((*eight)[5]));
}

TEST_F(Physics2DBindings, MissesAnswerZeroRecordsEmptyArraysAndNull)
{
    MakeRow();
    const ManagedHit2D miss = Physics2D::Raycast({0.0f, 0.0f}, {-1.0f, 0.0f});
    EXPECT_TRUE(IsZeroHit2D(miss));
    EXPECT_FALSE(ManagedHit2D::ToBool(miss));
    EXPECT_EQ(nullptr, miss.get_collider().Get());
    EXPECT_EQ(nullptr, miss.get_rigidbody().Get());

    Ref<System::Array<ManagedHit2D>> hits = Physics2D::GetRayIntersectionAll(RederEngine::Ray{{0.0f, 50.0f, -10.0f}, {0.0f, 0.0f, 1.0f}});
    ASSERT_NE(nullptr, hits.Get());
    EXPECT_EQ(0, hits->get_Length());
    Ref<System::Array<RederEngine::Collider2D>> none = Physics2D::OverlapCircleAll({0.0f, 50.0f}, 1.0f);
    ASSERT_NE(nullptr, none.Get());
    EXPECT_EQ(0, none->get_Length());
    EXPECT_EQ(2, Physics2D::OverlapCircleAll({3.0f, 0.0f}, 1.2f)->get_Length());

    // A handle that names no scene answers as a miss.
    ManagedScene2D nowhere{12345};
    EXPECT_TRUE(IsZeroHit2D(nowhere.Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, -1)));
    EXPECT_EQ(nullptr, nowhere.OverlapPoint({2.0f, 0.0f}, -1).Get());
    EXPECT_EQ(0, nowhere.Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 100.0f, RederEngine::ContactFilter2D{}, System::Array<ManagedHit2D>::New(4)));
    EXPECT_EQ(0, Physics2D::OverlapPointAll(nowhere, {2.0f, 0.0f}, RederEngine::ContactFilter2D{})->get_Length());
    EXPECT_NE(nullptr, Physics2D::OverlapPoint({2.0f, 0.0f}).Get()) << "the default scene has the box";
}

TEST_F(Physics2DBindings, AMissingElementClassRaisesCannotUnmarshal)
{
    const std::string expected = "System.ArgumentException: Cannot unmarshal. No scripting class type for element!";
    Ref<System::Array<ManagedHit2D>> results = System::Array<ManagedHit2D>::New(2);
    EXPECT_EQ(expected, ThrownText([&] {
                  ArrayOutView<::RaycastHit2D> view(results.Get(), "RaycastHit2D");
                  view.Finish(nullptr);
              }));
    dynamic_array<::RaycastHit2D> hits(kMemTempAlloc);
    hits.resize_initialized(1);
    EXPECT_EQ(expected, ThrownText([&] { MakeRaycastHit2DArray(hits, nullptr); }));
    dynamic_array<Vector2f> points(kMemTempAlloc);
    EXPECT_EQ(expected, ThrownText([&] { NewManagedVector2Array(points, nullptr); }));
}

TEST_F(Physics2DBindings, ACollisionReportCopiesItsContactsAndFallsBackToTheCollidersTransform)
{
    GameObject& ground = MakeBox("Ground", {0.0f, 0.0f}, {4.0f, 1.0f}, -1);
    GameObject& box = MakeBox("Box", {0.0f, 3.0f}, {1.0f, 1.0f}, kRigidbodyDynamic);
    Ref<Collision2D> collision = New<Collision2D>();
    collision->m_Collider = ground.QueryComponent<BoxCollider2D>()->GetInstanceID();
    collision->m_ContactCount = 3;
    collision->m_LegacyContacts = System::Array<ContactPoint2D>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*collision->m_LegacyContacts)[i].separation = float(i + 1);

    Ref<System::Array<ContactPoint2D>> two = System::Array<ContactPoint2D>::New(2);
    EXPECT_EQ(2, collision->GetContacts(two));
    EXPECT_EQ(2.0f, (*two)[1].separation);
    Ref<System::Array<ContactPoint2D>> five = System::Array<ContactPoint2D>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        (*five)[i].separation = 99.0f;
    EXPECT_EQ(3, collision->GetContacts(five));
    EXPECT_EQ(3.0f, (*five)[2].separation);
    EXPECT_EQ(99.0f, (*five)[3].separation);
    EXPECT_EQ(99.0f, (*five)[4].separation);
    EXPECT_EQ(0u, ThrownText([&] { collision->GetContacts(nullptr); }).rfind("System.NullReferenceException", 0));

    EXPECT_EQ(nullptr, collision->get_rigidbody().Get()) << "the ground has no body";
    EXPECT_EQ(ManagedOf(ground.GetTransform()), collision->get_transform().Get());
    collision->m_Rigidbody = box.QueryComponent<Rigidbody2D>()->GetInstanceID();
    EXPECT_EQ(BodyOf(box).Get(), collision->get_rigidbody().Get());
    EXPECT_EQ(ManagedOf(box.GetTransform()), collision->get_transform().Get());
}
