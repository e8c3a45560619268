#include "api/core/Hash128.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
void Hash128::ctor(uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3)
{
    m_u32_0 = u32_0;
    m_u32_1 = u32_1;
    m_u32_2 = u32_2;
    m_u32_3 = u32_3;
}

bool Hash128::op_LessThan(Hash128 a, Hash128 b)
{
    if (a.m_u32_0 != b.m_u32_0)
        return a.m_u32_0 < b.m_u32_0;
    if (a.m_u32_1 != b.m_u32_1)
        return a.m_u32_1 < b.m_u32_1;
    if (a.m_u32_2 != b.m_u32_2)
        return a.m_u32_2 < b.m_u32_2;
    return a.m_u32_3 < b.m_u32_3;
}

bool Hash128::Equals(Hash128 other) const
{
    return m_u32_0 == other.m_u32_0 && m_u32_1 == other.m_u32_1 && m_u32_2 == other.m_u32_2 && m_u32_3 == other.m_u32_3;
}

bool Hash128::Equals(Ref<System::Object> other) const
{
    return other.Get() != nullptr && other->GetManagedClass() == ClassOf() && Equals(Unbox<Hash128>(other));
}

int32_t Hash128::CompareTo(Hash128 other) const
{
    if (op_LessThan(*this, other))
        return -1;
    return op_GreaterThan(*this, other) ? 1 : 0;
}

int32_t Hash128::CompareTo(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return 1;
    return CompareTo(Unbox<Hash128>(other));
}

Ref<System::String> Hash128::ToString() const
{
    const Hash128 copy = *this;
    return InternalCall<icall::Hash128_Internal_Hash128ToString_Injected>()(reinterpret_cast<const icall::Hash128ABI*>(&copy));
}
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::Hash128, "RederEngine", "Hash128")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_u32_0, kFieldPrivate);
    REDER_FIELD_ACCESS(m_u32_1, kFieldPrivate);
    REDER_FIELD_ACCESS(m_u32_2, kFieldPrivate);
    REDER_FIELD_ACCESS(m_u32_3, kFieldPrivate);
    REDER_CONSTRUCTOR(void(uint32_t, uint32_t, uint32_t, uint32_t));
    REDER_METHOD(op_Equality);
    REDER_METHOD(op_Inequality);
    REDER_METHOD(op_LessThan);
    REDER_METHOD(op_GreaterThan);
    REDER_METHOD_SIGNATURE(Equals, bool(RederEngine::Hash128) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(CompareTo, int32_t(RederEngine::Hash128) const);
    REDER_METHOD_SIGNATURE(CompareTo, int32_t(Ref<System::Object>) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::Hash128_Internal_Hash128ToString_Injected);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::CachedAssetBundle, "RederEngine", "CachedAssetBundle")
    REDER_FIELD_ACCESS(m_Name, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Hash, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>, RederEngine::Hash128));
    REDER_METHOD(get_name);
    REDER_METHOD(get_hash);
REDER_VALUE_TYPE_END()
