#include "engine/render/gi/tests/GITestFiles.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "engine/render/gi/GIFiles.h"
#include "platform/linux/enlighten/EnlightenWriter.h"
#include "platform/linux/paths/HostPaths.h"
#include "tests/support/TestRunFolder.h"

Hash128 HashFromHex(const char* hex32)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
    {
        unsigned value = 0;
        std::sscanf(hex32 + 2 * i, "%2x", &value);
        hash.bytes[i] = uint8_t(value);
    }
    return hash;
}

int64_t KitAllocations()
{
    return static_cast<Geo::AnsiAllocator&>(Geo::GetMemoryAllocator()).LiveAllocations();
}

GITestFolder::GITestFolder()
{
    std::string pattern = TestRunFolder() + "/reder-gi-XXXXXX";
    m_Root = mkdtemp(pattern.data());
    m_Data = m_Root + "/Data";
    m_Scene = m_Data + "/GI/Scene";
    std::filesystem::create_directories(m_Scene);
    SetHostDataPath(m_Data.c_str());
}

GITestFolder::~GITestFolder()
{
    SetHostDataPath("");
    std::filesystem::remove_all(m_Root);
}

std::string GITestFolder::PathOf(const Hash128& hash, const char* extension) const
{
    return m_Scene + "/" + GetGIFileRelativePath(hash, extension).c_str();
}

void GITestFolder::WriteFile(const Hash128& hash, const char* extension, const std::vector<uint8_t>& bytes) const
{
    const std::string path = PathOf(hash, extension);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void GITestFolder::DeleteFile(const Hash128& hash, const char* extension) const
{
    std::filesystem::remove(PathOf(hash, extension));
}

void GITestFolder::WriteSystem(const Hash128& hash, int32_t width, int32_t height, const Hash128* inputSystemHash) const
{
    Geo::GeoGuid guid;
    std::memcpy(&guid, (inputSystemHash != nullptr ? inputSystemHash : &hash)->bytes, sizeof(guid));
    WriteFile(hash, "iws.neo", Enlighten::WriteInputWorkspaceFile(guid, width, height, {0, 0, 0, 1}));
    WriteFile(hash, "vis", Enlighten::WriteVisibilityFile({1, 2, 3, 4}));
    WriteFile(hash, "rsc.neo", Enlighten::WriteRadSystemCoreFile(guid, width, height));
    WriteFile(hash, "rgb", Enlighten::WriteRGBXTextureFile(uint32_t(width), uint32_t(height), std::vector<uint8_t>(size_t(width) * height * 4, 128)));
    WriteFile(hash, "ecm", Enlighten::WriteTexelBufferFile(2, 2, std::vector<uint8_t>(16, 7)));
    WriteFile(hash, "caw", Enlighten::WriteClusterAlbedoWorkspaceMaterialFile());
}

void GITestFolder::WriteProbeSet(const Hash128& hash, int32_t probeCount) const
{
    Geo::GeoGuid guid;
    std::memcpy(&guid, hash.bytes, sizeof(guid));
    WriteFile(hash, "rpc.neo", Enlighten::WriteRadProbeSetCoreFile(guid, probeCount));
    WriteFile(hash, "pos", Enlighten::WriteProbePositionsFile(std::vector<float>(size_t(probeCount) * 4, 1.0f)));
}
