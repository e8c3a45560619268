#include "platform/linux/player/RectTrace.h"

#include <algorithm>
#include <cstdio>
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace
{
// The canvas nearest above the transform (its own object's first).
UI::Canvas* CanvasAbove(Transform& transform)
{
    for (Transform* at = &transform; at != nullptr; at = at->GetParent())
        if (UI::Canvas* canvas = at->GetGameObject().QueryComponent<UI::Canvas>(); canvas != nullptr)
            return canvas;
    return nullptr;
}
} // namespace

void PrintTracedRects(const std::vector<std::string>& names, uint64_t frame, float screenHeight)
{
    if (names.empty())
        return;
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<GameObject>(), objects, true);
    for (const std::string& name : names)
        for (Object* object : objects)
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            if (name != gameObject.GetName() || !gameObject.IsActive())
                continue;
            UI::RectTransform* rect = gameObject.QueryComponent<UI::RectTransform>();
            UI::Canvas* canvas = rect != nullptr ? CanvasAbove(*rect) : nullptr;
            // An overlay canvas's world is the screen's pixels, y up.
            if (canvas == nullptr || canvas->GetRootCanvas().GetRenderMode() != UI::kRenderModeOverlay)
                continue;
            const Rectf local = rect->GetRect();
            const Matrix4x4f toWorld = rect->GetLocalToWorldMatrix();
            float left = 0, right = 0, bottom = 0, top = 0;
            for (int corner = 0; corner < 4; ++corner)
            {
                const Vector3f at = toWorld.MultiplyPoint3(Vector3f(corner & 1 ? local.GetXMax() : local.x, corner & 2 ? local.GetYMax() : local.y, 0.0f));
                left = corner == 0 ? at.x : std::min(left, at.x);
                right = corner == 0 ? at.x : std::max(right, at.x);
                bottom = corner == 0 ? at.y : std::min(bottom, at.y);
                top = corner == 0 ? at.y : std::max(top, at.y);
            }
            std::printf("rect %llu %s %.1f %.1f %.1f %.1f\n", static_cast<unsigned long long>(frame), name.c_str(), double(left), double(screenHeight - top),
                        double(right - left), double(top - bottom));
        }
}
