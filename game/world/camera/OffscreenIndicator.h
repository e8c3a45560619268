// OffscreenIndicator: a marker at the border of the camera view pointing at a target outside a
// margin-inset rectangle of the view; it grows in and shrinks away over 0.2 s and removes its
// camera-attached hierarchy once the target is gone and the marker has shrunk.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"

class CameraAttachment;

class OffscreenIndicator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OffscreenIndicator, RederEngine::MonoBehaviour);
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kPlaneDistance = 4.0f;
    static constexpr int32_t kAllBorders = 0;
    static constexpr int32_t kRightBorder = 1;
    static constexpr int32_t kTopBorder = 2;

    void ctor();
    static Ref<OffscreenIndicator> Create(Ref<RederEngine::Transform> target, float marginX, float marginY, float extraDistance, float maxDistance);
    void Awake();
    void Update();
    // A fade in progress reverses from where it is.
    void RestartFade() { fadeTimer = fadeTimer < 0.0f ? kFadeSeconds : kFadeSeconds - fadeTimer; }

    Ref<RederEngine::Transform> target;
    Ref<CameraAttachment> plane;
    Ref<RederEngine::Transform> cachedTransform;
    int32_t edgeMode;
    RederEngine::Vector2 margin;
    RederEngine::Rect viewRect;
    RederEngine::Vector2 edgePoint;
    float edgeDistance;
    float minDistance;
    bool destroyPending;
    float maxDistance;
    float fadeTimer;
    bool hidden;

private:
    // Whether the marker should show; places it at the border crossing when it does.
    bool PlaceAtBorder();
    bool FindCrossing(RederEngine::Vector2 centre, RederEngine::Vector2 projected, RederEngine::Vector2& crossing);
};
