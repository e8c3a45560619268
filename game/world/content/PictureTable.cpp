#include "game/world/content/PictureTable.h"

#include "api/core/Debug.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ResourceSelector.h"

void PictureTable::OnEnable()
{
    lookup = New<System::Collections::Generic::Dictionary<System::String, PictureTableEntry>>();
    for (int32_t i = 0; entries.Get() && i < entries->get_Length(); ++i)
        if ((*entries)[i].Get() != nullptr && (*entries)[i]->name.Get() != nullptr)
            lookup->set_Item((*entries)[i]->name, (*entries)[i]);
}

Ref<RederEngine::Sprite> PictureTable::Get(const Ref<System::String>& name)
{
    if (lookup.Get() == nullptr)
        OnEnable();
    Ref<PictureTableEntry> entry;
    if (name.Get() == nullptr || !lookup->TryGetValue(name, entry))
    {
        // Content without a picture for a name shows nothing there and says so.
        RederEngine::Debug::LogError(System::String::Concat(Str("PictureTable: no picture named "), name.Get() ? name : Str("(none)")));
        return nullptr;
    }
    return entry->picture;
}

REDER_CLASS_BEGIN(PictureTableEntry, "", "PictureTableEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(picture);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PictureTable, "", "PictureTable")
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(lookup, kFieldPrivate);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Get);
    REDER_METHOD(get_Entries);
    REDER_METHOD(set_Entries);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LanguageSourceEntry, "", "LanguageSourceEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(language);
    REDER_FIELD(source);
REDER_CLASS_END()
