#include "engine/render/gi/GIFileLoading.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileAccessor.h"
#include "engine/render/gi/GIDataRegistry.h"
#include "engine/render/gi/GIFiles.h"
#include "engine/render/gi/GITextureBuffer.h"
#include "engine/render/gi/ProbeSetPositions.h"
#include "engine/render/gi/RederGeoStream.h"

namespace
{
// The tag's extension, with the solver platform for the platform-specific kinds.
core::string TagExtension(const char* tag, bool platformSuffix)
{
    core::string extension(tag);
    if (platformSuffix)
    {
        extension += ".";
        extension += GISolverPlatformName(-1);
    }
    return extension;
}

// Opens the file of one tag, runs the reader and reports a reader's failure with the path.
template<class T, class Reader>
bool ReadGIFile(const char* tag, bool platformSuffix, std::string_view folder, const Hash128& hash, T*& object, Reader read)
{
    object = nullptr;
    const core::string relativePath = GetGIFileRelativePath(hash, TagExtension(tag, platformSuffix));
    FileAccessor accessor;
    if (!OpenGIFile(accessor, folder, relativePath, 0))
        return false;
    {
        RederGeoStream stream(accessor);
        object = read(stream);
    }
    accessor.Close();
    if (object == nullptr)
    {
        ErrorString(FormatString("Failed reading from: '%s'.\n", relativePath.c_str()).c_str());
        return false;
    }
    return true;
}

GITextureBuffer* ReadTexelBuffer(Geo::IGeoStream& stream)
{
    GITextureBuffer* buffer = GITextureBuffer::Create(0, 0);
    if (buffer != nullptr && !buffer->Read(stream))
    {
        buffer->Destroy();
        return nullptr;
    }
    return buffer;
}

Geo::GeoRGBXTexture* ReadRGBXTexture(Geo::IGeoStream& stream)
{
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    if (texture != nullptr && !texture->Read(stream))
    {
        texture->Release();
        return nullptr;
    }
    return texture;
}

ProbeSetPositions* ReadPositions(Geo::IGeoStream& stream)
{
    ProbeSetPositions* positions = ProbeSetPositions::Create();
    if (positions != nullptr && !positions->Read(stream))
    {
        positions->Destroy();
        return nullptr;
    }
    return positions;
}
} // namespace

bool ReadSystemFiles(std::string_view folder, const Hash128& hash, RadiosityData& record)
{
    bool ok = ReadGIFile("iws", true, folder, hash, record.inputWorkspace, [](Geo::IGeoStream& s) { return Enlighten::ReadInputWorkspace(s, ~0u); });
    ok &= ReadGIFile("vis", false, folder, hash, record.visibilityData, [](Geo::IGeoStream& s) { return Enlighten::ReadVisibilityBlock(s); });
    ok &= ReadGIFile("rsc", true, folder, hash, record.systemCore, [](Geo::IGeoStream& s) { return Enlighten::ReadRadSystemCore(s, 4); });
    ok &= ReadGIFile("rgb", false, folder, hash, record.rgbxTexture, ReadRGBXTexture);
    ok &= ReadGIFile("ecm", false, folder, hash, record.texelBuffer, ReadTexelBuffer);
    ok &= ReadGIFile("caw", false, folder, hash, record.albedoMaterialData,
        [](Geo::IGeoStream& s) { return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(s); });
    return ok;
}

void StageSceneSystems(GIDataRegistry& registry, int32_t loadID, std::string_view folder, const Hash128Set& hashes)
{
    for (const Hash128& hash : hashes.Sorted())
    {
        RadiosityData record;
        record.Clear();
        const bool ok = ReadSystemFiles(folder, hash, record);
        record.identifier = hash;
        if (ok)
            registry.StageSystem(loadID, record);
        else
            record.Release();
    }
}

void StageSceneProbeSets(GIDataRegistry& registry, int32_t loadID, std::string_view folder, const Hash128Set& hashes)
{
    for (const Hash128& hash : hashes.Sorted())
    {
        ProbeSetRecord record;
        record.Clear();
        bool ok = ReadGIFile("rpc", true, folder, hash, record.core, [](Geo::IGeoStream& s) { return Enlighten::ReadRadProbeSetCore(s, ~0u); });
        ok &= ReadGIFile("pos", false, folder, hash, record.positions, ReadPositions);
        record.identifier = hash;
        if (ok)
            registry.StageProbeSet(loadID, record);
        else
            record.Release();
    }
}
