#include "api/core/Gizmos.h"

#include <bit>
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    const icall::Vector3ABI a = std::bit_cast<icall::Vector3ABI>(from), b = std::bit_cast<icall::Vector3ABI>(to);
    InternalCall<icall::Gizmos_DrawLine_Injected>()(&a, &b);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    const icall::Vector3ABI c = std::bit_cast<icall::Vector3ABI>(center);
    InternalCall<icall::Gizmos_DrawWireSphere_Injected>()(&c, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    const icall::Vector3ABI c = std::bit_cast<icall::Vector3ABI>(center);
    InternalCall<icall::Gizmos_DrawSphere_Injected>()(&c, radius);
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    const icall::Vector3ABI c = std::bit_cast<icall::Vector3ABI>(center), s = std::bit_cast<icall::Vector3ABI>(size);
    InternalCall<icall::Gizmos_DrawWireCube_Injected>()(&c, &s);
}

void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    const icall::Vector3ABI c = std::bit_cast<icall::Vector3ABI>(center), s = std::bit_cast<icall::Vector3ABI>(size);
    InternalCall<icall::Gizmos_DrawCube_Injected>()(&c, &s);
}

void Gizmos::DrawIcon(Vector3 center, Ref<System::String> name, bool allowScaling)
{
    const icall::Vector3ABI c = std::bit_cast<icall::Vector3ABI>(center);
    InternalCall<icall::Gizmos_DrawIcon_Injected>()(&c, {name.Get()}, allowScaling);
}

void Gizmos::set_color(Color value)
{
    const icall::ColorABI color = std::bit_cast<icall::ColorABI>(value);
    InternalCall<icall::Gizmos_set_color_Injected>()(&color);
}

void Gizmos::set_matrix(Matrix4x4 value)
{
    const icall::Matrix4x4ABI matrix = std::bit_cast<icall::Matrix4x4ABI>(value);
    InternalCall<icall::Gizmos_set_matrix_Injected>()(&matrix);
}

REDER_CLASS_BEGIN(Gizmos, "RederEngine", "Gizmos")
    REDER_METHOD(DrawLine);
    REDER_METHOD(DrawRay);
    REDER_METHOD(DrawWireSphere);
    REDER_METHOD(DrawSphere);
    REDER_METHOD(DrawWireCube);
    REDER_METHOD(DrawCube);
    REDER_STATIC_METHOD_SIGNATURE(DrawIcon, void(Vector3, Ref<System::String>, bool));
    REDER_STATIC_METHOD_SIGNATURE(DrawIcon, void(Vector3, Ref<System::String>));
    REDER_METHOD(set_color);
    REDER_METHOD(set_matrix);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_DrawLine_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_DrawWireSphere_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_DrawSphere_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_DrawWireCube_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_DrawCube_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_DrawIcon_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_set_color_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Gizmos_set_matrix_Injected);
REDER_CLASS_END()
} // namespace RederEngine
