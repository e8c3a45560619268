#include "game/services/input/PointerFollower.h"

#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

void PointerFollower::Awake()
{
    UIComponent::Awake();
    rectTransform = Cast<RederEngine::RectTransform>(get_transform());
}

void PointerFollower::HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record)
{
    RederEngine::Vector2 local{};
    RederEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, record->position, record->PressCamera(), local);
    follower->set_localPosition({local.x, local.y, 0.0f});
}

REDER_CLASS_BEGIN(PointerFollower, "", "PointerFollower")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerDownListener);
    REDER_FIELD(follower);
    REDER_FIELD(rectTransform);
    REDER_METHOD(Awake);
    REDER_METHOD(HandlePointerDown);
REDER_CLASS_END()
