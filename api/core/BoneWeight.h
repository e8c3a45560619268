// RederEngine.BoneWeight: the four bone influences of one vertex of a skinned mesh.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct BoneWeight
{
    float m_Weight0;
    float m_Weight1;
    float m_Weight2;
    float m_Weight3;
    int32_t m_BoneIndex0;
    int32_t m_BoneIndex1;
    int32_t m_BoneIndex2;
    int32_t m_BoneIndex3;

    static ManagedClass* ClassOf() { return Boxed<BoneWeight>::ClassOf(); }

    void set_weight0(float value) { m_Weight0 = value; }
    void set_weight1(float value) { m_Weight1 = value; }
    void set_weight2(float value) { m_Weight2 = value; }
    void set_weight3(float value) { m_Weight3 = value; }
    void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
    void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }

    // Indices first, then the weights as one vector.
    bool Equals(BoneWeight other) const;
    bool Equals(Ref<System::Object> other) const;
    int32_t GetHashCode() const;
};
static_assert(sizeof(BoneWeight) == 32);
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::BoneWeight);
