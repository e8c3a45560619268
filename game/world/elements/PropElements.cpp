#include "game/world/elements/PropElements.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/elements/VisualHolderBase.h"

using RederEngine::Transform;
using RederEngine::Vector3;

void RotatedPropElement::ctor()
{
    localRotation = RederEngine::Quaternion::get_identity();
}

void RotatedPropElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    prop = MakeProp(runtime->get_SpaceRoot());
    if (prop)
        prop->setting = propSetting;
}

Ref<PlacedProp> RotatedPropElement::MakeProp(Ref<Transform> parent)
{
    Ref<PlacedProp> made = AssetRegistry::SpawnRotatedProp()->GetComponent<PlacedProp>();
    if (!made)
        return nullptr;
    Ref<Transform> t = made->get_transform();
    t->SetParent(parent, true);
    localPosition.z = kPropDepth;
    t->set_localPosition(localPosition);
    t->set_localRotation(localRotation);
    if (flip)
    {
        Vector3 scale = t->get_localScale();
        scale.x = -scale.x;
        t->set_localScale(scale);
    }
    return made;
}

Vector3 RotatedPropElement::GetWorldPoint(Ref<LevelSpace> space)
{
    return ResolveTransform(this, space)->TransformPoint(localPosition);
}

void RotatedPropElement::SetWorldPoint(Ref<LevelSpace> space, Vector3 point)
{
    localPosition = ResolveTransform(this, space)->InverseTransformPoint(point);
}

void PropPointElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    MakeProp(runtime->get_SpaceRoot());
}

Ref<PlacedProp> PropPointElement::MakeProp(Ref<Transform> parent)
{
    Ref<PlacedProp> made = AssetRegistry::SpawnPointProp()->GetComponent<PlacedProp>();
    if (!made)
        return nullptr;
    made->get_transform()->SetParent(parent, true);
    made->get_transform()->set_localPosition(localPosition);
    return made;
}

Ref<Transform> PropPointElement::MakePropTransform(Ref<Transform> parent)
{
    Ref<PlacedProp> made = MakeProp(parent);
    return made ? made->get_transform() : nullptr;
}

Vector3 PropPointElement::GetWorldPoint(Ref<LevelSpace> space)
{
    return ResolveTransform(this, space)->TransformPoint(localPosition);
}

void PropPointElement::SetWorldPoint(Ref<LevelSpace> space, Vector3 point)
{
    localPosition = ResolveTransform(this, space)->InverseTransformPoint(point);
}

void PropPointElement::ApplyPose(Ref<Transform> transform)
{
    transform->set_position(GetWorldPoint(nullptr));
}

Ref<System::Object> DetachElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 0)
        Run();
    return nullptr;
}

void DetachElement::Run()
{
    Ref<VisualHolderBase> holder = levelRuntime->get_ActiveRoot()->get_gameObject()->GetComponentInChildren<VisualHolderBase>(false);
    if (!RederEngine::Object::OperatorBool(holder) || !RederEngine::Object::OperatorBool(holder->visual))
        return;
    Ref<RederEngine::GameObject> held = holder->visual->get_gameObject();
    holder->visual = nullptr;
    GameUtils::DestroyObject(held);
    GameUtils::DestroyObject(this);
}

REDER_CLASS_BEGIN(PlacedProp, "", "PlacedProp")
    REDER_FIELD(setting);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RotatedPropElement, "", "RotatedPropElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(localPosition);
    REDER_FIELD(localRotation);
    REDER_FIELD(prop);
    REDER_FIELD(flip);
    REDER_FIELD(propSetting);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(MakeProp);
    REDER_METHOD(GetWorldPoint);
    REDER_METHOD(SetWorldPoint);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PropPointElement, "", "PropPointElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(localPosition);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(MakeProp);
    REDER_METHOD(MakePropTransform);
    REDER_METHOD(GetWorldPoint);
    REDER_METHOD(SetWorldPoint);
    REDER_METHOD(ApplyPose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DetachElement, "", "DetachElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(levelRuntime);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Run);
REDER_CLASS_END()
