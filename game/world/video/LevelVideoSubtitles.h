// LevelVideoSubtitles: finds a world video's subtitle file for the current language through the
// world's resource selector ("cutscene.webm" in English is "cutscene.en.srt") and names the sound
// bank that plays beside the video.
#pragma once
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/content/ResourceSelector.h"

class LevelVideoSubtitles final : public System::Object
{
    REDER_CLASS(LevelVideoSubtitles, System::Object);

public:
    // onLoaded gets the subtitle file's path, or null when the selector lists none for the
    // language (or there is no current language); bankName is empty when the source has no bank.
    static void Load(const Ref<ResourceSelector>& source, const Ref<System::String>& videoName, const Ref<ResourceSelector::PathCallback>& onLoaded,
                     Ref<System::String>& bankName);
    // The video's name up to its last dot, then "." + language code + ".srt".
    static Ref<System::String> SubtitleName(const Ref<System::String>& videoName, const Ref<System::String>& languageCode);
    // The current language's code ("en"), empty when there is none.
    static Ref<System::String> CurrentLanguageCode();
};
