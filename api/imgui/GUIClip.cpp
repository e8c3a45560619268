#include "api/imgui/GUIClip.h"

#include <bit>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
Rect GUIClip::get_visibleRect()
{
    icall::RectABI out{};
    InternalCall<icall::GUIClip_get_visibleRect_Injected>()(&out);
    return std::bit_cast<Rect>(out);
}

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    Internal_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Internal_Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    const auto rect = std::bit_cast<icall::RectABI>(screenRect);
    auto scroll = std::bit_cast<icall::Vector2ABI>(scrollOffset);
    const auto render = std::bit_cast<icall::Vector2ABI>(renderOffset);
    InternalCall<icall::GUIClip_Internal_Push_Injected>()(&rect, &scroll, &render, resetOffset);
}

void GUIClip::Pop()
{
    InternalCall<icall::GUIClip_Internal_Pop>()();
}

Matrix4x4 GUIClip::GetMatrix()
{
    icall::Matrix4x4ABI out{};
    InternalCall<icall::GUIClip_GetMatrix_Injected>()(&out);
    return std::bit_cast<Matrix4x4>(out);
}

void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    const auto value = std::bit_cast<icall::Matrix4x4ABI>(matrix);
    InternalCall<icall::GUIClip_SetMatrix_Injected>()(&value);
}

REDER_CLASS_BEGIN(GUIClip, "RederEngine", "GUIClip")
    REDER_METHOD(get_visibleRect);
    REDER_METHOD(Push);
    REDER_METHOD(Internal_Push);
    REDER_METHOD(Pop);
    REDER_METHOD(GetMatrix);
    REDER_METHOD(SetMatrix);
    REDER_INTERNAL_CALL_SITE(icall::GUIClip_get_visibleRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIClip_Internal_Push_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIClip_Internal_Pop);
    REDER_INTERNAL_CALL_SITE(icall::GUIClip_GetMatrix_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIClip_SetMatrix_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScrollViewState, "RederEngine", "ScrollViewState")
    REDER_FIELD(position);
    REDER_FIELD(visibleRect);
    REDER_FIELD(viewRect);
    REDER_FIELD(scrollPosition);
    REDER_FIELD(apply);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
} // namespace RederEngine
