// The engine-wide registry of canvases: the root canvases (and nested ones that sort on their own)
// in render order, the renderers whose state changed since the last canvas update, and the points
// at which canvases take part in a frame (rect transforms, the will-render event, batch builds,
// emission to cameras and the overlays of each display).
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "engine/core/math/Vector2.h"

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    virtual void Unused() {}
    virtual ~CanvasManager() = default;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void SortCanvases();
    static bool CompareCanvases(Canvas* a, Canvas* b);
    // The list's size for a canvas that is not listed.
    int GetRenderOrder(const Canvas* canvas) const;

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveCanvasEntry(Canvas* canvas);
    void SyncDirtyRenderers(Canvas* canvas);
    bool IsRendererDirty(Canvas* canvas, CanvasRenderer* renderer) const;

    void UpdateCanvasRectTransforms();
    void PlaceCameraCanvases();
    void UpdateCanvases();
    // Mask bit 1: on-screen cameras, bit 2: off-screen cameras.
    void EmitGeometryForCameras(int mask, int eye);
    void EmitGeometryForCamera(Camera& camera);
    void RenderOverlays(int display);

    const std::vector<Canvas*>& GetRootCanvases() const { return m_RootCanvases; }
    bool GetOverlayInVRWarningShown() const { return m_OverlayInVRWarningShown != 0; }
    void ResetOverlayInVRWarning() { m_OverlayInVRWarningShown = 0; }
    void WarnOverlayInVR(Canvas& canvas);

private:
    std::vector<Canvas*> m_RootCanvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
    uint8_t m_OverlayInVRWarningShown = 0;
};

// Creates the manager and installs the player-loop hooks; Cleanup removes both.
void InitializeCanvasManager();
void CleanupCanvasManager();
CanvasManager* GetCanvasManagerPtr();
CanvasManager& GetCanvasManager();

// The rendering size of a host display other than the first, else the screen's size.
Vector2f GetDisplaySize(int display);
void SetupOverlayRendering(int display);

// What the canvases ask of the layers above: the rendering sizes of the host's displays and the
// managed will-render event.
struct CanvasHostHooks
{
    Vector2f (*displayRenderingSize)(int display) = nullptr;
    void (*sendWillRenderCanvases)() = nullptr;
};
CanvasHostHooks& GetCanvasHostHooks();
} // namespace UI
