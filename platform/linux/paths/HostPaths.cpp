#include "platform/linux/paths/HostPaths.h"

#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
const char kApplicationFolderName[] = "reder3d";
const char kBackupAttribute[] = "user.com.apple.MobileBackup";

struct HostFolder
{
    std::string value;
    bool known = false;      // value holds the current answer
    bool setByHost = false;  // value came from a setter, not from the default
};

enum HostFolderKind
{
    kBundle,
    kData,
    kLibrary,
    kCaches,
    kDocuments,
    kAssetCatalog,
    kHostFolderCount
};

std::mutex s_Mutex;
HostFolder s_Folders[kHostFolderCount];

std::string JoinFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return std::string();
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string HomeFolder()
{
    if (const char* home = getenv("HOME"); home != nullptr && home[0] != 0)
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the home folder joined with the fallback.
std::string XdgFolder(const char* variable, const char* fallback)
{
    if (const char* value = getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return JoinFolder(HomeFolder(), fallback);
}

std::string ExecutableFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    std::string executable(path, size_t(length));
    const size_t slash = executable.rfind('/');
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

const char* Folder(HostFolderKind kind);

std::string DefaultFolder(HostFolderKind kind)
{
    switch (kind)
    {
        case kBundle: return ExecutableFolder();
        case kData: return JoinFolder(Folder(kBundle), "Data");
        case kLibrary: return JoinFolder(XdgFolder("XDG_CONFIG_HOME", ".config"), kApplicationFolderName);
        case kCaches: return JoinFolder(XdgFolder("XDG_CACHE_HOME", ".cache"), kApplicationFolderName);
        case kDocuments: return JoinFolder(XdgFolder("XDG_DATA_HOME", ".local/share"), kApplicationFolderName);
        case kAssetCatalog: return JoinFolder(Folder(kBundle), "DataAssets");
        default: return std::string();
    }
}

// Called with the mutex held; the defaults of data and catalog read the bundle, hence the
// recursive calls stay inside this function family.
const char* Folder(HostFolderKind kind)
{
    HostFolder& folder = s_Folders[kind];
    if (!folder.known)
    {
        folder.value = DefaultFolder(kind);
        folder.known = true;
    }
    return folder.value.c_str();
}

const char* GetFolder(HostFolderKind kind)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return Folder(kind);
}

void SetFolder(HostFolderKind kind, const char* path)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    HostFolder& folder = s_Folders[kind];
    const bool useDefault = path == nullptr || path[0] == 0;
    folder.value = useDefault ? std::string() : std::string(path);
    folder.known = !useDefault;
    folder.setByHost = !useDefault;
    if (kind == kBundle)
    {
        // Folders that default to places inside the bundle follow it.
        for (HostFolderKind inside : {kData, kAssetCatalog})
        {
            if (!s_Folders[inside].setByHost)
                s_Folders[inside].known = false;
        }
    }
}
}

const char* HostBundlePath() { return GetFolder(kBundle); }
const char* HostDataPath() { return GetFolder(kData); }
const char* HostLibraryPath() { return GetFolder(kLibrary); }
const char* HostCachesPath() { return GetFolder(kCaches); }
const char* HostDocumentsPath() { return GetFolder(kDocuments); }
const char* HostAssetCatalogPath() { return GetFolder(kAssetCatalog); }

void SetHostBundlePath(const char* path) { SetFolder(kBundle, path); }
void SetHostDataPath(const char* path) { SetFolder(kData, path); }
void SetHostLibraryPath(const char* path) { SetFolder(kLibrary, path); }
void SetHostCachesPath(const char* path) { SetFolder(kCaches, path); }
void SetHostDocumentsPath(const char* path) { SetFolder(kDocuments, path); }
void SetHostAssetCatalogPath(const char* path) { SetFolder(kAssetCatalog, path); }

bool HostSetExcludeFromBackup(const char* path, bool exclude)
{
    if (exclude)
    {
        const unsigned char mark = 1;
        return setxattr(path, kBackupAttribute, &mark, 1, 0) == 0;
    }
    return removexattr(path, kBackupAttribute) == 0;
}
