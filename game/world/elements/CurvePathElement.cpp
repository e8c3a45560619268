#include "game/world/elements/CurvePathElement.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Keyframe;
using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

bool CurveKeyPresets::TryGet(Ref<System::String> name, Keyframe& key)
{
    Ref<System::Object> found;
    if (!keys->TryGetValue(name, found))
        return false;
    key = Unbox<Keyframe>(found);
    return true;
}

Keyframe CurveKeyPresets::get_Item(Ref<System::String> name)
{
    return Unbox<Keyframe>(keys->get_Item(name));
}

void CurveKeyPresets::set_Item(Ref<System::String> name, Keyframe key)
{
    keys->set_Item(name, Box(key));
}

void CurvePathElement::ctor()
{
    parameter = 4.0f;
    referenceTarget = true;
}

CurveKeyPresets CurvePathElement::NewKeyPresets()
{
    CurveKeyPresets presets;
    presets.keys = New<System::Collections::Generic::Dictionary<System::String, System::Object>>();
    return presets;
}

void CurvePathElement::set_Target(Ref<Transform> value)
{
    if (Object::OperatorEquals(value, target))
        return;
    const Vector3 world = GetWorldPoint(nullptr);
    target = value;
    SetWorldPoint(nullptr, world);
}

Ref<Transform> CurvePathElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (referenceTarget && Object::OperatorBool(target))
        return target;
    return PointElement::GetReferenceTransform(space);
}

Vector2 CurvePathElement::get_Origin()
{
    const Vector3 p = Object::OperatorBool(anchor) ? anchor->get_transform()->get_localPosition() : get_transform()->get_position();
    return {p.x, p.y};
}

Vector2 CurvePathElement::PathToWorld(float x, float y)
{
    if (Object::OperatorBool(target))
    {
        const Vector3 p = target->TransformPoint({x + pointX, y + pointY, 0.0f});
        return {p.x, p.y};
    }
    const Vector2 origin = get_Origin();
    return {origin.x + pointX + x, origin.y + pointY + y};
}

Vector2 CurvePathElement::WorldToPath(float x, float y)
{
    if (Object::OperatorBool(target))
    {
        // The exact inverse of PathToWorld, also under a rotated or scaled target.
        const Vector3 p = target->InverseTransformPoint({x, y, 0.0f});
        return {p.x - pointX, p.y - pointY};
    }
    const Vector2 origin = get_Origin();
    return {x - pointX - origin.x, y - pointY - origin.y};
}

Vector2 CurvePathElement::EvaluatePosition(float t)
{
    const float x = (*axisCurves)[0]->curve->Evaluate(t);
    const float y = (*axisCurves)[1]->curve->Evaluate(t);
    return PathToWorld(x, y);
}

void CurvePathElement::Apply(float t)
{
    Ref<Transform> moved = get_MovedTransform();
    if (!Object::OperatorBool(moved))
        return;
    const Vector2 p = EvaluatePosition(t);
    moved->set_position({p.x, p.y, 0.0f});
    if (applyRotation)
        GameUtils::SetLocalAngleZ(moved, EvaluateRotation(t));
}

void CurvePathElement::RecordKey(bool rotationOnly, CurveKeyPresets presets, float time, float worldX, float worldY, float angle)
{
    if (!Object::OperatorBool(get_MovedTransform()))
        return;
    if (rotationOnly)
    {
        if (!applyRotation)
            return;
        Keyframe key = presets.get_Item(Str(kRotationKey));
        key.value = angle;
        key.time = time;
        rotationCurve->AddKey(key);
        return;
    }
    const Vector2 local = WorldToPath(worldX, worldY);
    Keyframe x = presets.get_Item(Str(kXKey));
    x.value = local.x;
    x.time = time;
    (*axisCurves)[0]->curve->AddKey(x);
    Keyframe y = presets.get_Item(Str(kYKey));
    y.value = local.y;
    y.time = time;
    (*axisCurves)[1]->curve->AddKey(y);
}

void CurvePathElement::SetAnchoredPoint(Ref<RederEngine::Component> value, Vector3 worldPoint)
{
    SetWorldPoint(nullptr, worldPoint);
    anchor = value;
}

REDER_CLASS_BEGIN(CurveHolder, "", "CurveHolder")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(curve);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(CurveKeyPresets, "", "CurveKeyPresets")
    REDER_FIELD(keys);
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(CurvePathElement, "", "CurvePathElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(parameter);
    REDER_FIELD(axisCurves);
    REDER_FIELD(rotationCurve);
    REDER_FIELD(applyRotation);
    REDER_FIELD(referenceTarget);
    REDER_FIELD(target);
    REDER_FIELD(anchor);
    REDER_FIELD(movedTransform);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(NewKeyPresets);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(get_Origin);
    REDER_METHOD(PathToWorld);
    REDER_METHOD(WorldToPath);
    REDER_METHOD(EvaluateRotation);
    REDER_METHOD(EvaluatePosition);
    REDER_METHOD(get_MovedTransform);
    REDER_METHOD(Apply);
    REDER_METHOD(RecordKey);
    REDER_METHOD(SetAnchoredPoint);
    REDER_METHOD(set_Anchor);
REDER_CLASS_END()
