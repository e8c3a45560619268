#include "tests/support/TestRunFolder.h"
#include <ftw.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

// Depth first, not following links: a link to a folder outside is removed, not what it names.
void RemoveFolder(const std::string& path)
{
    nftw(path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

constexpr const char* kInherited = "REDER_TEST_RUN_FOLDER";

class RunFolder
{
public:
    RunFolder()
    {
        const char* inherited = getenv(kInherited);
        struct stat info{};
        if (inherited != nullptr && stat(inherited, &info) == 0 && S_ISDIR(info.st_mode))
        {
            m_Path = inherited;
            return;
        }
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/reder-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
        {
            perror(pattern.c_str());
            abort();
        }
        m_Path = pattern;
        m_Owner = getpid();
        setenv(kInherited, m_Path.c_str(), 1);
        setenv("TMPDIR", m_Path.c_str(), 1);
        setenv("TEST_TMPDIR", m_Path.c_str(), 1);
        // The players and host code a test starts keep their data, caches and preferences here.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        {
            const std::string folder = m_Path + "/" + name;
            mkdir(folder.c_str(), 0700);
            setenv(name, folder.c_str(), 1);
        }
    }
    // Only the process that made the folder removes it: a forked child that exits (a death
    // test's) leaves it to its parent.
    ~RunFolder()
    {
        if (m_Owner == getpid())
            RemoveFolder(m_Path);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    pid_t m_Owner = 0;
};

RunFolder& GetRunFolder()
{
    static RunFolder folder;
    return folder;
}

// Made before main (and before any static set-up of a test that asks for it) and gone after it.
const bool s_RunFolderMade = (GetRunFolder(), true);
} // namespace

const std::string& TestRunFolder()
{
    return GetRunFolder().Path();
}

std::string MakeTestFolder(const char* prefix)
{
    std::string pattern = TestRunFolder() + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        perror(pattern.c_str());
        abort();
    }
    return pattern;
}

