#include "game/ui/UIManager.h"

#include "game/StandInCalls.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/LevelRuntime.h"

void UIManager::ShowLevelTitle(Ref<LevelAddress> address, int32_t)
{
    StandInCalls::Note("UIManager.ShowLevelTitle " + LevelAddressText(address)->ToUtf8());
}

void UIManager::ShowCheckpointNotice()
{
    StandInCalls::Note("UIManager.ShowCheckpointNotice");
}

void UIManager::ShowItemNotice(Ref<LevelRuntime>, int32_t a, int32_t b)
{
    StandInCalls::Note("UIManager.ShowItemNotice " + std::to_string(a) + " " + std::to_string(b));
}

REDER_CLASS_BEGIN(UIManager, "", "UIManager")
    REDER_METHOD(ShowLevelTitle);
    REDER_METHOD(ShowCheckpointNotice);
    REDER_METHOD(ShowItemNotice);
REDER_CLASS_END()
