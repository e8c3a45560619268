// PixelCamera: sits on the main camera and maps world units to screen pixels one to one. It places
// the camera so that depth 0 shows one unit per pixel and reports the world rectangle seen at a
// depth, recomputing its slopes only when the camera's projection settings change.
#pragma once
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"

class PixelCamera final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PixelCamera, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<PixelCamera> instance;
    };

    // The one on the main camera, added there when it has none.
    static Ref<PixelCamera> get_Instance();
    Ref<RederEngine::Transform> get_cameraTransform() { return cameraTransform; }
    void SetPosition(float x, float y, float z);
    void PlaceForPixels(float x, float y, float z);
    void Refresh();
    void Recompute();
    RederEngine::Rect VisibleRect(float z);

    Ref<RederEngine::Camera> camera;
    RederEngine::Vector2 slope;
    RederEngine::Vector2 baseHalfSize;
    Ref<RederEngine::Transform> cameraTransform;
    float cachedOrthographicSize;
    float cachedAspect;
    float cachedFieldOfView;
    bool cachedOrthographic;
};
