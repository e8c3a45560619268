// RederEngine.Canvas and RederEngine.CanvasGroup: thin wrappers over the internal calls of the
// native canvases, and the canvases' will-render event that the engine raises once a frame
// through SendWillRenderCanvases, before the canvases build their batches.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/Camera.h"
#include "api/core/Material.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas final : public Behaviour
{
    REDER_CLASS(Canvas, Behaviour);

    class WillRenderHandler final : public DelegateOf<WillRenderHandler, void()>
    {
        REDER_CLASS(WillRenderHandler, System::MulticastDelegate);
    };
    struct Statics
    {
        Ref<WillRenderHandler> WillRenderEvent;
    };

    RenderMode get_renderMode();
    void set_renderMode(RenderMode value);
    bool get_isRootCanvas();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    Ref<Canvas> get_rootCanvas();
    Ref<Camera> get_worldCamera();
    void set_worldCamera(Ref<Camera> value);
    static Ref<Material> GetDefaultCanvasMaterial();
    static Ref<Material> GetETC1SupportedCanvasMaterial();

    // System.InvalidCastException for a delegate of another type; the event is then unchanged.
    static void AddWillRender(Ref<WillRenderHandler> handler);
    static void RemoveWillRender(Ref<WillRenderHandler> handler);
    // Called by the engine each frame: the subscribers in subscription order.
    static void SendWillRenderCanvases();
    static void ForceWillRender();
};

class CanvasGroup final : public Behaviour
{
    REDER_CLASS(CanvasGroup, Behaviour);

    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    void set_interactable(bool value);
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The raycast-location filter's answer: the blocks-raycasts switch, whatever point and camera.
    bool IsLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::RenderMode);
