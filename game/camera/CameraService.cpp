#include "game/camera/CameraService.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/StandInCalls.h"

Ref<CameraService> CameraService::get_Instance()
{
    Statics& statics = StaticsOf<CameraService>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
        statics.instance = New<RederEngine::GameObject>(Str("CameraService"))->AddComponent<CameraService>();
    return statics.instance;
}

void CameraService::SetPosition(RederEngine::Vector3 position, RederEngine::Vector3)
{
    StandInCalls::Note("CameraService.SetPosition " + std::to_string(int(position.x)) + "," + std::to_string(int(position.y)) + "," + std::to_string(int(position.z)));
}

void CameraService::SetLocalPosition(float x, float y, float z)
{
    get_transform()->set_localPosition({x, y, z});
}

void CameraService::Refresh()
{
    StandInCalls::Note("CameraService.Refresh");
}

void CameraService::SetBackground(int32_t clearFlags, bool black)
{
    StandInCalls::Note("CameraService.SetBackground " + std::to_string(clearFlags) + (black ? " black" : ""));
}

REDER_CLASS_BEGIN(CameraService, "", "CameraService")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(SetPosition);
    REDER_METHOD(SetLocalPosition);
    REDER_METHOD(Refresh);
    REDER_METHOD(SetBackground);
    REDER_METHOD(SetBackgroundAlpha);
    REDER_FIELD(backgroundAlpha);
    REDER_FIELD(followed);
    REDER_FIELD(bounds);
    REDER_METHOD(Follow);
    REDER_METHOD(SetBounds);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraAttachment, "", "CameraAttachment")
    REDER_FIELD(attachedDistance);
    REDER_FIELD(fittedSize);
    REDER_METHOD(Attach);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IntroSettings, "", "IntroSettings")
    REDER_FIELD(clipName);
    REDER_FIELD(preludePath);
    REDER_METHOD(PickPreludePath);
REDER_CLASS_END()
