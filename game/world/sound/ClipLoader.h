// ClipLoader: at start fetches the file of every clip slot of its clip tables from the player's
// data folder, all at once; each frame it stores every finished clip longer than 0 s as its slot's
// loaded clip and drops the download (a failed or empty one leaves the slot empty, nothing
// retries). When nothing is pending it publishes its tables and loads the next scene (both only
// when asked to), then switches itself off. A slot's file is table / folder / name + extension,
// or name + extension at the top level when its folder index names no folder; the names come
// from data, so each must be one plain path component, else the slot is skipped and logged.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "game/world/content/ContentSources.h"
#include "game/services/audio/AudioClipTable.h"

class PendingClip final : public System::Object
{
    REDER_CLASS(PendingClip, System::Object);
    void ctor(const Ref<IContentDownload>& request, const Ref<ClipSlot>& target)
    {
        download = request;
        slot = target;
    }
    Ref<IContentDownload> download;
    Ref<ClipSlot> slot;
};

class ClipLoader final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ClipLoader, RederEngine::MonoBehaviour);
    static constexpr const char* kExtension = ".wav";
    static constexpr const char* kSeparator = "/";
    static constexpr const char* kIndent = "  ";
    static constexpr int32_t kReportWidth = 30;
    // The engine's platform value of the desktop Mac player, whose data sits one folder deeper.
    static constexpr int32_t kMacPlayer = 1;
    static constexpr const char* kMacFolder = "/Resources/Data/Raw";
    static constexpr const char* kFolder = "/Raw";
    static constexpr const char* kScheme = "file://";

    struct Statics
    {
        // The tables of the loader that finished last with loadSceneWhenDone, for the scenes after it.
        Ref<System::Array<AudioClipTable>> published;
    };

    void Start();
    void Update();
    // Stores the clips of the finished downloads; true when none is pending any more.
    bool Poll();
    void Request(const Ref<AudioClipTable>& set, const Ref<ClipSlot>& slot, const Ref<System::String>& indent);
    Ref<System::String> MakeUrl(const Ref<System::String>& relativePath, const Ref<System::String>& indent);
    // Indent, dashes up to the report width, the path. An indent wider than the report throws.
    void ReportLine(const Ref<System::String>& relativePath, const Ref<System::String>& indent);
    static Ref<System::String> EscapeUrl(const Ref<System::String>& text);
    // Null, and a logged error, when one of the names is not one plain path component.
    static Ref<System::String> RelativePath(const Ref<AudioClipTable>& set, const Ref<ClipSlot>& slot);

    Ref<System::Array<AudioClipTable>> clipSets;
    Ref<System::String> sceneName;
    bool loadSceneWhenDone;
    Ref<System::Collections::Generic::List<PendingClip>> pending;
    Ref<System::Text::StringBuilder> report;
    // Run-time; none: the engine's web download.
    Ref<ContentDownloadMaker> downloadMaker;
};
