#include "api/core/GUILayer.h"

#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(Vector2) == sizeof(icall::Vector2ABI));

Ref<GUIElement> GUILayer::HitTest(Vector3 screenPosition) { return HitTest(Vector2{screenPosition.x, screenPosition.y}); }

Ref<GUIElement> GUILayer::HitTest(Vector2 screenPosition)
{
    return static_cast<GUIElement*>(InternalCall<icall::GUILayer_HitTest_Injected>()(this, reinterpret_cast<const icall::Vector2ABI*>(&screenPosition)));
}

REDER_CLASS_BEGIN(GUIElement, "RederEngine", "GUIElement")
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUILayer, "RederEngine", "GUILayer")
    REDER_METHOD_SIGNATURE(HitTest, Ref<GUIElement>(Vector3));
    REDER_METHOD_SIGNATURE(HitTest, Ref<GUIElement>(Vector2));
    REDER_INTERNAL_CALL_SITE(icall::GUILayer_HitTest_Injected);
REDER_CLASS_END()
} // namespace RederEngine
