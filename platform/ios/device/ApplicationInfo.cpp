#include "platform/ios/device/ApplicationInfo.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include "engine/files/HostFolders.h"

namespace
{
// Neither file is ever large; a bigger one is not ours and is not read.
constexpr std::streamsize kMaxFileBytes = 1 << 20;

std::string ReadBundleFile(const char* name)
{
    const char* bundle = HostBundlePath();
    if (bundle == nullptr)
        return std::string();
    // Sized from the file: the start reads a few small files here.
    std::ifstream in(std::string(bundle) + "/" + name, std::ios::binary | std::ios::ate);
    if (!in)
        return std::string();
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes)
        return std::string();
    std::string text(size_t(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    text.resize(size_t(in.gcount()));
    return text;
}

std::string_view TrimInfoBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view SkipProfileSpace(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

// What follows "<key>NAME</key>" in the text, blanks skipped; npos-empty when the key is absent.
bool ValueAfterKey(std::string_view text, std::string_view name, std::string_view& value)
{
    const std::string key = "<key>" + std::string(name) + "</key>";
    const size_t at = text.find(key);
    if (at == std::string_view::npos)
        return false;
    value = SkipProfileSpace(text.substr(at + key.size()));
    return true;
}

bool IsTrueAfterKey(std::string_view text, std::string_view name)
{
    std::string_view value;
    return ValueAfterKey(text, name, value) && value.substr(0, 7) == "<true/>";
}

// Entries of the array that follows the key; 0 when it is missing, empty or not an array.
size_t ArrayCountAfterKey(std::string_view text, std::string_view name)
{
    std::string_view value;
    if (!ValueAfterKey(text, name, value) || value.substr(0, 7) != "<array>")
        return 0;
    const size_t end = value.find("</array>");
    if (end == std::string_view::npos)
        return 0;
    std::string_view items = value.substr(7, end - 7);
    size_t count = 0;
    for (size_t at = items.find("<string>"); at != std::string_view::npos; at = items.find("<string>", at + 1))
        ++count;
    return count;
}

// The dictionary that follows the key, up to its first "</dict>".
std::string_view DictAfterKey(std::string_view text, std::string_view name)
{
    std::string_view value;
    if (!ValueAfterKey(text, name, value) || value.substr(0, 6) != "<dict>")
        return std::string_view();
    const size_t end = value.find("</dict>");
    return end == std::string_view::npos ? std::string_view() : value.substr(6, end - 6);
}

struct ApplicationInfoState
{
    std::once_flag infoOnce;
    InfoEntries entries;
    std::string identifier;
    std::string build;
    std::string version;
    std::once_flag modeOnce;
    InstallMode mode = kInstallModeUnknown;
};

ApplicationInfoState& ApplicationInfoStorage()
{
    static ApplicationInfoState s_State;
    return s_State;
}

void LoadInfo(ApplicationInfoState& state)
{
    state.entries = ParseInfoText(ReadBundleFile("Info.txt"));
    if (const std::string* identifier = FindInfoValue(state.entries, "CFBundleIdentifier"))
        state.identifier = *identifier;
    if (const std::string* build = FindInfoValue(state.entries, "CFBundleVersion"))
        state.build = *build;
    const std::string* version = FindInfoValue(state.entries, "CFBundleShortVersionString");
    state.version = version != nullptr ? *version : state.build;
}

ApplicationInfoState& LoadedState()
{
    ApplicationInfoState& state = ApplicationInfoStorage();
    std::call_once(state.infoOnce, [&state] { LoadInfo(state); });
    return state;
}
} // namespace

InfoEntries ParseInfoText(std::string_view text)
{
    InfoEntries entries;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = TrimInfoBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        entries.emplace_back(std::string(TrimInfoBlanks(line.substr(0, equals))), std::string(TrimInfoBlanks(line.substr(equals + 1))));
    }
    return entries;
}

const std::string* FindInfoValue(const InfoEntries& entries, std::string_view key)
{
    for (const auto& [name, value] : entries)
        if (name == key)
            return &value;
    return nullptr;
}

InstallMode InstallModeOfProfileText(std::string_view text)
{
    // The profile is a signed container with the property list inside; text before "<plist" is
    // the signature, and a text that starts with the list is not a profile.
    const size_t start = text.find("<plist");
    if (start == std::string_view::npos || start == 0)
        return kInstallModeStore;
    const size_t end = text.find("</plist>", start);
    if (end == std::string_view::npos)
        return kInstallModeStore;
    const std::string_view plist = text.substr(start, end - start);
    if (IsTrueAfterKey(plist, "ProvisionsAllDevices"))
        return kInstallModeEnterprise;
    if (ArrayCountAfterKey(plist, "ProvisionedDevices") > 0)
        return IsTrueAfterKey(DictAfterKey(plist, "Entitlements"), "get-task-allow") ? kInstallModeDevRelease : kInstallModeAdHoc;
    return kInstallModeStore;
}

const InfoEntries& GetApplicationInfoEntries()
{
    return LoadedState().entries;
}

const char* ReadInfoValue(const char* key)
{
    const std::string* value = FindInfoValue(GetApplicationInfoEntries(), key);
    return value != nullptr ? value->c_str() : nullptr;
}

const char* ReadLaunchStoryboardName()
{
    // Kept for the life of the process, as every host answer is.
    static const char* s_Name = nullptr;
    static bool s_Computed = false;
    if (!s_Computed)
    {
        if (const char* name = ReadInfoValue("UILaunchStoryboardName"))
            s_Name = strdup(name);
        s_Computed = true;
    }
    return s_Name;
}

const std::string& GetApplicationIdentifier()
{
    return LoadedState().identifier;
}

const std::string& GetApplicationBuild()
{
    return LoadedState().build;
}

const std::string& GetApplicationVersion()
{
    return LoadedState().version;
}

InstallMode GetInstallMode()
{
    ApplicationInfoState& state = ApplicationInfoStorage();
    std::call_once(state.modeOnce, [&state] { state.mode = InstallModeOfProfileText(ReadBundleFile("embedded.mobileprovision")); });
    return state.mode;
}

const char* GetInstallerName()
{
    return GetInstallMode() == kInstallModeStore ? "Apple Store" : "";
}

int32_t HostInstallMode()
{
    return int32_t(GetInstallMode());
}
