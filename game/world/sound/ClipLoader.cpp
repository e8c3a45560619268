#include "game/world/sound/ClipLoader.h"

#include "api/audio/AudioClip.h"
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/content/ContentLoader.h"
#include "game/framework/utils/SceneLoader.h"

using System::String;

namespace
{
Ref<String> Named(const Ref<String>& name)
{
    return name ? name : Str("(none)");
}
} // namespace

void ClipLoader::Start()
{
    pending = New<System::Collections::Generic::List<PendingClip>>();
    report = New<System::Text::StringBuilder>();
    for (int32_t s = 0; clipSets && s < clipSets->get_Length(); ++s)
    {
        const Ref<AudioClipTable> set = (*clipSets)[s];
        if (!RederEngine::Object::OperatorBool(set) || !set->clips)
            continue;
        for (auto slots = set->clips->GetSlotEnumerator(); slots.MoveNext();)
            if (const Ref<ClipSlot> slot = slots.get_Current().value)
                Request(set, slot, Str(kIndent));
    }
    RederEngine::Debug::Log(report->ToString());
}

void ClipLoader::Update()
{
    if (!Poll())
        return;
    if (loadSceneWhenDone)
    {
        StaticsOf<ClipLoader>().published = clipSets;
        FrameRateSetter::LoadScene(sceneName);
    }
    set_enabled(false);
}

bool ClipLoader::Poll()
{
    int32_t i = 0;
    while (i < pending->get_Count())
    {
        const Ref<PendingClip> entry = (*pending)[i];
        if (!entry->download->get_isDone())
        {
            ++i;
            continue;
        }
        if (const Ref<String> error = entry->download->get_error())
            RederEngine::Debug::LogWarning(String::Concat(String::Concat(Str("ClipLoader: no clip for "), Named(entry->slot->name)), Str(": "), error));
        else
        {
            const Ref<RederEngine::AudioClip> clip = entry->download->GetAudioClip();
            if (RederEngine::Object::OperatorBool(clip) && clip->get_length() > 0.0f)
                entry->slot->loadedClip = clip;
        }
        // The last entry takes this place and is looked at next.
        const int32_t last = pending->get_Count() - 1;
        pending->set_Item(i, (*pending)[last]);
        pending->RemoveAt(last);
    }
    return pending->get_Count() == 0;
}

Ref<String> ClipLoader::RelativePath(const Ref<AudioClipTable>& set, const Ref<ClipSlot>& slot)
{
    const Ref<String> file = String::Concat(slot->name, Str(kExtension));
    Ref<ClipFolder> folder;
    const bool inFolder = set->folders && set->folders->TryGetValue(slot->folder, folder) && folder;
    const Ref<String> setName = inFolder ? set->get_name() : nullptr;
    if (!ContentLoader::IsPlainName(slot->name) || (inFolder && (!ContentLoader::IsPlainName(setName) || !ContentLoader::IsPlainName(folder->name))))
    {
        const Ref<String> where = inFolder ? String::Concat(Named(setName), Str(kSeparator), Named(folder->name)) : Str("(top level)");
        RederEngine::Debug::LogError(String::Concat(Str("ClipLoader: skipped a clip whose table, folder or name is not a plain file name: "), where,
                                                    String::Concat(Str(kSeparator), Named(slot->name))));
        return nullptr;
    }
    if (!inFolder)
        return file;
    const Ref<String> separator = Str(kSeparator);
    return String::Concat(String::Concat(setName, separator), String::Concat(folder->name, separator), file);
}

void ClipLoader::Request(const Ref<AudioClipTable>& set, const Ref<ClipSlot>& slot, const Ref<String>& indent)
{
    const Ref<String> relativePath = RelativePath(set, slot);
    if (!relativePath)
        return;
    const Ref<String> url = MakeUrl(relativePath, indent);
    const Ref<ContentDownloadMaker> maker = downloadMaker ? downloadMaker : ContentDownloadMaker::FromLambda(&WwwContentDownload::Make);
    pending->Add(New<PendingClip>(maker->Invoke(url, false, RederEngine::Hash128()), slot));
    report->AppendLine();
}

Ref<String> ClipLoader::MakeUrl(const Ref<String>& relativePath, const Ref<String>& indent)
{
    ReportLine(relativePath, indent);
    const Ref<String> base =
        String::Concat(RederEngine::Application::get_dataPath(), Str(RederEngine::Application::get_platform() == kMacPlayer ? kMacFolder : kFolder));
    return EscapeUrl(String::Concat(String::Concat(Str(kScheme), base), Str(kSeparator), relativePath));
}

void ClipLoader::ReportLine(const Ref<String>& relativePath, const Ref<String>& indent)
{
    report->Append(indent);
    report->Append(u'-', kReportWidth - indent->get_Length());
    report->Append(relativePath);
    report->AppendLine();
}

Ref<String> ClipLoader::EscapeUrl(const Ref<String>& text)
{
    // Data folders of desktop hosts may carry backslashes; the engine reads file URLs as they are.
    return text->Replace(Str("\\"), Str("/"));
}

REDER_CLASS_BEGIN(PendingClip, "", "PendingClip")
    REDER_FIELD(download);
    REDER_FIELD(slot);
    REDER_CONSTRUCTOR(void(const Ref<IContentDownload>&, const Ref<ClipSlot>&));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ClipLoader, "", "ClipLoader")
    REDER_STATICS();
    REDER_STATIC_FIELD(published);
    REDER_FIELD(clipSets);
    REDER_FIELD(sceneName);
    REDER_FIELD(loadSceneWhenDone);
    REDER_FIELD_ACCESS(pending, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(report, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD_ACCESS(downloadMaker, kFieldPublic | kFieldNotSerialized);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Poll);
    REDER_METHOD(Request);
    REDER_METHOD(MakeUrl);
    REDER_METHOD(ReportLine);
    REDER_METHOD(EscapeUrl);
    REDER_METHOD(RelativePath);
REDER_CLASS_END()
