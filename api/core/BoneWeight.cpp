#include "api/core/BoneWeight.h"

#include "api/core/math/ValueEquality.h"
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
bool BoneWeight::Equals(BoneWeight other) const
{
    if (m_BoneIndex0 != other.m_BoneIndex0 || m_BoneIndex1 != other.m_BoneIndex1 || m_BoneIndex2 != other.m_BoneIndex2 ||
        m_BoneIndex3 != other.m_BoneIndex3)
        return false;
    const Vector4 weights{m_Weight0, m_Weight1, m_Weight2, m_Weight3};
    return weights.Equals(Vector4{other.m_Weight0, other.m_Weight1, other.m_Weight2, other.m_Weight3});
}

bool BoneWeight::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<BoneWeight>(other));
}

int32_t BoneWeight::GetHashCode() const
{
    auto shiftLeft = [](int32_t hash, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(hash) << bits); };
    return m_BoneIndex0 ^ shiftLeft(m_BoneIndex1, 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^ shiftLeft(FloatHash(m_Weight0), 5) ^
           shiftLeft(FloatHash(m_Weight1), 4) ^ (FloatHash(m_Weight2) >> 4) ^ (FloatHash(m_Weight3) >> 3);
}
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::BoneWeight, "RederEngine", "BoneWeight")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Weight0, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Weight1, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Weight2, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Weight3, kFieldPrivate);
    REDER_FIELD_ACCESS(m_BoneIndex0, kFieldPrivate);
    REDER_FIELD_ACCESS(m_BoneIndex1, kFieldPrivate);
    REDER_FIELD_ACCESS(m_BoneIndex2, kFieldPrivate);
    REDER_FIELD_ACCESS(m_BoneIndex3, kFieldPrivate);
    REDER_METHOD(set_weight0);
    REDER_METHOD(set_weight1);
    REDER_METHOD(set_weight2);
    REDER_METHOD(set_weight3);
    REDER_METHOD(set_boneIndex0);
    REDER_METHOD(set_boneIndex1);
    REDER_METHOD_SIGNATURE(Equals, bool(RederEngine::BoneWeight) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD(GetHashCode);
REDER_VALUE_TYPE_END()
