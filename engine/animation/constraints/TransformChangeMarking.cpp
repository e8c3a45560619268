#include "engine/animation/constraints/TransformChangeMarking.h"

bool SetLocalTRSWithChangeMarking(TransformHierarchy& h, uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                                  uint64_t extraSystems)
{
    const float lengthSquared = SqrMagnitude(rotation);
    const Quaternionf stored = lengthSquared > 1e-30f ? rotation / std::sqrt(lengthSquared) : Quaternionf::identity();
    TransformTRS& entry = h.m_LocalTransforms[index];
    const bool positionChanged = entry.position.x != position.x || entry.position.y != position.y || entry.position.z != position.z;
    const bool rotationChanged = entry.rotation.x != stored.x || entry.rotation.y != stored.y || entry.rotation.z != stored.z || entry.rotation.w != stored.w;
    const bool scaleChanged = entry.scale.x != scale.x || entry.scale.y != scale.y || entry.scale.z != scale.z || entry.scaleW != 0.0f;
    entry.position = position;
    entry.positionW = 0.0f;
    entry.rotation = stored;
    entry.scale = scale;
    entry.scaleW = 0.0f;
    if (!positionChanged && !rotationChanged && !scaleChanged)
        return false;
    if (scaleChanged)
        h.UpdateTransformType(index);
    uint64_t mask = extraSystems;
    mask |= positionChanged ? h.m_PositionSystems : 0;
    mask |= rotationChanged ? h.m_RotationSystems : 0;
    mask |= scaleChanged ? h.m_ScaleSystems : 0;
    uint64_t subtree = mask;
    if (rotationChanged || scaleChanged)
        subtree |= h.m_PositionSystems;
    if (scaleChanged)
        subtree |= h.m_RotationSystems;
    h.MarkChanges(index, h.m_LocalChangeSystems | mask, subtree);
    return true;
}
