// JointElement`1: a level element that makes a 2D joint of type T on its body element's body at level
// start, connected to another element's body or to the level's world body.
#pragma once
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Joint2D.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/level/LevelRuntime.h"

template<class T>
class JointElement : public TargetedElement
{
    REDER_GENERIC_CLASS(JointElement, TargetedElement);
    using Vector2 = RederEngine::Vector2;

    void CreateJoint(const Ref<LevelRuntime>& level)
    {
        Ref<T> made = body->get_Body()->get_gameObject()->template AddComponent<T>();
        made->set_enableCollision(enableCollision);
        made->set_anchor(ToBodySpace(body, anchor));
        made->set_autoConfigureConnectedAnchor(false);
        if (connected)
        {
            made->set_connectedBody(connected->get_Body());
            made->set_connectedAnchor(ToBodySpace(connected, connectedAnchor));
        }
        else
        {
            // With no connected element the authored point is already in world space.
            made->set_connectedBody(level->worldAnchorBody);
            made->set_connectedAnchor(connectedAnchor);
        }
        joint = made;
    }

    static Vector2 ToBodySpace(const Ref<ObjectOperationsElement>& element, Vector2 point)
    {
        Ref<RederEngine::Rigidbody2D> body = element->get_Body();
        if (element->get_gameObject().Get() == body->get_gameObject().Get())
            return point;
        const RederEngine::Vector3 world = element->get_transform()->TransformPoint({point.x, point.y, 0.0f});
        const RederEngine::Vector3 local = body->get_transform()->InverseTransformPoint(world);
        return {local.x, local.y};
    }

    // A joint element's position is its anchor, kept in the body element's space (the element's
    // own without one); z is dropped.
    void SetSpacePosition(Ref<LevelSpace>, RederEngine::Vector3 world) override
    {
        const RederEngine::Vector3 local = ReferenceOrOwnTransform(this, body)->InverseTransformPoint(world);
        anchor = {local.x, local.y};
    }

    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace>) override
    {
        const RederEngine::Vector3 world = ReferenceOrOwnTransform(this, body)->TransformPoint({anchor.x, anchor.y, 0.0f});
        return {world.x, world.y, 0.0f};
    }

    // Input 0: below 0.5 the body snaps onto the connected body, else the other way; the two
    // anchors meet as the joint holds them, each in its body's space.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override
    {
        if (inputId != 0)
            return nullptr;
        const Vector2 own = ToBodySpace(body, anchor);
        if (!RederEngine::Object::OperatorBool(connected))
        {
            // Held to the level's static body: the body meets the level-space point; the static
            // body itself never moves.
            if (Unbox<float>(value) < 0.5f)
                SnapBodyTo(body->get_Body(), own, LevelPoint(connectedAnchor));
            return nullptr;
        }
        const Vector2 other = ToBodySpace(connected, connectedAnchor);
        if (Unbox<float>(value) < 0.5f)
            SnapBodies(body->get_Body(), connected->get_Body(), own, other);
        else
            SnapBodies(connected->get_Body(), body->get_Body(), other, own);
        return nullptr;
    }

    // A level-space point in world space, through the static body the joint holds to.
    Vector2 LevelPoint(Vector2 point)
    {
        Ref<RederEngine::Rigidbody2D> level = RederEngine::Object::OperatorBool(joint) ? joint->get_connectedBody() : nullptr;
        return RederEngine::Object::OperatorBool(level) ? level->GetRelativePoint(point) : point;
    }

    static void SnapBodies(const Ref<RederEngine::Rigidbody2D>& moved, const Ref<RederEngine::Rigidbody2D>& other, Vector2 movedAnchor, Vector2 otherAnchor)
    {
        // The other body's anchor in world space.
        SnapBodyTo(moved, movedAnchor, other->GetRelativePoint(otherAnchor));
    }

    static void SnapBodyTo(const Ref<RederEngine::Rigidbody2D>& moved, Vector2 movedAnchor, Vector2 meet)
    {
        const float radians = moved->get_rotation() * 0.017453292f;
        const float c = std::cos(radians), s = std::sin(radians);
        moved->set_position({meet.x - (movedAnchor.x * c - movedAnchor.y * s), meet.y - (movedAnchor.x * s + movedAnchor.y * c)});
        moved->set_velocity({0.0f, 0.0f});
        moved->set_angularVelocity(0.0f);
    }

    Ref<ObjectOperationsElement> body;
    Ref<ObjectOperationsElement> connected;
    Vector2 anchor;
    Vector2 connectedAnchor;
    bool enableCollision;
    Ref<T> joint;
};

template<class T>
void JointElement<T>::DescribeManagedClass(ManagedClassDescriber<JointElement<T>>& d)
{
    d.template GenericArguments<T>().Name("", "JointElement`1");
    REDER_FIELD(body);
    REDER_FIELD(connected);
    REDER_FIELD(anchor);
    REDER_FIELD(connectedAnchor);
    REDER_FIELD(enableCollision);
    REDER_FIELD_ACCESS(joint, kFieldPrivate);
    REDER_METHOD(CreateJoint);
    REDER_METHOD(ToBodySpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(SnapBodies);
    REDER_METHOD(SnapBodyTo);
    REDER_METHOD(LevelPoint);
}
