#include "api/core/Renderer.h"

#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(Vector3) == sizeof(icall::Vector3ABI));

void LineRenderer::set_positionCount(int32_t value) { InternalCall<icall::LineRenderer_set_positionCount>()(this, value); }
void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    InternalCall<icall::LineRenderer_SetPosition_Injected>()(this, index, reinterpret_cast<const icall::Vector3ABI*>(&position));
}
void LineRenderer::set_startWidth(float value) { InternalCall<icall::LineRenderer_set_startWidth>()(this, value); }
void LineRenderer::set_endWidth(float value) { InternalCall<icall::LineRenderer_set_endWidth>()(this, value); }

float TrailRenderer::get_time() { return InternalCall<icall::TrailRenderer_get_time>()(this); }
void TrailRenderer::set_time(float value) { InternalCall<icall::TrailRenderer_set_time>()(this, value); }

REDER_CLASS_BEGIN(Renderer, "RederEngine", "Renderer")
REDER_CLASS_END()

REDER_CLASS_BEGIN(LineRenderer, "RederEngine", "LineRenderer")
    REDER_METHOD(set_positionCount);
    REDER_METHOD(SetPointCount);
    REDER_METHOD(SetPosition);
    REDER_METHOD(set_startWidth);
    REDER_METHOD(set_endWidth);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_set_positionCount);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_SetPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_set_startWidth);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_set_endWidth);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrailRenderer, "RederEngine", "TrailRenderer")
    REDER_METHOD(get_time);
    REDER_METHOD(set_time);
    REDER_INTERNAL_CALL_SITE(icall::TrailRenderer_get_time);
    REDER_INTERNAL_CALL_SITE(icall::TrailRenderer_set_time);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshRenderer, "RederEngine", "MeshRenderer")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SkinnedMeshRenderer, "RederEngine", "SkinnedMeshRenderer")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteRenderer, "RederEngine", "SpriteRenderer")
REDER_CLASS_END()
} // namespace RederEngine
