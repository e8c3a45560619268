// Internal calls of RederEngine.LineRenderer, RederEngine.TrailRenderer and RederEngine.GUILayer.
// Each has a self and raises System.NullReferenceException when it is null or destroyed; value
// types cross by pointer.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; }

namespace icall
{
// A negative count logs "LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!" and sets 0.
REDER_INTERNAL_CALL_ABI(LineRenderer_set_positionCount, "RederEngine.LineRenderer::set_positionCount", "(System.Int32)",
                        void(System::Object* self, int32_t count));
// An index outside the points logs "LineRenderer.SetPosition index out of bounds!" and changes nothing.
REDER_INTERNAL_CALL_ABI(LineRenderer_SetPosition_Injected, "RederEngine.LineRenderer::SetPosition_Injected", "(System.Int32,RederEngine.Vector3&)",
                        void(System::Object* self, int32_t index, const Vector3ABI* position));
REDER_INTERNAL_CALL_ABI(LineRenderer_set_startWidth, "RederEngine.LineRenderer::set_startWidth", "(System.Single)", void(System::Object* self, float width));
REDER_INTERNAL_CALL_ABI(LineRenderer_set_endWidth, "RederEngine.LineRenderer::set_endWidth", "(System.Single)", void(System::Object* self, float width));

REDER_INTERNAL_CALL_ABI(TrailRenderer_get_time, "RederEngine.TrailRenderer::get_time", "()", float(System::Object* self));
REDER_INTERNAL_CALL_ABI(TrailRenderer_set_time, "RederEngine.TrailRenderer::set_time", "(System.Single)", void(System::Object* self, float time));

// The GUI element of the layer's camera under the screen position, or null.
REDER_INTERNAL_CALL_ABI(GUILayer_HitTest_Injected, "RederEngine.GUILayer::HitTest_Injected", "(RederEngine.Vector2&)",
                        System::Object*(System::Object* self, const Vector2ABI* screenPosition));
} // namespace icall
