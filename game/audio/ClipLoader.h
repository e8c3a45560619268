// ClipLoader: the files behind the clip tables' slots. A slot's file is the player's data folder
// / table name / folder name / slot name + the clip extension; each of the three names comes from
// data, so each must be one plain path component, else the slot is skipped and logged.
// The loading of the files themselves waits for the game's audio input.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/audio/AudioClipTable.h"

class ClipLoader final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ClipLoader, RederEngine::MonoBehaviour);
    static constexpr const char* kExtension = ".ogg";
    using PathList = System::Collections::Generic::List<System::String>;

    // Null, and a logged error, for a slot whose names are not plain or whose folder index names
    // no folder (that one is skipped silently: it has no file by design).
    static Ref<System::String> ClipPath(const Ref<System::String>& root, const Ref<AudioClipTable>& table, const Ref<ClipSlot>& slot);
    // The file of every slot of every table, in order; logs one report line per request.
    Ref<PathList> ListRequests();

    Ref<System::Collections::Generic::List<AudioClipTable>> tables;
};
