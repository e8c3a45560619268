#include "game/levels/elements/map/MenuScreenStandIns.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
template <typename T>
Ref<T> MakeScreen(const char* name)
{
    return New<RederEngine::GameObject>(Str(name))->template AddComponent<T>();
}
} // namespace

Ref<SessionScreen> SessionScreen::Create()
{
    return MakeScreen<SessionScreen>(kObjectName);
}

Ref<OverlayScreen> OverlayScreen::Create()
{
    return MakeScreen<OverlayScreen>(kObjectName);
}

Ref<ListScreen> ListScreen::Create()
{
    return MakeScreen<ListScreen>(kObjectName);
}

REDER_CLASS_BEGIN(SessionScreen, "", "SessionScreen")
    REDER_FIELD(backRequested);
    REDER_FIELD(continueRequested);
    REDER_FIELD(shown);
    REDER_METHOD(Create);
    REDER_METHOD(SetShown);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OverlayScreen, "", "OverlayScreen")
    REDER_FIELD(returnRequested);
    REDER_FIELD(shown);
    REDER_METHOD(Create);
    REDER_METHOD(SetShown);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ListScreen, "", "ListScreen")
    REDER_FIELD(levelChosen);
    REDER_FIELD(closed);
    REDER_FIELD(list);
    REDER_FIELD(shown);
    REDER_METHOD(Create);
    REDER_METHOD(SetShown);
    REDER_METHOD(SetList);
REDER_CLASS_END()
