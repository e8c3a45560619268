#include "api/core/Hash128.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
void Hash128::ctor(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3)
{
    part0 = value0;
    part1 = value1;
    part2 = value2;
    part3 = value3;
}

bool Hash128::op_LessThan(Hash128 a, Hash128 b)
{
    if (a.part0 != b.part0)
        return a.part0 < b.part0;
    if (a.part1 != b.part1)
        return a.part1 < b.part1;
    if (a.part2 != b.part2)
        return a.part2 < b.part2;
    return a.part3 < b.part3;
}

bool Hash128::Equals(Hash128 other) const
{
    return part0 == other.part0 && part1 == other.part1 && part2 == other.part2 && part3 == other.part3;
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
    REDER_FIELD_ACCESS(part0, kFieldPrivate);
    REDER_FIELD_ACCESS(part1, kFieldPrivate);
    REDER_FIELD_ACCESS(part2, kFieldPrivate);
    REDER_FIELD_ACCESS(part3, kFieldPrivate);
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
