#include "api/core/Gradient.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "api/core/math/RederString.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
void Gradient::ctor()
{
    m_Ptr = InternalCall<icall::Gradient_Init>()();
}

void Gradient::Finalize()
{
    // The finaliser thread is no managed frame: nothing may escape.
    try
    {
        InternalCall<icall::Gradient_Cleanup>()(this);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a gradient: ", thrown);
    }
}

Color Gradient::Evaluate(float time)
{
    icall::ColorABI color{};
    InternalCall<icall::Gradient_Evaluate_Injected>()(this, time, &color);
    return Color{color.r, color.g, color.b, color.a};
}

bool Gradient::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (other->GetManagedClass() != GetManagedClass())
        return false;
    return Equals(Ref<Gradient>(static_cast<Gradient*>(other)));
}

bool Gradient::Equals(Ref<Gradient> other)
{
    if (!other)
        return false;
    if (other.Get() == this || other->m_Ptr == m_Ptr)
        return true;
    return InternalCall<icall::Gradient_Internal_Equals>()(this, other->m_Ptr);
}

int32_t Gradient::GetHashCode()
{
    // The base library's hash of a pointer-sized integer: its two halves folded.
    const uint64_t address = reinterpret_cast<uintptr_t>(m_Ptr);
    return static_cast<int32_t>(static_cast<uint32_t>(address) ^ static_cast<uint32_t>(address >> 32));
}

void RectOffset::ctor()
{
    m_Ptr = InternalCall<icall::RectOffset_InternalCreate>()();
}

void RectOffset::ctor(Ref<System::Object> sourceStyle, void* source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

int32_t RectOffset::get_left() { return InternalCall<icall::RectOffset_get_left>()(this); }
void RectOffset::set_left(int32_t value) { InternalCall<icall::RectOffset_set_left>()(this, value); }
int32_t RectOffset::get_right() { return InternalCall<icall::RectOffset_get_right>()(this); }
void RectOffset::set_right(int32_t value) { InternalCall<icall::RectOffset_set_right>()(this, value); }
int32_t RectOffset::get_top() { return InternalCall<icall::RectOffset_get_top>()(this); }
void RectOffset::set_top(int32_t value) { InternalCall<icall::RectOffset_set_top>()(this, value); }
int32_t RectOffset::get_bottom() { return InternalCall<icall::RectOffset_get_bottom>()(this); }
void RectOffset::set_bottom(int32_t value) { InternalCall<icall::RectOffset_set_bottom>()(this, value); }
int32_t RectOffset::get_horizontal() { return InternalCall<icall::RectOffset_get_horizontal>()(this); }
int32_t RectOffset::get_vertical() { return InternalCall<icall::RectOffset_get_vertical>()(this); }

Rect RectOffset::Add(Rect rect)
{
    Rect result{};
    InternalCall<icall::RectOffset_Add_Injected>()(this, reinterpret_cast<const icall::RectABI*>(&rect), reinterpret_cast<icall::RectABI*>(&result));
    return result;
}

Rect RectOffset::Remove(Rect rect)
{
    Rect result{};
    InternalCall<icall::RectOffset_Remove_Injected>()(this, reinterpret_cast<const icall::RectABI*>(&rect), reinterpret_cast<icall::RectABI*>(&result));
    return result;
}

Ref<System::String> RectOffset::ToString()
{
    Ref<System::Array<System::Object>> values = System::Array<System::Object>::New(4);
    (*values)[0] = Box(get_left());
    (*values)[1] = Box(get_right());
    (*values)[2] = Box(get_top());
    (*values)[3] = Box(get_bottom());
    return RederString::Format(Str("RectOffset (l:{0} r:{1} t:{2} b:{3})"), values);
}

void RectOffset::Destroy()
{
    if (m_Ptr == nullptr)
        return;
    void* record = m_Ptr;
    m_Ptr = nullptr;
    InternalCall<icall::RectOffset_InternalDestroy>()(record);
}

void RectOffset::Finalize()
{
    // A style's record stays with the style.
    if (m_SourceStyle.Get() != nullptr)
        return;
    try
    {
        Destroy();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a rect offset: ", thrown);
    }
}

REDER_CLASS_BEGIN(Gradient, "RederEngine", "Gradient")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Evaluate);
    REDER_METHOD_SIGNATURE(Equals, bool(System::Object*));
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<Gradient>));
    REDER_METHOD(GetHashCode);
    REDER_INTERNAL_CALL_SITE(icall::Gradient_Init);
    REDER_INTERNAL_CALL_SITE(icall::Gradient_Cleanup);
    REDER_INTERNAL_CALL_SITE(icall::Gradient_Internal_Equals);
    REDER_INTERNAL_CALL_SITE(icall::Gradient_Evaluate_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RectOffset, "RederEngine", "RectOffset")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_SourceStyle, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::Object>, void*));
    REDER_METHOD(Destroy);
    REDER_METHOD(get_left);
    REDER_METHOD(set_left);
    REDER_METHOD(get_right);
    REDER_METHOD(set_right);
    REDER_METHOD(get_top);
    REDER_METHOD(set_top);
    REDER_METHOD(get_bottom);
    REDER_METHOD(set_bottom);
    REDER_METHOD(get_horizontal);
    REDER_METHOD(get_vertical);
    REDER_METHOD(Add);
    REDER_METHOD(Remove);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_InternalCreate);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_InternalDestroy);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_get_left);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_set_left);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_get_right);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_set_right);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_get_top);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_set_top);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_get_bottom);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_set_bottom);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_get_horizontal);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_get_vertical);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_Add_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RectOffset_Remove_Injected);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::LayerMask, "RederEngine", "LayerMask")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Mask, kFieldPrivate);
    REDER_STATIC_METHOD_SIGNATURE(op_Implicit, int32_t(RederEngine::LayerMask));
    REDER_STATIC_METHOD_SIGNATURE(op_Implicit, RederEngine::LayerMask(int32_t));
    REDER_METHOD(get_value);
REDER_VALUE_TYPE_END()
