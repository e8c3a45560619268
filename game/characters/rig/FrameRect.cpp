#include "game/characters/rig/FrameRect.h"

#include <string>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/Gizmos.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

using RederEngine::Vector2;

Ref<FrameRect> FrameRect::FromFrame(RederEngine::Rect frame, float margin, Vector2 pivot, Vector2 pivotOffset)
{
    Ref<FrameRect> made = New<FrameRect>();
    made->min = {frame.m_XMin + margin, frame.m_YMin + margin};
    made->max = {frame.m_XMin + frame.m_Width - margin, frame.m_YMin + frame.m_Height - margin};
    made->pivot = pivot;
    made->pivotOffset = pivotOffset;
    return made;
}

Ref<FrameRect> FrameRect::Shrink(float margin)
{
    Ref<FrameRect> made = New<FrameRect>();
    made->min = {min.x + margin, min.y + margin};
    made->max = {max.x - margin, max.y - margin};
    made->pivot = pivot;
    made->pivotOffset = pivotOffset;
    return made;
}

RederEngine::Rect FrameRect::ToWorld(float scaleX, float scaleY)
{
    const Vector2 size = get_Size();
    return {min.x * kUnitsPerPixel * scaleX, min.y * kUnitsPerPixel * scaleY, size.x * kUnitsPerPixel * scaleX, size.y * kUnitsPerPixel * scaleY};
}

bool FrameRect::op_Equality(Ref<FrameRect> a, Ref<FrameRect> b)
{
    if (!a || !b)
        return !a && !b;
    return Vector2::OperatorEquals(a->min, b->min) && Vector2::OperatorEquals(a->max, b->max);
}

void FrameRectGizmo::Start()
{
    if (RederEngine::Application::get_isPlaying())
        RederEngine::Object::Destroy(this);
}

void FrameRectGizmo::OnDrawGizmos()
{
    if (!rect)
        return;
    const RederEngine::Rect world = rect->ToWorld(1.0f, 1.0f);
    RederEngine::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    RederEngine::Gizmos::set_color({0.0f, 0.0f, 0.0f, 0.0f});
    RederEngine::Gizmos::DrawCube({world.m_XMin + world.m_Width * 0.5f, world.m_YMin + world.m_Height * 0.5f, 0.0f}, {world.m_Width, world.m_Height, 0.0f});
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 1.0f, 1.0f});
    const std::string text = "frame " + std::to_string(rect->min.x) + " " + std::to_string(rect->min.y) + " " + std::to_string(rect->max.x) + " " +
                             std::to_string(rect->max.y) + " pivot " + std::to_string(rect->pivot.x) + " " + std::to_string(rect->pivot.y);
    RederEngine::Debug::Log(Str(text.c_str()));
}

REDER_CLASS_BEGIN(FrameRect, "", "FrameRect")
    REDER_FIELD(min);
    REDER_FIELD(max);
    REDER_FIELD(pivot);
    REDER_FIELD(pivotOffset);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(FromFrame);
    REDER_METHOD(Shrink);
    REDER_METHOD(get_Size);
    REDER_METHOD(ToWorld);
    REDER_METHOD(op_Equality);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameRectGizmo, "", "FrameRectGizmo")
    REDER_FIELD(rect);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnDrawGizmos);
REDER_CLASS_END()
