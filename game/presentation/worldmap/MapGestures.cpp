// The map's answers to the gesture surface: dragging scrolls between the open pages or pans the
// overview, pinching zooms between the overview depth and the page depth, and letting go settles
// on a page or in the overview.
#include <algorithm>
#include <cmath>
#include "game/presentation/worldmap/MapSession.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kOverviewPanScale = 260.0f;
constexpr float kPinchScale = 120.0f;
constexpr float kFlickSpeed = 0.005f;

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return std::max(low, std::min(value, high));
}

// Round half to even, then saturate: NaN and huge offsets cannot overflow the page index.
int32_t RoundToPage(float value)
{
    const float rounded = std::nearbyint(value);
    if (!(rounded == rounded))
        return 0;
    return static_cast<int32_t>(std::max(-1.0e6f, std::min(rounded, 1.0e6f)));
}

int32_t FloorToPage(float value)
{
    const float floored = std::floor(value);
    if (!(floored == floored))
        return 0;
    return static_cast<int32_t>(std::max(-1.0e6f, std::min(floored, 1.0e6f)));
}
} // namespace

void MapSession::OnDrag(Vector2 delta)
{
    if (viewMode == kOverview)
    {
        const Vector3 c = CameraTarget();
        const float x = c.x - delta.x * kOverviewPanScale;
        const float y = c.y - delta.y * kOverviewPanScale;
        MoveCameraSmooth({x, y, DepthForHeight(y)});
    }
    else if (viewMode == kPageView)
    {
        dragOffset -= 2.0f * delta.y;
        ScrollCamera();
    }
}

void MapSession::ScrollCamera()
{
    if (lastOpenPage == 0)
        return;
    const float p = dragOffset + static_cast<float>(get_ShownPage());
    const int32_t d = Clamp(FloorToPage(p), 0, lastOpenPage - 1);
    const float f = std::max(0.0f, std::min(p - static_cast<float>(d), 1.0f));
    const Vector3 a = PageWorldPosition(d);
    const Vector3 b = PageWorldPosition(d + 1);
    MoveCameraSmooth({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, CameraTarget().z});
}

void MapSession::OnDragEnd(Vector2 speed)
{
    if (viewMode != kPageView || lastOpenPage <= 0)
        return;
    const float p = dragOffset + static_cast<float>(get_ShownPage());
    const int32_t nearest = Clamp(RoundToPage(p), 0, lastOpenPage);
    const int32_t below = Clamp(FloorToPage(p), 0, lastOpenPage - 1);
    int32_t target = nearest;
    if (speed.y > kFlickSpeed)
        target = below;
    else if (speed.y < -kFlickSpeed)
        target = below + 1;
    MoveToPage(target);
}

void MapSession::OnPinch(float change)
{
    const Vector3 c = CameraTarget();
    const Vector3 page = PageWorldPosition(NearestOpenPage());
    const float overview = DepthForHeight(c.y);
    // The overview depth bounds the zoom out, the page's depth the zoom in.
    const float z = std::max(overview, std::min(change * kPinchScale + c.z, page.z));
    MoveCameraSmooth({c.x, c.y, z});
    SetViewMode(kZooming);
}

void MapSession::OnPinchEnd(float speed)
{
    if (speed > kFlickSpeed || (speed >= -kFlickSpeed && viewMode == kPageView))
        SnapToNearestPage();
    else
        EnterOverview();
}

int32_t MapSession::NearestOpenPage()
{
    const Vector3 c = CameraTarget();
    int32_t best = 0;
    float bestDistance = INFINITY;
    for (int32_t i = 0; i <= lastOpenPage; ++i)
    {
        const Vector3 p = PageWorldPosition(i);
        const float d = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z);
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void MapSession::SnapToNearestPage()
{
    ShowPage(NearestOpenPage());
    MoveToPage(get_ShownPage());
}

void MapSession::EnterOverview()
{
    SetViewMode(kOverview);
    SetPageTargetsEnabled(true);
    const Vector3 c = CameraTarget();
    MoveCameraSmooth({c.x, c.y, DepthForHeight(c.y)});
    HideLevelPanel();
    PlaySound(overviewSound);
}

bool MapSession::TryEnterOverview()
{
    if (interactive != 1)
        return false;
    EnterOverview();
    return true;
}
