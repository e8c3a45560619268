#include "game/world/effects/TransformKeeper.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Application.h"
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "api/imgui/GUI.h"
#include "engine/scripting/runtime/ManagedText.h"

void SelfDestroyer::Start()
{
    if (RederEngine::Object::OperatorBool(target))
        RederEngine::Object::DestroyImmediate(target);
    RederEngine::Object::DestroyImmediate(this);
}

void TransformKeeper::Start()
{
    startPosition = get_transform()->get_localPosition();
    startAngles = get_transform()->get_localEulerDegrees();
}

void TransformKeeper::Update()
{
    if (keepPosition)
        get_transform()->set_localPosition(startPosition);
    if (keepRotation)
        get_transform()->set_localEulerDegrees(startAngles);
}

void EnableOnFirstInput::Update()
{
    if (RederEngine::Input::get_touchCount() == 0 && !RederEngine::Input::GetMouseButtonDown(0))
        return;
    if (RederEngine::Object::OperatorBool(target))
        target->set_enabled(true);
    set_enabled(false);
}

REDER_CLASS_BEGIN(SelfDestroyer, "", "SelfDestroyer")
    REDER_FIELD(target);
    REDER_METHOD(Start);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransformKeeper, "", "TransformKeeper")
    REDER_FIELD(keepPosition);
    REDER_FIELD(keepRotation);
    REDER_FIELD_ACCESS(startPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(startAngles, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EnableOnFirstInput, "", "EnableOnFirstInput")
    REDER_FIELD(target);
    REDER_METHOD(Update);
REDER_CLASS_END()
