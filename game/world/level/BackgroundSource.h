// The level's background: a template that a level start copies under the level root, inside a
// static body that carries the camera limits, so background pieces can find the view they fill.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Rect.h"

// The camera limits the background was made for.
class BackgroundLimits final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BackgroundLimits, RederEngine::MonoBehaviour);
    float x;
    float y;
    float width;
    float height;
};

class BackgroundSource final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BackgroundSource, RederEngine::MonoBehaviour);
    // When the source holds a background: its copy, made a static body with the limits and its
    // effects prepared, is answered and handed out as the handle. Else null and no handle.
    static Ref<RederEngine::Transform> Create(const Ref<BackgroundSource>& source, Ref<RederEngine::GameObject>& handle, RederEngine::Rect limits);

    Ref<RederEngine::GameObject> background;
};
