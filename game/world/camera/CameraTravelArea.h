// CameraTravelArea: the rectangle the camera travels through in a level, and how much wider the
// visible band is at a depth. ViewportAnchorRoot hangs a frame in front of the camera and lays out
// its ViewportAnchor children relative to the view, so they keep their places on every aspect.
#pragma once
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/camera/CameraAttachment.h"
#include "game/world/camera/ViewPlacement.h"

class CameraTravelArea final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraTravelArea, RederEngine::MonoBehaviour);
    // The half extents of the main camera's view at distance 1.
    void Start();
    float LeftAt(float depth) { return area.m_XMin - depthFactorX * depth; }
    float RightAt(float depth) { return area.m_XMin + area.m_Width + depthFactorX * depth; }

    RederEngine::Rect area;
    float depthFactorX;
    float depthFactorY;
};

class ViewportAnchor;

class ViewportAnchorRoot final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ViewportAnchorRoot, RederEngine::MonoBehaviour);
    static constexpr float kAspectTolerance = 0.0001f;

    void Start();
    // Lays out again whenever the camera's aspect changed.
    void Update();
    RederEngine::Vector2 ViewSize();
    float get_Distance() { return attachment->get_Distance(); }
    void set_Distance(float value) { attachment->distance = value; }
    void SetDistance(float d);
    void Register(Ref<ViewportAnchor> anchor);
    void LayoutAll();
    void CollectAnchors();
    void Initialise();
    void Reset();
    void EnsureAttachment();

    Ref<RederEngine::Transform> cachedTransform;
    Ref<CameraAttachment> attachment;
    Ref<System::Collections::Generic::List<ViewportAnchor>> anchors;
    float lastAspect;
    Ref<RederEngine::Camera> camera;
};

class ViewportAnchor final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ViewportAnchor, RederEngine::MonoBehaviour);
    static constexpr int32_t kTop = 1;
    static constexpr int32_t kBottom = 2;
    static constexpr int32_t kLeft = 4;
    static constexpr int32_t kRight = 8;

    void Start();
    void Layout();
    // The inverse of Layout: anchor and factors from the target's placement.
    void Capture();
    bool FindRoot();
    void EnsureTarget();
    void Initialise();
    void Reset();
    // One axis of the layout: from the low edge in units of the size, from the high edge alone,
    // else a fraction of the extent; and back.
    static float AxisPosition(bool lowEdge, bool highEdge, float extent, float anchor, float size);
    static float AxisAnchor(bool lowEdge, bool highEdge, float extent, float position, float size);

    int32_t edgeFlags;
    int32_t sizeMode; // 0 width, 1 height, 2 width and height
    Ref<RederEngine::Transform> cachedTransform;
    RederEngine::Vector2 anchor;
    RederEngine::Vector2 sizeFactors;
    Ref<ViewportAnchorRoot> root;
    Ref<IViewPlacementTarget> target;
    bool normalised;
};

// Moves a decoration sideways at a constant speed and wraps it around the level's horizontal
// extent, widened for objects deeper in the scene.
class WrapScroller final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WrapScroller, RederEngine::MonoBehaviour);
    void Start() { ComputeLimits(); }
    void ComputeLimits();
    void Update();
    // The moved transform's position in its grandparent's space.
    RederEngine::Vector3 DepthPosition();

    Ref<RederEngine::Transform> moved;
    float speed;
    float width;
    float leftLimit;
    float rightLimit;
};
