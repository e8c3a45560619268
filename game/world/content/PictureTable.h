// Pictures by name for the level book, and a language's resource source.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

class ResourceSelector;
namespace RederEngine
{
class Sprite;
}

class PictureTableEntry final : public System::Object
{
    REDER_CLASS(PictureTableEntry, System::Object);
    Ref<System::String> name;
    Ref<RederEngine::Sprite> picture;
};

class PictureTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PictureTable, RederEngine::ScriptableObject);
    void ctor() { entries = System::Array<PictureTableEntry>::New(0); }
    // A later entry of the same name replaces an earlier one.
    void OnEnable();
    // Null for a name that is not in the table: the book shows the slot's default picture.
    Ref<RederEngine::Sprite> Get(const Ref<System::String>& name);
    Ref<System::Array<PictureTableEntry>> get_Entries() { return entries; }
    void set_Entries(Ref<System::Array<PictureTableEntry>> value) { entries = value; }

    Ref<System::Array<PictureTableEntry>> entries;
    Ref<System::Collections::Generic::Dictionary<System::String, PictureTableEntry>> lookup;
};

class LanguageSourceEntry final : public System::Object
{
    REDER_CLASS(LanguageSourceEntry, System::Object);
    int32_t language;
    Ref<ResourceSelector> source;
};
