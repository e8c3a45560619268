#include "game/characters/hero/ItemCatalogue.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/Sprite.h"
#include "game/framework/utils/CollectionUtil.h"

int32_t ItemCatalogue::GetCount(int32_t category)
{
    Ref<System::Array<RederEngine::Sprite>> items = GetItems(category);
    return CollectionUtil::LengthOrZero(items);
}

Ref<RederEngine::Sprite> ItemCatalogue::GetItem(int32_t kind, int32_t number)
{
    Ref<System::Array<RederEngine::Sprite>> items = GetItems(kind);
    return items && number >= 0 && number < items->get_Length() ? (*items)[number] : nullptr;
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
    REDER_METHOD(GetItem);
    REDER_METHOD(GetTextKey1);
    REDER_METHOD(GetTextKey2);
REDER_CLASS_END()
