// The map's special collectible and the physical contraptions' item catalogue, standing in until
// those arrive.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class Sprite;
} // namespace RederEngine

// A special collectible of a map: its slot and its body.
class SpecialPickup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpecialPickup, RederEngine::MonoBehaviour);
    int32_t slot;
    Ref<RederEngine::Component> collectible;
};

// The item catalogue of the physical contraptions: per category the items' icons, and the keys of
// their two texts.
class ItemCatalogue final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ItemCatalogue, RederEngine::ScriptableObject);
    static constexpr const char* kKeyPrefix = "item_";
    static constexpr const char* kKeySeparator = "_";
    static constexpr const char* kKey1Suffix = "_name";
    static constexpr const char* kKey2Suffix = "_info";

    int32_t GetCount(int32_t category);
    Ref<System::Array<RederEngine::Sprite>> GetItems(int32_t category) { return category == 0 ? icons0 : icons1; }
    Ref<System::String> GetTextKey1(int32_t category, int32_t index) { return TextKey(category, index, kKey1Suffix); }
    Ref<System::String> GetTextKey2(int32_t category, int32_t index) { return TextKey(category, index, kKey2Suffix); }

    Ref<System::Array<RederEngine::Sprite>> icons0;
    Ref<System::Array<RederEngine::Sprite>> icons1;

private:
    static Ref<System::String> TextKey(int32_t category, int32_t index, const char* suffix);
};
