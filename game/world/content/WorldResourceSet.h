#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/world/content/PictureTable.h"

class FileRequest;
class ResourceSelector;
namespace RederEngine
{
class Sprite;
}

class NameTextEntry final : public System::Object
{
    REDER_CLASS(NameTextEntry, System::Object);
    Ref<System::String> name;
    Ref<System::String> text;
};

class WorldResourceSet final : public RederEngine::ScriptableObject
{
    REDER_CLASS(WorldResourceSet, RederEngine::ScriptableObject);
    // One character.
    static constexpr const char* kSeparator = "_";
    static constexpr const char* kDefaultSuffix = "loc";

    void ctor();
    // A later entry for a language replaces an earlier one; a repeated name keeps the first, with a
    // logged error; names with an empty text are left out.
    void OnEnable();
    // Loads name (up to its last separator) + separator + suffix from the current language's
    // source and answers the source's load handle (none when it fetches nothing); without a source
    // for the language (or for a companion name that is not one plain name) the callback hears
    // null at once and the answer is none. text is the name's text, or null.
    Ref<FileRequest> LoadCompanion(const Ref<System::String>& name, const Ref<System::ActionOf<System::String>>& callback, Ref<System::String>& text);
    static Ref<System::String> CompanionName(const Ref<System::String>& name, const Ref<System::String>& suffix);
    Ref<ResourceSelector> get_LevelSource() { return levelSource; }

    Ref<System::Array<LanguageSourceEntry>> languageEntries;
    Ref<System::Array<NameTextEntry>> nameEntries;
    bool skipNames;
    Ref<System::String> suffix;
    Ref<ResourceSelector> levelSource;
    Ref<System::Collections::Generic::Dictionary<int32_t, LanguageSourceEntry>> languageLookup;
    Ref<System::Collections::Generic::Dictionary<System::String, NameTextEntry>> nameLookup;
};
