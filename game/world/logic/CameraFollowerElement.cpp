#include "game/world/logic/CameraFollowerElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

void CameraFollowerElement::StartInLevel(Ref<LevelRuntime> level)
{
    follower = Cast<RederEngine::Behaviour>(RederEngine::Object::Instantiate(follower));
    followerBody = follower->GetComponent<RederEngine::Rigidbody2D>();
    followerTransform = follower->get_transform();
    followerTransform->SetParent(level->get_Root(), true);
    if (!activeAtStart)
        OnInput(1, nullptr);
}

Ref<System::Object> CameraFollowerElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 0 || inputId == 1)
    {
        set_enabled(inputId == 0);
        follower->set_enabled(inputId == 0);
    }
    return nullptr;
}

void CameraFollowerElement::Update()
{
    const RederEngine::Vector3 camera = CameraService::get_Instance()->get_transform()->get_localPosition();
    if (RederEngine::Object::OperatorBool(followerBody))
        followerBody->MovePosition({camera.x, camera.y});
    else
        followerTransform->set_position({camera.x, camera.y, 0.0f});
}

REDER_CLASS_BEGIN(CameraFollowerElement, "", "CameraFollowerElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(activeAtStart);
    REDER_FIELD(follower);
    REDER_FIELD(followerTransform);
    REDER_FIELD(followerBody);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Update);
REDER_CLASS_END()
