// ItemCatalogue: the asset that lists the hero's items of its two categories (throw gear and pound
// gear), each with its icon, and builds the localisation keys of their names and descriptions.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Sprite;
} // namespace RederEngine

class ItemCatalogue final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ItemCatalogue, RederEngine::ScriptableObject);
    // Its slot in the asset registry.
    static constexpr int32_t kRegistrySlot = 23;
    static constexpr const char* kKeyPrefix = "item_";
    static constexpr const char* kKeySeparator = "_";
    static constexpr const char* kKey1Suffix = "_name";
    static constexpr const char* kKey2Suffix = "_info";

    int32_t GetCount(int32_t category);
    // Category 0 is the first list, any other the second.
    Ref<System::Array<RederEngine::Sprite>> GetItems(int32_t category) { return category == 0 ? icons0 : icons1; }
    // The icon of item `number` of the kind's category; none for a number the list lacks.
    Ref<RederEngine::Sprite> GetItem(int32_t kind, int32_t number);
    Ref<System::String> GetTextKey1(int32_t category, int32_t index) { return TextKey(category, index, kKey1Suffix); }
    Ref<System::String> GetTextKey2(int32_t category, int32_t index) { return TextKey(category, index, kKey2Suffix); }

    Ref<System::Array<RederEngine::Sprite>> icons0;
    Ref<System::Array<RederEngine::Sprite>> icons1;

private:
    static Ref<System::String> TextKey(int32_t category, int32_t index, const char* suffix);
};
