#include "game/world/elements/FollowingLimitElement.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Object;

Ref<System::Object> FollowingLimitElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 0)
        set_enabled(true);
    else if (inputId == 1)
        set_enabled(false);
    return nullptr;
}

Ref<RederEngine::Transform> FollowingLimitElement::Place(Ref<RederEngine::Transform> prefab, Ref<RederEngine::Rigidbody2D>& body)
{
    Ref<RederEngine::Transform> made = Cast<RederEngine::Transform>(Object::Instantiate(prefab));
    made->SetParent(level->get_Root(), false);
    made->set_localPosition({pointX, pointY, 0.0f});
    const RederEngine::Vector3 s = made->get_localScale();
    made->set_localScale({s.x * scale, s.y * scale, s.z * scale});
    body = made->GetComponent<RederEngine::Rigidbody2D>();
    return made;
}

void FollowingLimitElement::StartInSpace(Ref<LevelSpace> space)
{
    level = Cast<LevelRuntime>(space);
    limit = Place(limitPrefab, limitBody);
    startTime = RederEngine::Time::get_fixedTime();
    if (!Object::OperatorBool(secondPrefab))
        return;
    second = Place(secondPrefab, secondBody);
    const RederEngine::Rect bounds = CameraService::get_Instance()->get_Bounds();
    second->set_position({bounds.get_max().x, bounds.get_max().y, 0.0f});
}

void FollowingLimitElement::MoveTo(const Ref<RederEngine::Rigidbody2D>& body, const Ref<RederEngine::Transform>& t, float x, float y)
{
    if (Object::OperatorBool(body))
        body->MovePosition({x, y});
    else
        t->set_position({x, y, 0.0f});
}

void FollowingLimitElement::Update()
{
    Ref<CameraService> camera = CameraService::get_Instance();
    const RederEngine::Rect bounds = camera->get_Bounds();
    float left = bounds.get_x();
    float right = bounds.get_max().x;
    const float heroX = level->get_Hero()->get_FrontPoint().x;
    if (heroX - left > leadDistance)
        left += (heroX - left - leadDistance) * catchUp;
    left += speed * RederEngine::Time::get_deltaTime();
    const RederEngine::Rect view = camera->GetViewRect(0.0f);
    if (followRight)
    {
        const float target = left + view.get_width();
        right = right > target ? CameraService::Damp(right, target, kRightDamping) : target;
    }
    camera->SetBounds(RederEngine::Rect::FromMinMax(left, bounds.get_y(), right, bounds.get_max().y));
    const float bottom = view.get_y();
    const float y = std::min(CameraService::Damp(limit->get_position().y, bottom, catchUp), bottom + bottomMargin);
    MoveTo(limitBody, limit, left, y);
    if (Object::OperatorBool(second))
        MoveTo(secondBody, second, right, y);
}

Ref<System::String> FollowingLimitElement::get_ClassText()
{
    return Str("following limit");
}

REDER_CLASS_BEGIN(FollowingLimitElement, "", "FollowingLimitElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(limitPrefab);
    REDER_FIELD(secondPrefab);
    REDER_FIELD(speed);
    REDER_FIELD(leadDistance);
    REDER_FIELD(bottomMargin);
    REDER_FIELD(catchUp);
    REDER_FIELD(followRight);
    REDER_FIELD(scale);
    REDER_FIELD_ACCESS(limitBody, kFieldPrivate);
    REDER_FIELD_ACCESS(limit, kFieldPrivate);
    REDER_FIELD_ACCESS(secondBody, kFieldPrivate);
    REDER_FIELD_ACCESS(second, kFieldPrivate);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(Update);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
