#include "game/presentation/controls/TouchControlArea.h"

#include <cmath>
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void TouchControlArea::ctor()
{
    allowedActions = kAllActions;
    controlsVisible = true;
}

void TouchControlArea::set_Enabled(bool value)
{
    set_enabled(value);
    OnControlsStateChanged();
}

void TouchControlArea::set_ControlsVisible(bool value)
{
    controlsVisible = value;
    OnControlsStateChanged();
}

void TouchControlArea::set_AllowedActions(int32_t mask)
{
    allowedActions = mask;
    OnActionsChanged();
}

ProbeHit TouchControlArea::ProbePath(int32_t layerMask, RederEngine::Vector3 reference, RederEngine::Vector2 from, RederEngine::Vector2 to)
{
    if (probe.Get() != nullptr)
        return probe->Invoke(layerMask, reference, from, to);
    ProbeHit found{};
    found.reference = reference;
    const RederEngine::Vector2 path{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(path.x * path.x + path.y * path.y);
    if (!(length > 0.0f))
        return found;
    const RederEngine::RaycastHit2D hit = RederEngine::Physics2D::Raycast(from, {path.x / length, path.y / length}, length, layerMask);
    Ref<RederEngine::Collider2D> collider = hit.get_collider();
    if (!RederEngine::Object::OperatorBool(collider))
        return found;
    found.status = ProbeHit::kAttachable;
    found.point = hit.point;
    found.normal = hit.normal;
    found.body = collider->get_attachedRigidbody();
    return found;
}

void TouchControlArea::AttachRope(ProbeHit hit)
{
    lastRopeHit = hit;
    ++ropeAttaches;
}

REDER_VALUE_TYPE_BEGIN(ProbeHit, "", "ProbeHit")
    REDER_FIELD(status);
    REDER_FIELD(point);
    REDER_FIELD(normal);
    REDER_FIELD(reference);
    REDER_FIELD(body);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(ControlCommandHandler, "", "ControlCommandHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProbeHandler, "", "ProbeHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchControlArea, "", "TouchControlArea")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(commandEvent);
    REDER_FIELD(allowedActions);
    REDER_FIELD(controlsVisible);
    REDER_FIELD(controlsOpaque);
    REDER_FIELD(moveBlocked);
    REDER_FIELD(commandHandler);
    REDER_FIELD(probe);
    REDER_FIELD_ACCESS(ropeAttaches, kFieldPrivate);
    REDER_FIELD_ACCESS(lastRopeHit, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(get_ControlsVisible);
    REDER_METHOD(set_ControlsVisible);
    REDER_METHOD(get_ControlsOpaque);
    REDER_METHOD(set_ControlsOpaque);
    REDER_METHOD(get_AllowedActions);
    REDER_METHOD(set_AllowedActions);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(MoveAllowed);
    REDER_METHOD(ProbePath);
    REDER_METHOD(AttachRope);
REDER_CLASS_END()
