#include "game/world/video/LevelVideoSubtitles.h"

#include <iterator>

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/localisation/Localisation.h"

Ref<System::String> LevelVideoSubtitles::SubtitleName(const Ref<System::String>& videoName, const Ref<System::String>& languageCode)
{
    const std::string name = videoName->ToUtf8();
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return Str((stem + "." + languageCode->ToUtf8() + ".srt").c_str());
}

namespace
{
// Two-letter codes by RederEngine.SystemLanguage number, as the subtitle files are named.
const char* CodeOf(int32_t language)
{
    static const char* const kCodes[] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
                                         "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
                                         "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-hans", "zh-hant"};
    return language >= 0 && size_t(language) < std::size(kCodes) ? kCodes[language] : "";
}
} // namespace

Ref<System::String> LevelVideoSubtitles::CurrentLanguageCode()
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    if (!localisation)
        return System::String::get_Empty();
    Ref<LocalisationLanguage> current = localisation->get_Current();
    return current ? Str(CodeOf(current->language)) : System::String::get_Empty();
}

void LevelVideoSubtitles::Load(const Ref<ResourceSelector>& source, const Ref<System::String>& videoName, const Ref<ResourceSelector::PathCallback>& onLoaded,
                               Ref<System::String>& bankName)
{
    bankName = source->soundBank ? source->soundBank : System::String::get_Empty();
    Ref<System::String> code = CurrentLanguageCode();
    if (code->get_Length() == 0)
    {
        onLoaded->Invoke(nullptr);
        return;
    }
    // An unlisted name answers null at once: the language has no subtitles for this video.
    source->Load(SubtitleName(videoName, code), onLoaded);
}

REDER_CLASS_BEGIN(LevelVideoSubtitles, "", "LevelVideoSubtitles")
    REDER_METHOD(Load);
    REDER_METHOD(SubtitleName);
    REDER_METHOD(CurrentLanguageCode);
REDER_CLASS_END()
