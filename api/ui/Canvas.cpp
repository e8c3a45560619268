#include "api/ui/Canvas.h"

#include "api/core/DelegateField.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/bindings/UIABI.h"

namespace RederEngine
{
RenderMode Canvas::get_renderMode() { return RenderMode(InternalCall<icall::Canvas_get_renderMode>()(this)); }
void Canvas::set_renderMode(RenderMode value) { InternalCall<icall::Canvas_set_renderMode>()(this, int32_t(value)); }
bool Canvas::get_isRootCanvas() { return InternalCall<icall::Canvas_get_isRootCanvas>()(this); }
float Canvas::get_scaleFactor() { return InternalCall<icall::Canvas_get_scaleFactor>()(this); }
void Canvas::set_scaleFactor(float value) { InternalCall<icall::Canvas_set_scaleFactor>()(this, value); }
float Canvas::get_referencePixelsPerUnit() { return InternalCall<icall::Canvas_get_referencePixelsPerUnit>()(this); }
void Canvas::set_referencePixelsPerUnit(float value) { InternalCall<icall::Canvas_set_referencePixelsPerUnit>()(this, value); }
bool Canvas::get_pixelPerfect() { return InternalCall<icall::Canvas_get_pixelPerfect>()(this); }
int32_t Canvas::get_renderOrder() { return InternalCall<icall::Canvas_get_renderOrder>()(this); }
bool Canvas::get_overrideSorting() { return InternalCall<icall::Canvas_get_overrideSorting>()(this); }
void Canvas::set_overrideSorting(bool value) { InternalCall<icall::Canvas_set_overrideSorting>()(this, value); }
int32_t Canvas::get_sortingOrder() { return InternalCall<icall::Canvas_get_sortingOrder>()(this); }
void Canvas::set_sortingOrder(int32_t value) { InternalCall<icall::Canvas_set_sortingOrder>()(this, value); }
int32_t Canvas::get_targetDisplay() { return InternalCall<icall::Canvas_get_targetDisplay>()(this); }
int32_t Canvas::get_sortingLayerID() { return InternalCall<icall::Canvas_get_sortingLayerID>()(this); }
void Canvas::set_sortingLayerID(int32_t value) { InternalCall<icall::Canvas_set_sortingLayerID>()(this, value); }
Ref<Canvas> Canvas::get_rootCanvas() { return static_cast<Canvas*>(InternalCall<icall::Canvas_get_rootCanvas>()(this)); }
Ref<Camera> Canvas::get_worldCamera() { return static_cast<Camera*>(InternalCall<icall::Canvas_get_worldCamera>()(this)); }
void Canvas::set_worldCamera(Ref<Camera> value) { InternalCall<icall::Canvas_set_worldCamera>()(this, value.Get()); }
Ref<Material> Canvas::GetDefaultCanvasMaterial() { return static_cast<Material*>(InternalCall<icall::Canvas_GetDefaultCanvasMaterial>()()); }
Ref<Material> Canvas::GetETC1SupportedCanvasMaterial()
{
    return static_cast<Material*>(InternalCall<icall::Canvas_GetETC1SupportedCanvasMaterial>()());
}

void Canvas::AddWillRender(Ref<WillRenderHandler> handler) { ExchangeDelegateField(StaticsOf<Canvas>().WillRenderEvent, handler, true); }
void Canvas::RemoveWillRender(Ref<WillRenderHandler> handler) { ExchangeDelegateField(StaticsOf<Canvas>().WillRenderEvent, handler, false); }

void Canvas::SendWillRenderCanvases()
{
    if (Ref<WillRenderHandler> handler = StaticsOf<Canvas>().WillRenderEvent; handler.Get())
        handler->Invoke();
}

void Canvas::ForceWillRender() { SendWillRenderCanvases(); }

float CanvasGroup::get_alpha() { return InternalCall<icall::CanvasGroup_get_alpha>()(this); }
void CanvasGroup::set_alpha(float value) { InternalCall<icall::CanvasGroup_set_alpha>()(this, value); }
bool CanvasGroup::get_interactable() { return InternalCall<icall::CanvasGroup_get_interactable>()(this); }
void CanvasGroup::set_interactable(bool value) { InternalCall<icall::CanvasGroup_set_interactable>()(this, value); }
bool CanvasGroup::get_blocksRaycasts() { return InternalCall<icall::CanvasGroup_get_blocksRaycasts>()(this); }
bool CanvasGroup::get_ignoreParentGroups() { return InternalCall<icall::CanvasGroup_get_ignoreParentGroups>()(this); }
bool CanvasGroup::IsLocationValid(Vector2, Ref<Camera>) { return get_blocksRaycasts(); }

REDER_CLASS_BEGIN(Canvas::WillRenderHandler, "RederEngine", "WillRenderHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Canvas, "RederEngine", "Canvas")
    REDER_NESTED(WillRenderHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(WillRenderEvent);
    REDER_METHOD(get_renderMode);
    REDER_METHOD(set_renderMode);
    REDER_METHOD(get_isRootCanvas);
    REDER_METHOD(get_scaleFactor);
    REDER_METHOD(set_scaleFactor);
    REDER_METHOD(get_referencePixelsPerUnit);
    REDER_METHOD(set_referencePixelsPerUnit);
    REDER_METHOD(get_pixelPerfect);
    REDER_METHOD(get_renderOrder);
    REDER_METHOD(get_overrideSorting);
    REDER_METHOD(set_overrideSorting);
    REDER_METHOD(get_sortingOrder);
    REDER_METHOD(set_sortingOrder);
    REDER_METHOD(get_targetDisplay);
    REDER_METHOD(get_sortingLayerID);
    REDER_METHOD(set_sortingLayerID);
    REDER_METHOD(get_rootCanvas);
    REDER_METHOD(get_worldCamera);
    REDER_METHOD(set_worldCamera);
    REDER_METHOD(GetDefaultCanvasMaterial);
    REDER_METHOD(GetETC1SupportedCanvasMaterial);
    REDER_METHOD(AddWillRender);
    REDER_METHOD(RemoveWillRender);
    REDER_METHOD(SendWillRenderCanvases);
    REDER_METHOD(ForceWillRender);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_renderMode);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_renderMode);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_isRootCanvas);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_scaleFactor);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_scaleFactor);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_referencePixelsPerUnit);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_referencePixelsPerUnit);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_pixelPerfect);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_renderOrder);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_overrideSorting);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_overrideSorting);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_sortingOrder);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_sortingOrder);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_targetDisplay);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_sortingLayerID);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_sortingLayerID);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_rootCanvas);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_get_worldCamera);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_set_worldCamera);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_GetDefaultCanvasMaterial);
    REDER_INTERNAL_CALL_SITE(icall::Canvas_GetETC1SupportedCanvasMaterial);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CanvasGroup, "RederEngine", "CanvasGroup")
    REDER_METHOD(get_alpha);
    REDER_METHOD(set_alpha);
    REDER_METHOD(get_interactable);
    REDER_METHOD(set_interactable);
    REDER_METHOD(get_blocksRaycasts);
    REDER_METHOD(get_ignoreParentGroups);
    REDER_METHOD(IsLocationValid);
    REDER_INTERNAL_CALL_SITE(icall::CanvasGroup_get_alpha);
    REDER_INTERNAL_CALL_SITE(icall::CanvasGroup_set_alpha);
    REDER_INTERNAL_CALL_SITE(icall::CanvasGroup_get_interactable);
    REDER_INTERNAL_CALL_SITE(icall::CanvasGroup_set_interactable);
    REDER_INTERNAL_CALL_SITE(icall::CanvasGroup_get_blocksRaycasts);
    REDER_INTERNAL_CALL_SITE(icall::CanvasGroup_get_ignoreParentGroups);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::RenderMode, "RederEngine", "RenderMode")
    REDER_ENUM_VALUE(ScreenSpaceOverlay);
    REDER_ENUM_VALUE(ScreenSpaceCamera);
    REDER_ENUM_VALUE(WorldSpace);
REDER_VALUE_TYPE_END()
