#include "platform/ios/device/SystemInfo.h"

#include <atomic>
#include <link.h>
#include <sys/utsname.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include "engine/core/system/HostFacts.h"
#include "engine/core/system/HostServices.h"
#include "platform/linux/device/NetworkReachability.h"
#include "platform/linux/device/Pasteboard.h"

namespace
{
struct LanguageCode
{
    const char* code;
    int32_t value;
};

// Longer prefixes, tried first over their whole length.
const LanguageCode kChineseScripts[] = {{"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}};
// Then the first two characters, case-sensitive, first match wins.
const LanguageCode kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},  {"da", 8},
    {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17},
    {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26},
    {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
    {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
constexpr int32_t kUnknownLanguage = 42;

const char* const kDefaultFirstFonts[4] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"};
const char* const kKoreanFirstFonts[4] = {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"};
const char* const kChineseFirstFonts[4] = {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"};
const char* const kFurtherFonts[14] = {".Sukhumvit Set UI", "AppleGothic",         "Noto Sans Yi",     "Helvetica",     "Helvetica Neue",
                                       "Arial Hebrew",      "Kohinoor Devanagari", "Kohinoor Bangla",  "Kohinoor Telugu", "Lao Sangam MN",
                                       "Geeza Pro",         "Kailasa",             ".PhoneFallback",   ".LastResort"};
} // namespace

int32_t SystemLanguageOfTag(const char* tag)
{
    if (tag == nullptr)
        return kUnknownLanguage;
    for (const LanguageCode& entry : kChineseScripts)
        if (std::strncmp(tag, entry.code, std::strlen(entry.code)) == 0)
            return entry.value;
    // A two-letter language subtag only: "fil" is not "fi".
    if (std::strlen(tag) < 2 || (tag[2] != 0 && tag[2] != '-' && tag[2] != '_'))
        return kUnknownLanguage;
    for (const LanguageCode& entry : kLanguages)
        if (std::strncmp(tag, entry.code, 2) == 0)
            return entry.value;
    return kUnknownLanguage;
}

int32_t OSVersionNumberOfText(const char* version)
{
    int major = 0, minor = 0, patch = 0;
    if (version != nullptr)
        std::sscanf(version, "%d.%d.%d\n", &major, &minor, &patch);
    return major * 10000 + minor * 100 + patch;
}

int32_t GraphicsMemoryMBOfPhysical(int64_t physicalMB)
{
    int64_t power = 1;
    while (power < physicalMB)
        power <<= 1;
    return int32_t(power / 4);
}

std::string ProcessorTypeNameOf(const char* architecture)
{
    return architecture != nullptr && architecture[0] != '\0' ? architecture : "UNKNOWN";
}

bool HasARKitImage(const std::vector<std::string>& imagePaths)
{
    for (size_t i = 1; i < imagePaths.size(); ++i)
        if (imagePaths[i].find("ARKit") != std::string::npos)
            return true;
    return false;
}

std::string GetProcessorTypeName()
{
    struct utsname system;
    return ProcessorTypeNameOf(uname(&system) == 0 ? system.machine : nullptr);
}

int32_t GetProcessorFrequency()
{
    return 0;
}

int HasCapabilityTrue()
{
    return 1;
}

int IsARKitLoaded()
{
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* user) {
            static_cast<std::vector<std::string>*>(user)->emplace_back(info->dlpi_name != nullptr ? info->dlpi_name : "");
            return 0;
        },
        &paths);
    return HasARKitImage(paths) ? 1 : 0;
}

namespace systeminfo
{
std::string GetOperatingSystem()
{
    const char* name = HostSystemName();
    const char* version = HostSystemVersion();
    return std::string(name != nullptr ? name : "") + " " + (version != nullptr ? version : "");
}

int32_t GetSystemLanguage()
{
    static const int32_t language = SystemLanguageOfTag(HostSystemLanguage());
    return language;
}
} // namespace systeminfo

int32_t GetOSVersionNumber()
{
    // Kept once known: a system that gave no version yet is asked again.
    static std::atomic<int32_t> s_Number{0};
    int32_t number = s_Number.load(std::memory_order_relaxed);
    if (number == 0)
    {
        number = OSVersionNumberOfText(HostSystemVersion());
        s_Number.store(number, std::memory_order_relaxed);
    }
    return number;
}

int32_t GetGraphicsMemoryMB()
{
    return GraphicsMemoryMBOfPhysical(HostPhysicalMemoryMB());
}

bool IsIPhoneModel()
{
    static const bool iPhone = [] {
        const char* model = HostDeviceModel();
        return model != nullptr && std::strncmp(model, "iPhone", 6) == 0;
    }();
    return iPhone;
}

void FillFontFallbackList(const char* languageTag, const char* (&list)[19])
{
    const char* const* first = kDefaultFirstFonts;
    if (languageTag != nullptr && std::strncmp(languageTag, "ko", 2) == 0)
        first = kKoreanFirstFonts;
    else if (languageTag != nullptr && std::strncmp(languageTag, "zh", 2) == 0)
        first = kChineseFirstFonts;
    for (int i = 0; i < 4; ++i)
        list[i] = first[i];
    for (int i = 0; i < 14; ++i)
        list[4 + i] = kFurtherFonts[i];
    list[18] = nullptr;
}

const char** HostFontFallbackList()
{
    static const char* s_List[19];
    static std::once_flag s_Once;
    std::call_once(s_Once, [] { FillFontFallbackList(HostSystemLanguage(), s_List); });
    return s_List;
}

std::vector<std::string> GetFontFallbackList()
{
    std::vector<std::string> names;
    for (const char** name = HostFontFallbackList(); *name != nullptr; ++name)
        names.emplace_back(*name);
    return names;
}

int32_t InternetReachabilityOfFlags(bool flagsRead, uint32_t flags)
{
    if (!flagsRead || (flags & kReachabilityReachable) == 0)
        return 0;
    const bool wideArea = (flags & kReachabilityIsWWAN) != 0;
    if ((flags & kReachabilityConnectionRequired) != 0 && !wideArea)
        return 0;
    return wideArea ? 1 : 2;
}

int32_t GetInternetReachability()
{
    uint32_t flags = 0;
    const bool read = ReadReachabilityFlags(flags);
    return InternetReachabilityOfFlags(read, flags);
}

std::string GetClipboardText()
{
    std::string text;
    if (!GetPasteboardString(text))
        return std::string();
    return text;
}

void SetClipboardText(const std::string& text)
{
    SetPasteboardString(text);
}
