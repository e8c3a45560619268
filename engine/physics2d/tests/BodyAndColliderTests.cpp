#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/tests/Physics2DFixture.h"
#include "engine/physics2d/tests/StoredData2D.h"

namespace
{
// Rigidbody2D as version 3 stored it, with its kinematic flag.
struct RigidbodyVersion3
{
    bool m_IsKinematic = true;
    float m_Mass = 2.0f;
    static const char* GetTypeString() { return "Rigidbody2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    }
};

struct BoxVersion1
{
    Vector2f m_Center{1.0f, 2.0f};
    Vector2f m_Size{3.0f, 4.0f};
    static const char* GetTypeString() { return "BoxCollider2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Size, "m_Size");
    }
};

const p2PolygonShape& FirstPolygon(BoxCollider2D& box)
{
    return *static_cast<const p2PolygonShape*>(box.GetShapes()[0]->shape);
}
} // namespace

TEST_F(Physics2DTest, MassIsClampedAndRefusedWithAutoMass)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(2.0f, 2.0f), kRigidbodyDynamic);
    Rigidbody2D& body = BodyOf(box);
    body.SetMass(0.0f);
    EXPECT_FLOAT_EQ(body.GetMass(), 0.0001f);
    EXPECT_FLOAT_EQ(body.GetBody()->mass, 0.0001f);

    // Density counts only on a dynamic body with automatic mass.
    BoxOf(box).SetDensity(2.0f);
    BoxOf(box).SetOffset(Vector2f(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(BoxOf(box).GetShapes()[0]->density, 1.0f);
    BoxOf(box).SetDensity(3.0f);
    BoxOf(box).SetOffset(Vector2f(0.0f, 0.0f));
    // Turning auto mass on rebuilds the shapes with the collider's density, off again with 1.
    body.SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(BoxOf(box).GetShapes()[0]->density, 3.0f);
    EXPECT_FLOAT_EQ(body.GetMass(), 12.0f); // the 2 x 2 box at density 3
    body.SetUseAutoMass(false);
    EXPECT_FLOAT_EQ(BoxOf(box).GetShapes()[0]->density, 1.0f);
    BoxOf(box).SetDensity(1.0f);
    body.SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(body.GetMass(), 4.0f); // the 2 x 2 box at density 1
    LogCapture log;
    body.SetMass(5.0f);
    EXPECT_TRUE(log.HasMessage("Mass cannot be set on the rigid-body when it is using auto-mass."));
    EXPECT_FLOAT_EQ(body.GetMass(), 4.0f);
    BoxOf(box).SetDensity(2.0f);
    BoxOf(box).SetOffset(Vector2f(0.25f, 0.0f));
    EXPECT_FLOAT_EQ(body.GetMass(), 8.0f);

    // A gravity scale change within 1e-6 leaves the solver's value.
    body.SetGravityScale(0.0f);
    body.SetGravityScale(0.0000005f);
    EXPECT_EQ(body.GetBody()->gravityScale, 0.0f);
    EXPECT_EQ(body.GetGravityScale(), 0.0000005f);
}

TEST_F(Physics2DTest, ConstraintsOnAStaticBodyWarnAndWaitForTheBodyToMove)
{
    GameObject& box = MakeBox("Box", Vector2f(2.0f, 5.0f), Vector2f(1.0f, 1.0f), kRigidbodyStatic);
    Rigidbody2D& body = BodyOf(box);
    LogCapture log;
    body.SetConstraints(kFreezePositionX);
    EXPECT_TRUE(log.HasMessage("Cannot use 'constraints' on a static body."));
    EXPECT_EQ(body.GetConstraints(), kFreezePositionX);
    EXPECT_EQ(body.GetConstraintJoint(0), nullptr);

    body.SetBodyType(kRigidbodyDynamic, false);
    ASSERT_NE(body.GetConstraintJoint(0), nullptr);
    body.GetBody()->linearVelocity = p2Vector2{3.0f, 0.0f};
    Step(10);
    EXPECT_NEAR(body.GetBody()->transform.p.x, 2.0f, 0.01f);
    EXPECT_LT(body.GetBody()->transform.p.y, 5.0f);
}

TEST_F(Physics2DTest, BodyTypesMapToTheSolversNumbering)
{
    const std::pair<int32_t, int32_t> cases[] = {{kRigidbodyDynamic, kP2DynamicBody}, {kRigidbodyKinematic, kP2KinematicBody},
                                                 {kRigidbodyStatic, kP2StaticBody}, {3, kP2StaticBody}};
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    for (const auto& [component, solver] : cases)
    {
        BodyOf(box).SetBodyType(component, false);
        EXPECT_EQ(BodyOf(box).GetBody()->type, solver) << component;
    }
}

TEST_F(Physics2DTest, OldDataUpgradesTheKinematicFlagAndTheBoxCentre)
{
    GameObject& box = MakeObject("Box", {"Transform"});
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponentUnchecked(box, TypeOf<Rigidbody2D>()));
    body.ResetToDefaults();
    RigidbodyVersion3 storedBody;
    ReadOlderLayout(body, storedBody);
    EXPECT_EQ(body.GetBodyType(), kRigidbodyKinematic);
    EXPECT_FLOAT_EQ(body.GetMass(), 2.0f);

    BoxCollider2D& collider = *static_cast<BoxCollider2D*>(AddComponentUnchecked(box, TypeOf<BoxCollider2D>()));
    collider.ResetToDefaults();
    BoxVersion1 storedBox;
    ReadOlderLayout(collider, storedBox);
    EXPECT_EQ(collider.GetOffset(), Vector2f(1.0f, 2.0f));
    EXPECT_EQ(collider.GetSize(), Vector2f(3.0f, 4.0f));
    storedBox.m_Center = Vector2f(NAN, 0.0f);
    ReadOlderLayout(collider, storedBox);
    EXPECT_EQ(collider.GetOffset(), Vector2f(0.0f, 0.0f));
}

TEST_F(Physics2DTest, ComponentsSurviveOurOwnWriterAndReader)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyKinematic);
    BodyOf(box).SetInterpolation(kInterpolateExtrapolate);
    BodyOf(box).SetConstraints(kFreezeRotation | kFreezePositionY);
    BoxOf(box).SetSize(Vector2f(2.5f, 0.5f));
    BoxOf(box).SetOffset(Vector2f(0.25f, -1.0f));
    BoxOf(box).SetEdgeRadius(0.125f);

    GameObject& other = MakeObject("Other", {"Transform"});
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponentUnchecked(other, TypeOf<Rigidbody2D>()));
    ReadStoredObject(body, WriteStoredObject(BodyOf(box)));
    EXPECT_EQ(body.GetBodyType(), kRigidbodyKinematic);
    EXPECT_EQ(body.GetInterpolationMode(), kInterpolateExtrapolate);
    EXPECT_EQ(body.GetConstraints(), kFreezeRotation | kFreezePositionY);
    BoxCollider2D& collider = *static_cast<BoxCollider2D*>(AddComponentUnchecked(other, TypeOf<BoxCollider2D>()));
    ReadStoredObject(collider, WriteStoredObject(BoxOf(box)));
    EXPECT_EQ(collider.GetSize(), Vector2f(2.5f, 0.5f));
    EXPECT_EQ(collider.GetOffset(), Vector2f(0.25f, -1.0f));
    EXPECT_FLOAT_EQ(collider.GetEdgeRadius(), 0.125f);
    // The records named the box's game object as their owner: hand the copies back to theirs.
    body.SetGameObjectInternal(&other);
    collider.SetGameObjectInternal(&other);
}

TEST_F(Physics2DTest, AColliderAttachesToTheNearestBodyThatExists)
{
    GameObject& parent = MakeBox("Parent", Vector2f(1.0f, 1.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& child = MakeObject("Child", {"Transform"});
    child.GetTransform()->SetParent(parent.GetTransform());
    child.GetTransform()->SetPosition(Vector3f(3.0f, 1.0f, 0.0f));
    // A Rigidbody2D without a body at the moment (as while a scene loads): the parent's is taken.
    core::string error;
    AddComponent(child, TypeOf<Rigidbody2D>(), nullptr, error)->Deactivate(kDeactivateNormal);
    ASSERT_EQ(BodyOf(child).GetBody(), nullptr);
    BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(child, TypeOf<BoxCollider2D>(), nullptr, error));
    ASSERT_EQ(box.GetShapes().size(), 1u);
    EXPECT_EQ(box.GetShapeBody(), BodyOf(parent).GetBody());
    EXPECT_EQ(box.GetAttachedRigidbody(false), &BodyOf(parent));
    EXPECT_NEAR(FirstPolygon(box).centroid.x, 2.0f, 1e-5f);

    // Neither: the ground body with the full world matrix.
    GameObject& loose = MakeObject("Loose", {"Transform"});
    loose.GetTransform()->SetPosition(Vector3f(-4.0f, 2.0f, 0.0f));
    BoxCollider2D& grounded = *static_cast<BoxCollider2D*>(AddComponent(loose, TypeOf<BoxCollider2D>(), nullptr, error));
    EXPECT_EQ(grounded.GetShapeBody(), Scene().GetGroundBody());
    EXPECT_NEAR(FirstPolygon(grounded).centroid.x, -4.0f, 1e-5f);
    EXPECT_NEAR(FirstPolygon(grounded).centroid.y, 2.0f, 1e-5f);
    EXPECT_EQ(grounded.GetAttachedRigidbody(true), nullptr);
}

TEST_F(Physics2DTest, AHalfTurnAboutYMirrorsTheShapesInX)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BoxOf(box).SetOffset(Vector2f(1.0f, 0.5f));
    EXPECT_NEAR(FirstPolygon(BoxOf(box)).centroid.x, 1.0f, 1e-5f);
    box.GetTransform()->SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_NEAR(FirstPolygon(BoxOf(box)).centroid.x, -1.0f, 1e-5f);
    EXPECT_NEAR(FirstPolygon(BoxOf(box)).centroid.y, 0.5f, 1e-5f);
    EXPECT_NEAR(BodyOf(box).GetBody()->GetAngle(), 0.0f, 1e-6f);
}

TEST_F(Physics2DTest, MaterialsResolveFromColliderBodyAndSettings)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    const p2ShapeAttachment* shape = BoxOf(box).GetShapes()[0];
    EXPECT_FLOAT_EQ(shape->friction, 0.4f);
    EXPECT_FLOAT_EQ(shape->restitution, 0.0f);

    PhysicsMaterial2D& bodyMaterial = *NewObject<PhysicsMaterial2D>();
    bodyMaterial.SetFriction(0.7f);
    bodyMaterial.SetBounciness(0.25f);
    BodyOf(box).SetMaterial(&bodyMaterial);
    EXPECT_FLOAT_EQ(BoxOf(box).GetShapes()[0]->friction, 0.7f);
    PhysicsMaterial2D& own = *NewObject<PhysicsMaterial2D>();
    own.SetFriction(0.1f);
    BoxOf(box).SetMaterial(&own);
    EXPECT_FLOAT_EQ(BoxOf(box).GetShapes()[0]->friction, 0.1f);
    // Later edits reach the shapes only when they are made or the material is set again.
    own.SetFriction(0.9f);
    EXPECT_FLOAT_EQ(BoxOf(box).GetShapes()[0]->friction, 0.1f);
}

TEST_F(Physics2DTest, BoxSizeAndEdgeRadiusShapeThePolygon)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BoxCollider2D& collider = BoxOf(box);
    collider.SetSize(Vector2f(0.0f, 2.0f));
    EXPECT_EQ(collider.GetSize(), Vector2f(0.0001f, 2.0f));

    collider.SetSize(Vector2f(1.0f, 1.0f));
    const p2ShapeAttachment* before = collider.GetShapes()[0];
    collider.SetSize(Vector2f(1.000001f, 1.0f));
    collider.SetOffset(Vector2f(0.000001f, 0.0f));
    EXPECT_EQ(collider.GetShapes()[0], before);
    EXPECT_EQ(collider.GetSize(), Vector2f(1.0f, 1.0f));
    EXPECT_EQ(collider.GetOffset(), Vector2f(0.0f, 0.0f));

    collider.SetEdgeRadius(0.5f);
    EXPECT_FLOAT_EQ(FirstPolygon(collider).radius, 0.51f);
    Settings().SetDefaultContactOffset(0.1f);
    EXPECT_FLOAT_EQ(FirstPolygon(collider).radius, 0.51f);
    collider.SetSize(Vector2f(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(FirstPolygon(collider).radius, 0.6f);
}

TEST_F(Physics2DTest, ABoxScaledToNothingHasNoShapeAndStatusOne)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), -1);
    box.GetTransform()->SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    Manager().SyncTransforms();
    EXPECT_TRUE(BoxOf(box).GetShapes().empty());
    EXPECT_EQ(BoxOf(box).GetShapeStatus(), 1u);
}

TEST_F(Physics2DTest, ConsistencyRepairsLoadedColliderValues)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), -1);
    BoxCollider2D& collider = BoxOf(box);
    Vector2f& offset = const_cast<Vector2f&>(collider.GetOffset());
    offset = Vector2f(NAN, 0.0f);
    collider.SetDensity(-3.0f);
    collider.CheckConsistency();
    EXPECT_EQ(collider.GetOffset(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(collider.GetDensity(), 0.0f);
}
