// Precomputed real-time GI files from outside: the first byte picks the file kind, the rest is
// the file, read from disk through the engine's GI stream by the reader of that kind, then freed.
#include <cstdlib>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"
#include "engine/render/gi/GIKitModule.h"
#include "engine/render/gi/GITextureBuffer.h"
#include "engine/render/gi/ProbeSetPositions.h"
#include "engine/render/gi/RederGeoStream.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/enlighten/EnlightenWriter.h"

namespace
{
std::string s_Path;

void WriteSeed(const char* name, uint8_t kind, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> seed(1, kind);
    seed.insert(seed.end(), file.begin(), file.end());
    WriteFuzzSeed(name, seed.data(), seed.size());
}

void WriteGISeeds()
{
    const Geo::GeoGuid guid{1, 2};
    WriteSeed("iws", 0, Enlighten::WriteInputWorkspaceFile(guid, 8, 8, {1, 2, 3, 1}));
    WriteSeed("vis", 1, Enlighten::WriteVisibilityFile({1, 2, 3}));
    WriteSeed("rsc", 2, Enlighten::WriteRadSystemCoreFile(guid, 8, 8));
    WriteSeed("rgb", 3, Enlighten::WriteRGBXTextureFile(2, 2, std::vector<uint8_t>(16, 5)));
    WriteSeed("ecm", 4, Enlighten::WriteTexelBufferFile(2, 2, std::vector<uint8_t>(16, 5)));
    WriteSeed("caw", 5, Enlighten::WriteClusterAlbedoWorkspaceMaterialFile());
    WriteSeed("rpc", 6, Enlighten::WriteRadProbeSetCoreFile(guid, 4));
    WriteSeed("pos", 7, Enlighten::WriteProbePositionsFile({1, 2, 3, 1}));
}

void ReadKind(uint8_t kind, Geo::IGeoStream& stream)
{
    switch (kind % 8)
    {
        case 0: Enlighten::FreeInputWorkspace(Enlighten::ReadInputWorkspace(stream, ~0u)); break;
        case 1: Enlighten::FreeVisibilityData(Enlighten::ReadVisibilityBlock(stream)); break;
        case 2: Enlighten::FreeRadSystemCore(Enlighten::ReadRadSystemCore(stream, kind < 128 ? 4u : ~0u)); break;
        case 3:
        {
            Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
            texture->Read(stream);
            texture->Release();
            break;
        }
        case 4:
        {
            GITextureBuffer* buffer = GITextureBuffer::Create(0, 0);
            buffer->Read(stream);
            buffer->Destroy();
            break;
        }
        case 5: Enlighten::FreeClusterAlbedoWorkspaceMaterialData(Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream)); break;
        case 6: Enlighten::FreeRadProbeSetCore(Enlighten::ReadRadProbeSetCore(stream, ~0u)); break;
        default:
        {
            ProbeSetPositions* positions = ProbeSetPositions::Create();
            positions->Read(stream);
            positions->Destroy();
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateFileSystem();
    InstallGIKit();
    s_Path = FuzzScratchPath("gi-file");
    if (FuzzSeedFolder() != nullptr)
    {
        WriteGISeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    WriteFuzzFile(s_Path, data + 1, size - 1);
    FileAccessor accessor;
    if (!accessor.Open(s_Path.c_str(), kFileRead, 0))
        return 0;
    RederGeoStream stream(accessor);
    ReadKind(data[0], stream);
    return 0;
}
