// The device and file utilities. The file entries act only inside the persistent-data and caches
// folders: the folder (or the link's parent) is resolved and checked, and nothing follows a link.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include "engine/files/HostFolders.h"
#include "platform/linux/view/MainView.h"
#include "plugins/native/PluginAnswers.h"
#include "plugins/native/PluginEntries.h"

namespace
{
std::string Resolve(const char* path)
{
    char resolved[PATH_MAX];
    return path != nullptr && realpath(path, resolved) ? std::string(resolved) : std::string();
}

bool IsAtOrBelow(const std::string& path, const std::string& root, bool allowRoot)
{
    if (path.empty() || root.empty())
        return false;
    if (path == root)
        return allowRoot;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && (path[root.size()] == '/' || root == "/");
}

// Inside the persistent-data or the caches folder; the folders themselves only when allowed.
bool IsInsideAllowedFolders(const std::string& resolved, bool allowRoot)
{
    return IsAtOrBelow(resolved, Resolve(HostDocumentsPath()), allowRoot) || IsAtOrBelow(resolved, Resolve(HostCachesPath()), allowRoot);
}

void LogSystemError(int error)
{
    PluginLogError(std::string("createSymlink error: ") + std::strerror(error));
}
} // namespace

ZintraSafeAreaFractions SafeAreaFractions()
{
    const HostView* view = HostMainView();
    if (view == nullptr || view->GetWidth() <= 0 || view->GetHeight() <= 0)
        return ZintraSafeAreaFractions{0.0f, -0.0f, -0.0f, 0.0f};
    const EdgeInsets& insets = view->GetSafeAreaInsets();
    const float width = static_cast<float>(view->GetWidth());
    const float height = static_cast<float>(view->GetHeight());
    return ZintraSafeAreaFractions{static_cast<float>(insets.left) / width, -(static_cast<float>(insets.top) / height),
                                   -(static_cast<float>(insets.right) / width), static_cast<float>(insets.bottom) / height};
}

// The machine's identifier as UUID text; none when the host has none.
char* PluginVendorIdentifier()
{
    std::ifstream file("/etc/machine-id");
    std::string id;
    if (!(file >> id) || id.size() != 32)
        return nullptr;
    const std::string uuid = id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" + id.substr(20);
    return PluginCopyString(uuid);
}

int32_t PluginCreateSymlink(const char* linkPath, const char* targetPath)
{
    const std::string link = PluginText(linkPath);
    const size_t slash = link.find_last_of('/');
    const std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    const std::string parent = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : link.substr(0, slash));
    const std::string resolvedParent = Resolve(parent.c_str());
    if (!PluginIsPlainName(name) || !IsInsideAllowedFolders(resolvedParent, true))
    {
        PluginLogError("createSymlink refused outside the data and caches folders: " + link);
        return 0;
    }
    const int folder = open(resolvedParent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 || symlinkat(PluginText(targetPath).c_str(), folder, name.c_str()) != 0)
    {
        LogSystemError(errno);
        if (folder >= 0)
            close(folder);
        return 0;
    }
    close(folder);
    return 1;
}

int32_t PluginClearDirectory(const char* directoryPath)
{
    const std::string resolved = Resolve(directoryPath);
    if (!IsInsideAllowedFolders(resolved, false))
    {
        PluginLogError("clear directory refused outside the data and caches folders: " + PluginText(directoryPath));
        return 0;
    }
    const int folder = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = folder >= 0 ? fdopendir(folder) : nullptr;
    if (listing == nullptr)
    {
        PluginLogError(std::strerror(errno));
        if (folder >= 0)
            close(folder);
        return 0;
    }
    while (const dirent* entry = readdir(listing))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (unlinkat(folder, entry->d_name, 0) != 0)
            LogSystemError(errno);
    }
    closedir(listing);
    return 1;
}

char* PluginLogAndCopyString(const char* text)
{
    std::fputs(PluginText(text).c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return PluginCopyString(text ? text : "");
}
