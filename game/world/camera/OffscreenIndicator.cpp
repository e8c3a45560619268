#include "game/world/camera/OffscreenIndicator.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraAttachment.h"
#include "game/characters/core/GameMath.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void OffscreenIndicator::ctor()
{
    hidden = true;
}

Ref<OffscreenIndicator> OffscreenIndicator::Create(Ref<RederEngine::Transform> target, float marginX, float marginY, float extraDistance, float maxDistance)
{
    Ref<OffscreenIndicator> indicator = New<RederEngine::GameObject>(Str("OffscreenIndicator"))->AddComponent<OffscreenIndicator>();
    indicator->edgeMode = kAllBorders;
    indicator->target = target;
    indicator->margin = {marginX, marginY};
    indicator->minDistance = std::sqrt(marginX * marginX + marginY * marginY) + extraDistance;
    indicator->maxDistance = maxDistance;
    return indicator;
}

void OffscreenIndicator::Awake()
{
    cachedTransform = get_transform();
    plane = New<RederEngine::GameObject>(Str("OffscreenIndicatorPlane"))->AddComponent<CameraAttachment>();
    plane->Attach(kPlaneDistance);
    destroyPending = false;
    cachedTransform->SetParent(plane->get_transform(), false);
}

void OffscreenIndicator::Update()
{
    fadeTimer -= RederEngine::Time::get_deltaTime();
    bool wantHidden = true;
    if (RederEngine::Object::OperatorBool(target))
        wantHidden = !PlaceAtBorder();
    else
        destroyPending = true;
    if (wantHidden != hidden)
    {
        hidden = wantHidden;
        RestartFade();
    }
    if (fadeTimer < 0.0f)
    {
        fadeTimer = 0.0f;
        if (destroyPending)
        {
            GameUtils::Destroy(plane->get_gameObject());
            return;
        }
    }
    const float k = (hidden ? fadeTimer : kFadeSeconds - fadeTimer) / kFadeSeconds;
    cachedTransform->set_localScale({k, k, k});
}

bool OffscreenIndicator::PlaceAtBorder()
{
    Ref<RederEngine::Transform> planeTransform = plane->get_transform();
    const Vector3 cornerWorld = planeTransform->get_position();
    const Vector2 corner{cornerWorld.x, cornerWorld.y};
    const Vector2 size = plane->fittedSize;
    viewRect = {corner.x + margin.x, corner.y + margin.y, size.x - 2.0f * margin.x, size.y - 2.0f * margin.y};
    edgePoint = {0.0f, 0.0f};
    const Vector2 centre{corner.x + size.x * 0.5f, corner.y + size.y * 0.5f};
    Ref<RederEngine::Transform> cameraTransform = planeTransform->get_parent();
    const float cameraZ = RederEngine::Object::OperatorBool(cameraTransform) ? cameraTransform->get_position().z : 0.0f;
    const Vector3 targetPosition = target->get_transform()->get_position();
    const float depth = targetPosition.z - cameraZ;
    // A target on the camera's plane has no projection: the marker stays as it was.
    if (depth == 0.0f)
        return !hidden;
    const float s = plane->get_Distance() / depth;
    const Vector2 projected{centre.x + (targetPosition.x - centre.x) * s, centre.y + (targetPosition.y - centre.y) * s};
    Vector2 crossing{0.0f, 0.0f};
    if (!FindCrossing(centre, projected, crossing))
        return false;
    edgePoint = crossing;
    const float dx = projected.x - crossing.x, dy = projected.y - crossing.y;
    edgeDistance = std::sqrt(dx * dx + dy * dy) / s;
    if (!(minDistance / s < edgeDistance && edgeDistance <= maxDistance))
        return false;
    cachedTransform->set_localPosition({crossing.x - corner.x, crossing.y - corner.y, 0.0f});
    return true;
}

bool OffscreenIndicator::FindCrossing(Vector2 centre, Vector2 projected, Vector2& crossing)
{
    const float right = viewRect.m_XMin + viewRect.m_Width;
    const float top = viewRect.m_YMin + viewRect.m_Height;
    switch (edgeMode)
    {
    case kAllBorders: return GameMath::ClipSegmentToRect(centre, projected, viewRect.m_XMin, viewRect.m_YMin, viewRect.m_Width, viewRect.m_Height, crossing);
    case kRightBorder:
        crossing = {right, projected.y};
        return projected.x > right;
    case kTopBorder:
        crossing = {projected.x, top};
        return projected.y > top;
    default: return false;
    }
}

REDER_CLASS_BEGIN(OffscreenIndicator, "", "OffscreenIndicator")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(target);
    REDER_FIELD_ACCESS(plane, kFieldPrivate);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD(edgeMode);
    REDER_FIELD(margin);
    REDER_FIELD_ACCESS(viewRect, kFieldPrivate);
    REDER_FIELD_ACCESS(edgePoint, kFieldPrivate);
    REDER_FIELD_ACCESS(edgeDistance, kFieldPrivate);
    REDER_FIELD(minDistance);
    REDER_FIELD_ACCESS(destroyPending, kFieldPrivate);
    REDER_FIELD(maxDistance);
    REDER_FIELD_ACCESS(fadeTimer, kFieldPrivate);
    REDER_FIELD_ACCESS(hidden, kFieldPrivate);
    REDER_METHOD(Create);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(RestartFade);
REDER_CLASS_END()
