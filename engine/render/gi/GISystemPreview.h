// A debug aid: one renderer's real-time GI system shown as a texture of one kind (albedo,
// emission, irradiance, directionality) after a camera renders, optionally cycling through the
// scene's GI renderers. The texture is rebuilt only when the system's data changed.
#pragma once
#include <cstdint>
#include "engine/core/hash/Hash128.h"
#include "engine/objects/Object.h"

class Camera;
class EnlightenRuntimeManager;
class Renderer;
class Texture2D;

class GISystemPreview
{
public:
    // The module's clean-up drops the texture.
    void ReleaseTexture();

    // Draws the bounds and the texture of a kind; installed with the GI module, null: nothing drawn.
    using DrawFunction = void (*)(Renderer& renderer, Texture2D& texture, int32_t kind);
    void SetDrawFunction(DrawFunction draw) { m_DrawView = draw; }
    void SetRenderer(int32_t rendererInstanceID, const Hash128& inputSystemHash);
    void SetTextureKind(int32_t kind) { m_Kind = kind; }
    void SetCycling(uint16_t cycling, float intervalSeconds);
    void SetFilterMode(int32_t mode) { m_FilterMode = mode; }

    // After a camera renders: the module's manager; now: the real time in seconds.
    void Draw(double now);
    // manager null: nothing (no GI module).
    void Draw(EnlightenRuntimeManager* manager, double now);
    // Null once the texture is gone, also when the engine's object clean-up took it.
    Texture2D* GetPreviewTexture() const;
    int32_t GetRendererInstanceID() const { return m_Renderer; }

private:
    int32_t m_Renderer = 0;
    int32_t m_Kind = 3;
    Hash128 m_SystemKey;
    Hash128 m_CachedKey;
    InstanceID m_Texture = 0; // by ID: the object clean-up may destroy it before the module goes
    int32_t m_FilterMode = 0;
    uint16_t m_Cycling = 0;
    float m_Interval = 2.0f;
    int32_t m_CurrentIndex = 0;
    double m_NextSwitch = 0.0;
    DrawFunction m_DrawView = nullptr;
};

GISystemPreview& GetGISystemPreview();

// The preview's drawing through the GI debug views, and its call after each camera renders
// (never inside a probe capture); removing also drops the debug materials.
void InstallGISystemPreviewDrawing();
void RemoveGISystemPreviewDrawing();
// The two steps installed: what the camera calls, and the preview's drawing.
void DrawGISystemPreviewAfterCamera(Camera& camera);
void DrawGISystemPreviewView(Renderer& renderer, Texture2D& texture, int32_t kind);
