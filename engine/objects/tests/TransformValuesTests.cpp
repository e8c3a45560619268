#include <cmath>
#include <vector>
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
constexpr float kHalfSqrt2 = 0.7071068f;

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

// The same rotation whatever the sign of the quaternion.
void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float epsilon = 1e-5f)
{
    float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i] * sign, expected[i], epsilon);
}

class TransformValuesTest : public TransformTest
{
protected:
    // parent at (10, 0, 0) turned 90 degrees about y with the given scale; child at (1, 2, 3).
    void MakeParentAndChild(const Vector3f& parentScale)
    {
        parent = &TransformOf(NewTestGameObject("parent"));
        parent->SetLocalPosition(Vector3f(10, 0, 0));
        parent->SetLocalRotation(EulerToQuaternion(Vector3f(0, kHalfPI, 0)));
        parent->SetLocalScale(parentScale);
        child = &TransformOf(NewChildGameObject("child", parent->GetGameObject()));
        child->SetLocalPosition(Vector3f(1, 2, 3));
        child->SetLocalRotation(EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f)));
    }

    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformValuesTest, ARootsWorldValuesAreItsLocalOnes)
{
    Transform& root = TransformOf(NewTestGameObject("root"));
    Quaternionf rotation = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f));
    root.SetLocalPosition(Vector3f(1, 2, 3));
    root.SetLocalRotation(rotation);
    root.SetLocalScale(Vector3f(2, 0, 4));
    EXPECT_EQ(root.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(root.GetRotation(), root.GetLocalRotation());
    ExpectNear(root.GetLossyScale(), Vector3f(2, 0, 4));

    root.SetLocalRotation(Quaternionf::identity());
    Matrix4x4f worldToLocal = root.GetWorldToLocalMatrix();
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(worldToLocal.Get(1, column), 0.0f); // the zero axis, not infinities
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(std::isfinite(worldToLocal.Get(row, column)));
    }
    EXPECT_NEAR(worldToLocal.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(worldToLocal.Get(2, 2), 0.25f, 1e-6f);
}

TEST_F(TransformValuesTest, AMirroringParentFlipsTheChildsRotation)
{
    Transform& mirror = TransformOf(NewTestGameObject("mirror"));
    mirror.SetLocalScale(Vector3f(-1, 1, 1));
    Transform& child = TransformOf(NewChildGameObject("child", mirror.GetGameObject()));
    child.SetLocalRotation(Quaternionf(0, kHalfSqrt2, 0, kHalfSqrt2));
    Quaternionf world = child.GetRotation();
    EXPECT_FLOAT_EQ(world.x, 0.0f);
    EXPECT_FLOAT_EQ(world.y, -kHalfSqrt2);
    EXPECT_FLOAT_EQ(world.z, 0.0f);
    EXPECT_FLOAT_EQ(world.w, kHalfSqrt2);
}

TEST_F(TransformValuesTest, DirectionsKeepTheirLengthUnderScale)
{
    Transform& parent = TransformOf(NewTestGameObject("parent"));
    parent.SetLocalScale(Vector3f(-2, 3, 1));
    Transform& child = TransformOf(NewChildGameObject("child", parent.GetGameObject()));
    EXPECT_EQ(child.TransformDirection(Vector3f(1, 0, 0)), Vector3f(-1, 0, 0));
    EXPECT_EQ(child.InverseTransformDirection(Vector3f(-1, 0, 0)), Vector3f(1, 0, 0));
    EXPECT_EQ(child.TransformDirection(Vector3f(0, 1, 0)), Vector3f(0, 1, 0));
}

TEST_F(TransformValuesTest, LossyScaleFollowsTheParentsAxes)
{
    Transform& parent = TransformOf(NewTestGameObject("parent"));
    parent.SetLocalScale(Vector3f(3, 1, 1));
    Transform& child = TransformOf(NewChildGameObject("child", parent.GetGameObject()));
    child.SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, kHalfPI)));
    child.SetLocalScale(Vector3f(2, 1, 1));
    ExpectNear(child.GetLossyScale(), Vector3f(2, 3, 1));
}

TEST_F(TransformValuesTest, RotationWritesAreNormalised)
{
    Transform& transform = TransformOf(NewTestGameObject("turning"));
    ScopedChangeSystem rotations("rotations", kTransformChangeRotation);
    rotations.Interest(transform);

    transform.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
    EXPECT_TRUE(rotations.Gather().empty()); // it was identity already

    transform.SetLocalRotation(Quaternionf(0, 3, 0, 4));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    transform.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(rotations.Gather(), std::vector<Transform*>{&transform});
}

TEST_F(TransformValuesTest, LocalWritesMarkTheirKinds)
{
    GameObject& root = NewTestGameObject("root");
    Transform& parent = TransformOf(root);
    Transform& child = TransformOf(NewChildGameObject("child", root));
    ScopedChangeSystem positions("positions", kTransformChangePosition);
    ScopedChangeSystem locals("locals", kTransformChangeLocal);
    ScopedChangeSystem scales("scales", kTransformChangeScale);
    for (Transform* t : {&parent, &child})
    {
        positions.Interest(*t);
        locals.Interest(*t);
        scales.Interest(*t);
    }
    positions.Gather();
    locals.Gather();
    scales.Gather();

    parent.SetLocalPosition(parent.GetLocalPosition());
    EXPECT_EQ(GetTransformChangeDispatch().GetQueueLength(), 0u);
    EXPECT_TRUE(positions.Gather().empty());

    parent.SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_EQ(positions.Gather(), (std::vector<Transform*>{&parent, &child}));
    EXPECT_EQ(locals.Gather(), std::vector<Transform*>{&parent});
    EXPECT_TRUE(scales.Gather().empty());

    parent.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(scales.Gather(), (std::vector<Transform*>{&parent, &child}));
    EXPECT_EQ(positions.Gather(), std::vector<Transform*>{&child}); // a parent's scale moves its children

    float nan = std::nanf("");
    parent.SetLocalPosition(Vector3f(nan, 0, 0));
    parent.SetLocalPosition(Vector3f(nan, 0, 0));
    EXPECT_EQ(locals.Gather(), std::vector<Transform*>{&parent}); // a NaN always counts as a change
}

TEST_F(TransformValuesTest, WorldWritesRoundTrip)
{
    MakeParentAndChild(Vector3f(2, 0.5f, 3));
    child->SetPosition(Vector3f(4, 5, 6));
    ExpectNear(child->GetPosition(), Vector3f(4, 5, 6), 1e-4f);
    Quaternionf rotation = EulerToQuaternion(Vector3f(0.5f, -0.4f, 0.2f));
    child->SetRotation(rotation);
    ExpectSameRotation(child->GetRotation(), rotation);

    Vector3f point(0.25f, -1.5f, 2);
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(point)), point, 1e-4f);
    ExpectNear(child->GetLocalToWorldMatrix().MultiplyPoint3(point), child->TransformPoint(point), 1e-4f);
    ExpectNear(child->GetWorldToLocalMatrix().MultiplyPoint3(child->TransformPoint(point)), point, 1e-4f);
    Vector3f direction = Normalize(Vector3f(1, 2, 3));
    ExpectNear(child->InverseTransformDirection(child->TransformDirection(direction)), direction);

    child->SetPositionAndRotation(Vector3f(-1, 0, 2), Quaternionf::identity());
    ExpectNear(child->GetPosition(), Vector3f(-1, 0, 2), 1e-4f);
    ExpectSameRotation(child->GetRotation(), Quaternionf::identity());
    Matrix4x4f noScale = child->GetLocalToWorldMatrixNoScale();
    ExpectNear(noScale.GetPosition(), Vector3f(-1, 0, 2), 1e-4f);
    ExpectNear(child->GetWorldToLocalMatrixNoScale().MultiplyPoint3(Vector3f(-1, 0, 2)), Vector3f::zero, 1e-4f);
}

TEST_F(TransformValuesTest, AZeroParentScaleZeroesThatLocalAxis)
{
    Transform& parent = TransformOf(NewTestGameObject("flat"));
    parent.SetLocalPosition(Vector3f(5, 0, 0));
    parent.SetLocalScale(Vector3f(0, 1, 1));
    Transform& child = TransformOf(NewChildGameObject("child", parent.GetGameObject()));
    child.SetPosition(Vector3f(7, 2, 3));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(0, 2, 3));
}

TEST_F(TransformValuesTest, RotatingAroundAWorldAxis)
{
    MakeParentAndChild(Vector3f(1, 1, 1));
    ScopedChangeSystem rotations("rotations", kTransformChangeRotation);
    rotations.Interest(*child);
    rotations.Gather();
    Quaternionf local = child->GetLocalRotation();

    child->RotateAroundInternal(Vector3f::zero, 1.0f);
    child->RotateAroundInternal(Vector3f::yAxis, 0.0f);
    EXPECT_EQ(child->GetLocalRotation(), local);
    EXPECT_TRUE(rotations.Gather().empty());

    Quaternionf before = child->GetRotation();
    Vector3f position = child->GetPosition();
    child->RotateAroundInternal(Vector3f(0, 2, 0), kHalfPI);
    ExpectSameRotation(child->GetRotation(), EulerToQuaternion(Vector3f(0, kHalfPI, 0)) * before);
    ExpectNear(child->GetPosition(), position);
    EXPECT_EQ(rotations.Gather(), std::vector<Transform*>{child});
}
} // namespace
