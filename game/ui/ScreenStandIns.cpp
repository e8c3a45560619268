#include "game/ui/ScreenStandIns.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/levels/elements/market/MarketCatalogue.h"
#include "game/input/GameInput.h"
#include "game/ui/UIManager.h"
#include "packages/ui-toolkit/core/Selectable.h"

void UnlockPanel::Attach(Ref<UIManager> owner)
{
    onClosed = closed;
    Init(owner);
}

void UnlockPanel::Fill(Ref<System::Object> data, float x, float y, float z)
{
    Open(As<MarketCatalogue>(data), {x, y, z});
}

REDER_CLASS_BEGIN(UnlockPanel, "", "UnlockPanel")
    REDER_FIELD(closed);
    REDER_METHOD(Attach);
    REDER_METHOD(Fill);
    REDER_METHOD_SIGNATURE(Open, void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpecialPickup, "", "SpecialPickup")
    REDER_FIELD(slot);
    REDER_FIELD(collectible);
REDER_CLASS_END()

int32_t ItemCatalogue::GetCount(int32_t category)
{
    Ref<System::Array<RederEngine::Sprite>> items = GetItems(category);
    return items ? items->get_Length() : 0;
}

Ref<System::String> ItemCatalogue::TextKey(int32_t category, int32_t index, const char* suffix)
{
    const std::string key = std::string(kKeyPrefix) + (category == 0 ? "throw" : "pound") + kKeySeparator + std::to_string(index + 1) + suffix;
    return Str(key.c_str());
}

REDER_CLASS_BEGIN(ItemCatalogue, "", "ItemCatalogue")
    REDER_FIELD(icons0);
    REDER_FIELD(icons1);
    REDER_METHOD(GetCount);
    REDER_METHOD(GetItems);
    REDER_METHOD(GetTextKey1);
    REDER_METHOD(GetTextKey2);
REDER_CLASS_END()
