#include "game/world/contraptions/RopeLinkBuilder.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<RederEngine::HingeJoint2D> RopeLinkBuilder::Link(Ref<RopeLink> segment, Ref<RederEngine::Transform> target, float limit, float gravityFactor)
{
    using RederEngine::Object;
    if (!segment || !Object::OperatorBool(segment->body) || !Object::OperatorBool(target))
    {
        RederEngine::Debug::LogError(Str("RopeLinkBuilder: a link needs a segment with a body and a target"));
        return nullptr;
    }
    segment->body->set_gravityScale(gravityFactor);
    Ref<RederEngine::HingeJoint2D> joint = segment->body->get_gameObject()->AddComponent<RederEngine::HingeJoint2D>();
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_anchor({0.0f, segment->length});
    const RederEngine::Vector3 place = target->get_position();
    Ref<RederEngine::Rigidbody2D> carrier = target->get_gameObject()->GetComponentInParent<RederEngine::Rigidbody2D>();
    if (Object::OperatorBool(carrier) && carrier != segment->body)
    {
        joint->set_connectedBody(carrier);
        joint->set_connectedAnchor(carrier->GetPoint({place.x, place.y}));
    }
    else
        joint->set_connectedAnchor({place.x, place.y});
    RederEngine::JointAngleLimits2D limits;
    limits.set_lowerAngle(-limit);
    limits.set_upperAngle(limit);
    joint->set_limits(limits);
    joint->set_useLimits(true);
    return joint;
}
