#include "platform/linux/device/DeviceProfile.h"
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include "engine/core/system/HostFacts.h"

namespace
{
// Portrait insets first, then upside down, landscape right (code 3) and landscape left (code 4).
const DeviceProfile kProfiles[] = {
    {"iPhone10,3", "iPhone X", 375, 812, 3, {{44, 0, 34, 0}, {44, 0, 34, 0}, {0, 44, 21, 44}, {0, 44, 21, 44}}, "iOS", "14.4", 60},
    {"iPhone10,6", "iPhone X", 375, 812, 3, {{44, 0, 34, 0}, {44, 0, 34, 0}, {0, 44, 21, 44}, {0, 44, 21, 44}}, "iOS", "14.4", 60},
    {"iPhone8,1", "iPhone 6s", 375, 667, 2, {{20, 0, 0, 0}, {20, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, "iOS", "13.5.1", 60},
    {"iPhone7,1", "iPhone 6 Plus", 414, 736, 3, {{20, 0, 0, 0}, {20, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, "iOS", "12.4.8", 60},
    {"iPad8,12", "iPad Pro (12.9-inch)", 1024, 1366, 2, {{24, 0, 20, 0}, {24, 0, 20, 0}, {24, 0, 20, 0}, {24, 0, 20, 0}}, "iPadOS", "14.4", 120},
};

std::mutex s_Mutex;
const DeviceProfile* s_Profile = nullptr;
std::string s_LanguageOverride;
std::string s_Language;
std::string s_Names;
} // namespace

const DeviceProfile* FindDeviceProfile(const char* model)
{
    for (const DeviceProfile& profile : kProfiles)
        if (model != nullptr && std::strcmp(profile.model, model) == 0)
            return &profile;
    return nullptr;
}

const char* GetDeviceProfileNames()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Names.empty())
        for (const DeviceProfile& profile : kProfiles)
            s_Names += (s_Names.empty() ? "" : ", ") + std::string(profile.model);
    return s_Names.c_str();
}

const DeviceProfile& GetHostDeviceProfile()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Profile != nullptr ? *s_Profile : *FindDeviceProfile(kDefaultDeviceModel);
}

void SetHostDeviceProfile(const DeviceProfile* profile)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Profile = profile;
}

std::string_view LanguageTagOfLocale(const char* locale, char (&buffer)[64])
{
    size_t length = 0;
    for (const char* c = locale; c != nullptr && *c != 0 && *c != '.' && *c != '@' && length + 1 < sizeof(buffer); ++c)
        buffer[length++] = *c == '_' ? '-' : *c;
    buffer[length] = 0;
    const std::string_view tag(buffer, length);
    if (tag == "C" || tag == "POSIX")
        return std::string_view();
    return tag;
}

void SetHostSystemLanguage(const char* tag)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_LanguageOverride = tag != nullptr ? tag : "";
}

const char* HostDeviceModel()
{
    return GetHostDeviceProfile().model;
}

const char* HostDeviceName()
{
    return GetHostDeviceProfile().deviceName;
}

const char* HostSystemName()
{
    return GetHostDeviceProfile().systemName;
}

const char* HostSystemVersion()
{
    return GetHostDeviceProfile().systemVersion;
}

int32_t HostMaxFramesPerSecond()
{
    return GetHostDeviceProfile().maxFramesPerSecond;
}

const char* HostSystemLanguage()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!s_LanguageOverride.empty())
        return s_LanguageOverride.c_str();
    // Worked out once: the answer must stay valid for the life of the process.
    if (s_Language.empty())
    {
        char buffer[64];
        s_Language = LanguageTagOfLocale(std::getenv("LANG"), buffer);
    }
    return s_Language.empty() ? nullptr : s_Language.c_str();
}
