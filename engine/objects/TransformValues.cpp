#include "engine/objects/TransformValues.h"
#include <cmath>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"

namespace
{
float SignOf(float value)
{
    return (FloatBits(value) & 0x80000000u) != 0 ? -1.0f : 1.0f;
}

// An exact reciprocal: a refined estimate can miss by an ulp, which would move children of
// unscaled parents.
float ScaleInverseOf(float value)
{
    if (std::fabs(value) < 1e-9f)
        return 0.0f;
    return 1.0f / value;
}

Vector3f RotateInverse(const Quaternionf& rotation, const Vector3f& v)
{
    return RotateVectorByQuat(Conjugate(rotation), v);
}

// Components whose scale component is strictly negative change sign.
Vector3f FlipByNegativeScale(const Vector3f& scale, Vector3f v)
{
    if (scale.x < 0.0f)
        v.x = -v.x;
    if (scale.y < 0.0f)
        v.y = -v.y;
    if (scale.z < 0.0f)
        v.z = -v.z;
    return v;
}

// [diag(inv(s)) R(q)^T | -diag(inv(s)) R(q)^T p], the inverse of one level.
Matrix4x4f InverseTRS(const TransformTRS& entry)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(entry.rotation, rotation);
    Vector3f inverseScale = InverseScale(entry.scale);
    Matrix4x4f m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.Get(row, column) = inverseScale[row] * rotation.Get(column, row);
    Vector3f translation = m.MultiplyVector3(entry.position);
    m.SetPosition(-translation);
    return m;
}

Matrix4x4f LocalTRS(const TransformTRS& entry)
{
    Matrix4x4f m;
    m.SetTRS(entry.position, entry.rotation, entry.scale);
    return m;
}

// The entry and its ancestors, walked from the root down.
class AncestorChain
{
public:
    AncestorChain(const TransformHierarchy& hierarchy, int32_t index) : m_Count(0), m_Entries(m_OnStack)
    {
        for (int32_t i = index; i != -1; i = hierarchy.m_ParentIndices[i])
            ++m_Count;
        if (m_Count > kStackEntries)
        {
            m_OnHeap.resize_uninitialized(m_Count);
            m_Entries = m_OnHeap.data();
        }
        uint32_t at = m_Count;
        for (int32_t i = index; i != -1; i = hierarchy.m_ParentIndices[i])
            m_Entries[--at] = i;
    }
    AncestorChain(const AncestorChain&) = delete;
    AncestorChain& operator=(const AncestorChain&) = delete;

    const int32_t* begin() const { return m_Entries; }
    const int32_t* end() const { return m_Entries + m_Count; }

private:
    static constexpr uint32_t kStackEntries = 64;
    uint32_t m_Count;
    int32_t* m_Entries;
    int32_t m_OnStack[kStackEntries];
    dynamic_array<int32_t> m_OnHeap{kMemTempAlloc};
};
} // namespace

Quaternionf FlipRotationForNegativeScale(const Vector3f& scale, const Quaternionf& rotation)
{
    float sx = SignOf(scale.x);
    float sy = SignOf(scale.y);
    float sz = SignOf(scale.z);
    return Quaternionf(rotation.x * (sy * sz), rotation.y * (sx * sz), rotation.z * (sx * sy), rotation.w);
}

Quaternionf NormalizeRotationForStorage(const Quaternionf& rotation)
{
    float n = SqrMagnitude(rotation);
    if (!(n > 1e-30f))
        return Quaternionf::identity();
    return rotation / std::sqrt(n);
}

Vector3f InverseScale(const Vector3f& scale)
{
    return Vector3f(ScaleInverseOf(scale.x), ScaleInverseOf(scale.y), ScaleInverseOf(scale.z));
}

Vector3f CalculateWorldPosition(const TransformHierarchy& hierarchy, uint32_t index)
{
    Vector3f position = hierarchy.m_LocalTransforms[index].position;
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        position = level.position + RotateVectorByQuat(level.rotation, Scale(level.scale, position));
    }
    return position;
}

Quaternionf CalculateWorldRotation(const TransformHierarchy& hierarchy, uint32_t index)
{
    Quaternionf rotation = hierarchy.m_LocalTransforms[index].rotation;
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        rotation = level.rotation * FlipRotationForNegativeScale(level.scale, rotation);
    }
    return rotation;
}

void CalculateWorldPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t index, Vector3f& position, Quaternionf& rotation)
{
    position = hierarchy.m_LocalTransforms[index].position;
    rotation = hierarchy.m_LocalTransforms[index].rotation;
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        position = level.position + RotateVectorByQuat(level.rotation, Scale(level.scale, position));
        rotation = level.rotation * FlipRotationForNegativeScale(level.scale, rotation);
    }
}

Matrix4x4f CalculateLocalToWorldMatrix(const TransformHierarchy& hierarchy, uint32_t index)
{
    Matrix4x4f m = LocalTRS(hierarchy.m_LocalTransforms[index]);
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
        MultiplyMatrices3x4(LocalTRS(hierarchy.m_LocalTransforms[a]), m, m);
    return m;
}

Matrix4x4f CalculateWorldToLocalMatrix(const TransformHierarchy& hierarchy, uint32_t index)
{
    Matrix4x4f m = InverseTRS(hierarchy.m_LocalTransforms[index]);
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
        MultiplyMatrices3x4(m, InverseTRS(hierarchy.m_LocalTransforms[a]), m);
    return m;
}

Matrix3x3f CalculateWorldRotationAndScale(const TransformHierarchy& hierarchy, uint32_t index)
{
    Matrix3x3f world(CalculateLocalToWorldMatrix(hierarchy, index));
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(CalculateWorldRotation(hierarchy, index), inverseRotation);
    inverseRotation.Transpose();
    return inverseRotation * world;
}

Vector3f TransformPointFromEntry(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& point)
{
    Vector3f v = point;
    for (int32_t a = int32_t(index); a != -1; a = hierarchy.m_ParentIndices[a])
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        v = level.position + RotateVectorByQuat(level.rotation, Scale(level.scale, v));
    }
    return v;
}

Vector3f TransformDirectionFromEntry(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& direction)
{
    Vector3f d = RotateVectorByQuat(hierarchy.m_LocalTransforms[index].rotation, direction);
    for (int32_t a = hierarchy.m_ParentIndices[index]; a != -1; a = hierarchy.m_ParentIndices[a])
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        d = RotateVectorByQuat(level.rotation, FlipByNegativeScale(level.scale, d));
    }
    return d;
}

Vector3f InverseTransformPointUpHierarchy(const TransformHierarchy& hierarchy, int32_t index, const Vector3f& point)
{
    Vector3f v = point;
    for (int32_t a : AncestorChain(hierarchy, index))
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        v = Scale(InverseScale(level.scale), RotateInverse(level.rotation, v - level.position));
    }
    return v;
}

Vector3f InverseTransformDirectionToEntry(const TransformHierarchy& hierarchy, int32_t index, const Vector3f& direction)
{
    if (index == -1)
        return direction;
    Vector3f d = direction;
    for (int32_t a : AncestorChain(hierarchy, hierarchy.m_ParentIndices[index]))
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        d = FlipByNegativeScale(level.scale, RotateInverse(level.rotation, d));
    }
    return RotateInverse(hierarchy.m_LocalTransforms[index].rotation, d);
}

Quaternionf InverseTransformRotationUpHierarchy(const TransformHierarchy& hierarchy, int32_t index, const Quaternionf& rotation)
{
    Quaternionf q = rotation;
    for (int32_t a : AncestorChain(hierarchy, index))
    {
        const TransformTRS& level = hierarchy.m_LocalTransforms[a];
        q = FlipRotationForNegativeScale(level.scale, Conjugate(level.rotation) * q);
    }
    return q;
}

bool SetWorldPose(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, const Quaternionf& rotation,
                  const Matrix3x3f& rotationAndScale)
{
    int32_t parent = hierarchy.m_ParentIndices[index];
    Vector3f localPosition = InverseTransformPointUpHierarchy(hierarchy, parent, position);
    Quaternionf localRotation = NormalizeRotationForStorage(InverseTransformRotationUpHierarchy(hierarchy, parent, rotation));

    // The local rotation-and-scale: the parents' rotation-and-scale taken out, root first.
    Matrix3x3f local = rotationAndScale;
    for (int32_t a : AncestorChain(hierarchy, parent))
    {
        Matrix4x4f inverse = InverseTRS(hierarchy.m_LocalTransforms[a]);
        local = Matrix3x3f(inverse) * local;
    }
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(localRotation, inverseRotation);
    inverseRotation.Transpose();
    local = inverseRotation * local;
    Vector3f localScale(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));

    TransformTRS& entry = hierarchy.m_LocalTransforms[index];
    bool positionChanged = entry.position != localPosition;
    bool rotationChanged = entry.rotation != localRotation;
    bool scaleChanged = entry.scale != localScale;
    entry.position = localPosition;
    entry.rotation = localRotation;
    entry.scale = localScale;
    uint64_t self = 0;
    uint64_t subtree = 0;
    if (positionChanged)
    {
        self |= hierarchy.m_PositionSystems;
        subtree |= hierarchy.m_PositionSystems;
    }
    if (rotationChanged)
    {
        self |= hierarchy.m_RotationSystems;
        subtree |= hierarchy.m_PositionSystems | hierarchy.m_RotationSystems;
    }
    if (scaleChanged)
    {
        hierarchy.UpdateTransformType(index);
        self |= hierarchy.m_ScaleSystems;
        subtree |= hierarchy.m_PositionSystems | hierarchy.m_RotationSystems | hierarchy.m_ScaleSystems;
    }
    bool changed = positionChanged || rotationChanged || scaleChanged;
    if (changed)
        hierarchy.MarkChanges(index, self | hierarchy.m_LocalChangeSystems, subtree);
    return changed;
}

// Transform's value operations.

void Transform::MarkChanged(uint64_t selfMask, uint64_t subtreeMask, bool queue)
{
    m_Hierarchy->MarkChanges(m_HierarchyIndex, selfMask, subtreeMask);
    if (queue)
        GetTransformChangeDispatch().OfferHierarchy(*m_Hierarchy);
}

bool Transform::StoreLocalPosition(const Vector3f& position)
{
    TransformTRS& entry = m_Hierarchy->m_LocalTransforms[m_HierarchyIndex];
    bool changed = entry.position != position; // a NaN always counts as a change
    entry.position = position;
    entry.positionW = 0.0f;
    return changed;
}

bool Transform::StoreLocalRotation(const Quaternionf& rotation)
{
    TransformTRS& entry = m_Hierarchy->m_LocalTransforms[m_HierarchyIndex];
    Quaternionf normalized = NormalizeRotationForStorage(rotation);
    bool changed = entry.rotation != normalized;
    entry.rotation = normalized;
    return changed;
}

bool Transform::StoreLocalScale(const Vector3f& scale)
{
    TransformTRS& entry = m_Hierarchy->m_LocalTransforms[m_HierarchyIndex];
    bool changed = entry.scale != scale;
    entry.scale = scale;
    entry.scaleW = 0.0f;
    m_Hierarchy->UpdateTransformType(m_HierarchyIndex);
    return changed;
}

Vector3f Transform::GetLocalPosition()
{
    TransformAccess access = GetTransformAccess();
    return access.hierarchy->m_LocalTransforms[access.index].position;
}

Quaternionf Transform::GetLocalRotation()
{
    TransformAccess access = GetTransformAccess();
    return access.hierarchy->m_LocalTransforms[access.index].rotation;
}

Vector3f Transform::GetLocalScale()
{
    TransformAccess access = GetTransformAccess();
    return access.hierarchy->m_LocalTransforms[access.index].scale;
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    GetTransformAccess();
    if (StoreLocalPosition(position))
        MarkChanged(m_Hierarchy->m_PositionSystems | m_Hierarchy->m_LocalChangeSystems, m_Hierarchy->m_PositionSystems, true);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    GetTransformAccess();
    if (StoreLocalRotation(rotation))
        MarkChanged(m_Hierarchy->m_RotationSystems | m_Hierarchy->m_LocalChangeSystems,
                    m_Hierarchy->m_PositionSystems | m_Hierarchy->m_RotationSystems, true);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    GetTransformAccess();
    const TransformHierarchy& h = *m_Hierarchy;
    if (StoreLocalScale(scale))
        MarkChanged(h.m_ScaleSystems | h.m_LocalChangeSystems, h.m_PositionSystems | h.m_RotationSystems | h.m_ScaleSystems, true);
}

void Transform::SetLocalPositionExtra(const Vector3f& position, uint64_t extraSystems)
{
    GetTransformAccess();
    const TransformHierarchy& h = *m_Hierarchy;
    if (StoreLocalPosition(position))
        MarkChanged(h.m_PositionSystems | h.m_LocalChangeSystems | extraSystems, h.m_PositionSystems | extraSystems, false);
}

void Transform::SetLocalRotationExtra(const Quaternionf& rotation, uint64_t extraSystems)
{
    GetTransformAccess();
    const TransformHierarchy& h = *m_Hierarchy;
    if (StoreLocalRotation(rotation))
        MarkChanged(h.m_RotationSystems | h.m_LocalChangeSystems | extraSystems, h.m_PositionSystems | h.m_RotationSystems | extraSystems, false);
}

void Transform::SetLocalScaleExtra(const Vector3f& scale, uint64_t extraSystems)
{
    GetTransformAccess();
    const TransformHierarchy& h = *m_Hierarchy;
    if (StoreLocalScale(scale))
        MarkChanged(h.m_ScaleSystems | h.m_LocalChangeSystems | extraSystems,
                    h.m_PositionSystems | h.m_RotationSystems | h.m_ScaleSystems | extraSystems, false);
}

void Transform::SetLocalPositionSparing(const Vector3f& position, uint64_t sparedSystems)
{
    GetTransformAccess();
    const TransformHierarchy& h = *m_Hierarchy;
    if (StoreLocalPosition(position))
        MarkChanged((h.m_PositionSystems | h.m_LocalChangeSystems) & ~sparedSystems, h.m_PositionSystems & ~sparedSystems, false);
}

Vector3f Transform::GetPosition()
{
    TransformAccess access = GetTransformAccess();
    return CalculateWorldPosition(*access.hierarchy, access.index);
}

Quaternionf Transform::GetRotation()
{
    TransformAccess access = GetTransformAccess();
    return CalculateWorldRotation(*access.hierarchy, access.index);
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    TransformAccess access = GetTransformAccess();
    CalculateWorldPositionAndRotation(*access.hierarchy, access.index, position, rotation);
}

Matrix3x3f Transform::GetWorldRotationAndScale()
{
    TransformAccess access = GetTransformAccess();
    return CalculateWorldRotationAndScale(*access.hierarchy, access.index);
}

Vector3f Transform::GetLossyScale()
{
    Matrix3x3f m = GetWorldRotationAndScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    TransformAccess access = GetTransformAccess();
    return CalculateLocalToWorldMatrix(*access.hierarchy, access.index);
}

void Transform::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    out = GetLocalToWorldMatrix();
}

Matrix4x4f Transform::GetWorldToLocalMatrix()
{
    TransformAccess access = GetTransformAccess();
    return CalculateWorldToLocalMatrix(*access.hierarchy, access.index);
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

Vector3f Transform::TransformPoint(const Vector3f& point)
{
    TransformAccess access = GetTransformAccess();
    return TransformPointFromEntry(*access.hierarchy, access.index, point);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    TransformAccess access = GetTransformAccess();
    return InverseTransformPointUpHierarchy(*access.hierarchy, int32_t(access.index), point);
}

Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    TransformAccess access = GetTransformAccess();
    return TransformDirectionFromEntry(*access.hierarchy, access.index, direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    TransformAccess access = GetTransformAccess();
    return InverseTransformDirectionToEntry(*access.hierarchy, int32_t(access.index), direction);
}

void Transform::SetPositionWithoutQueue(const Vector3f& position)
{
    TransformAccess access = GetTransformAccess();
    int32_t parent = access.hierarchy->m_ParentIndices[access.index];
    if (StoreLocalPosition(InverseTransformPointUpHierarchy(*access.hierarchy, parent, position)))
        MarkChanged(m_Hierarchy->m_PositionSystems | m_Hierarchy->m_LocalChangeSystems, m_Hierarchy->m_PositionSystems, false);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutQueue(position);
    QueueHierarchyIfChanged();
}

void Transform::SetRotationWithoutQueue(const Quaternionf& rotation)
{
    TransformAccess access = GetTransformAccess();
    int32_t parent = access.hierarchy->m_ParentIndices[access.index];
    if (StoreLocalRotation(InverseTransformRotationUpHierarchy(*access.hierarchy, parent, rotation)))
        MarkChanged(m_Hierarchy->m_RotationSystems | m_Hierarchy->m_LocalChangeSystems,
                    m_Hierarchy->m_PositionSystems | m_Hierarchy->m_RotationSystems, false);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutQueue(rotation);
    QueueHierarchyIfChanged();
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    TransformAccess access = GetTransformAccess();
    const TransformHierarchy& h = *access.hierarchy;
    int32_t parent = h.m_ParentIndices[access.index];
    bool positionChanged = StoreLocalPosition(InverseTransformPointUpHierarchy(h, parent, position));
    bool rotationChanged = StoreLocalRotation(InverseTransformRotationUpHierarchy(h, parent, rotation));
    if (!positionChanged && !rotationChanged)
        return;
    uint64_t self = h.m_LocalChangeSystems;
    uint64_t subtree = 0;
    if (positionChanged)
    {
        self |= h.m_PositionSystems;
        subtree |= h.m_PositionSystems;
    }
    if (rotationChanged)
    {
        self |= h.m_RotationSystems;
        subtree |= h.m_PositionSystems | h.m_RotationSystems;
    }
    MarkChanged(self, subtree, true);
}

void Transform::RotateAroundInternal(const Vector3f& axis, float angle)
{
    float lengthSquared = SqrMagnitude(axis);
    Vector3f unitAxis = lengthSquared > 1e-30f ? axis / std::sqrt(lengthSquared) : Vector3f::zero;
    Vector3f v = unitAxis * angle;
    float theta = Magnitude(v);
    // No turn: the local rotation must stay bit for bit, not go through world space and back.
    if (theta == 0.0f)
        return;
    float s = std::sin(theta * 0.5f) / theta;
    Quaternionf turn(v.x * s, v.y * s, v.z * s, std::cos(theta * 0.5f));
    SetRotation(turn * GetRotation());
}
