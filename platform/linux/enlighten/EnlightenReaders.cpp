// Readers of the kit's precomputed objects: magic and version, the fixed header, then blocks in
// file order. Block lengths are checked against the bytes left before anything is allocated.
#include <cstring>
#include <new>
#include <string>
#include "engine/render/gi/EnlightenApi.h"

namespace Enlighten
{
namespace
{
constexpr uint32_t kAlways = 0;

void FreeBlocks(KitBlock* blocks, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Geo::GeoFree(blocks[i].data, "KitBlock");
        blocks[i].data = nullptr;
    }
}

// Reads (or skips) each block; false when the stream failed or a length cannot be right.
bool ReadBlocks(Geo::IGeoStream& stream, const uint32_t* bits, int count, uint32_t mask, KitBlock* blocks)
{
    for (int i = 0; i < count; ++i)
    {
        KitBlock& block = blocks[i];
        uint8_t header[8] = {};
        if (stream.Read(header, sizeof(header), 1) != 1)
            return false;
        std::memcpy(&block.field, header, 2);
        std::memcpy(&block.platform, header + 2, 2);
        std::memcpy(&block.length, header + 4, 4);
        if (block.length < 1)
            continue;
        if (uint64_t(block.length) > stream.BytesLeft())
            return false;
        if (bits[i] != kAlways && (mask & bits[i]) == 0)
        {
            stream.Seek(stream.Tell() + uint64_t(block.length));
            continue;
        }
        block.data = Geo::GeoAlloc(size_t(block.length), 16, "KitBlock");
        if (block.data == nullptr || stream.Read(block.data, size_t(block.length), 1) != 1)
            return false;
    }
    return stream.IsOk();
}

// Magic and version. A wrong magic is reported; a wrong version is not.
bool ReadPreamble(Geo::IGeoStream& stream, uint32_t version, const char* reader)
{
    uint32_t preamble[2] = {0, 0};
    stream.Read(preamble, sizeof(uint32_t), 2);
    if (preamble[0] != kKitMagic)
    {
        Geo::ReportError((std::string(reader) + " failed : invalid data format").c_str());
        return false;
    }
    return preamble[1] == version;
}

void ReportCorrupt(const char* reader)
{
    Geo::ReportError((std::string(reader) + " failed : corrupt data").c_str());
}

template<class T>
T* NewObject(const char* description)
{
    void* memory = Geo::GeoAlloc(sizeof(T), 16, description);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T();
}

// Reads n little-endian words of the first block, at a byte offset; false when it is too short.
bool BlockBytes(const KitBlock& block, size_t offset, void* out, size_t size)
{
    if (block.data == nullptr || uint64_t(block.length) < offset + size)
        return false;
    std::memcpy(out, static_cast<const uint8_t*>(block.data) + offset, size);
    return true;
}

bool ParseSystemLayout(const KitBlock& block, Geo::GeoGuid& guid, int32_t& width, int32_t& height)
{
    return BlockBytes(block, 0, &guid.A, 8) && BlockBytes(block, 8, &guid.B, 8) && BlockBytes(block, 16, &width, 4) &&
           BlockBytes(block, 20, &height, 4) && width >= 0 && height >= 0;
}
} // namespace

InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t sectionMask)
{
    static const uint32_t kBits[4] = {kAlways, 2, 8, 16};
    if (!ReadPreamble(stream, kInputWorkspaceVersion, "ReadInputWorkspace"))
        return nullptr;
    InputWorkspace* workspace = NewObject<InputWorkspace>("InputWorkspace");
    if (workspace == nullptr)
        return nullptr;
    bool ok = stream.Read(workspace->header, sizeof(workspace->header), 1) == 1 && ReadBlocks(stream, kBits, 4, sectionMask, workspace->blocks) &&
              ParseSystemLayout(workspace->blocks[0], workspace->guid, workspace->outputWidth, workspace->outputHeight) &&
              BlockBytes(workspace->blocks[0], 24, &workspace->samplePointCount, 4) && workspace->samplePointCount >= 0 &&
              uint64_t(workspace->blocks[0].length) >= 28 + uint64_t(workspace->samplePointCount) * 16;
    if (!ok)
    {
        FreeInputWorkspace(workspace);
        ReportCorrupt("ReadInputWorkspace");
        return nullptr;
    }
    workspace->samplePoints = reinterpret_cast<const float*>(static_cast<const uint8_t*>(workspace->blocks[0].data) + 28);
    return workspace;
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t sectionMask)
{
    static const uint32_t kBits[4] = {kAlways, 8, 4, 1};
    if (!ReadPreamble(stream, kRadSystemCoreVersion, "ReadRadSystemCore"))
        return nullptr;
    RadSystemCore* core = NewObject<RadSystemCore>("RadSystemCore");
    if (core == nullptr)
        return nullptr;
    const bool ok = stream.Read(core->header, sizeof(core->header), 1) == 1 && ReadBlocks(stream, kBits, 4, sectionMask, core->blocks) &&
                    ParseSystemLayout(core->blocks[0], core->guid, core->outputWidth, core->outputHeight);
    if (!ok)
    {
        FreeRadSystemCore(core);
        ReportCorrupt("ReadRadSystemCore");
        return nullptr;
    }
    return core;
}

RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t sectionMask)
{
    static const uint32_t kBits[5] = {1, 8, 2, 4, 16};
    if (!ReadPreamble(stream, kRadProbeSetCoreVersion, "ReadRadProbeSetCore"))
        return nullptr;
    RadProbeSetCore* core = NewObject<RadProbeSetCore>("RadProbeSetCore");
    if (core == nullptr)
        return nullptr;
    bool ok = stream.Read(core->header, sizeof(core->header), 1) == 1 && ReadBlocks(stream, kBits, 5, sectionMask, core->blocks);
    // Without section 1 the set has no identity and no probes.
    if (ok && core->blocks[0].data != nullptr)
        ok = BlockBytes(core->blocks[0], 0, &core->guid.A, 8) && BlockBytes(core->blocks[0], 8, &core->guid.B, 8) &&
             BlockBytes(core->blocks[0], 16, &core->probeCount, 4) && core->probeCount >= 0;
    if (!ok)
    {
        FreeRadProbeSetCore(core);
        ReportCorrupt("ReadRadProbeSetCore");
        return nullptr;
    }
    return core;
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream)
{
    static const uint32_t kBits[2] = {kAlways, kAlways};
    if (!ReadPreamble(stream, kClusterAlbedoMaterialVersion, "ReadClusterAlbedoWorkspaceMaterialData"))
        return nullptr;
    ClusterAlbedoWorkspaceMaterialData* data = NewObject<ClusterAlbedoWorkspaceMaterialData>("ClusterAlbedoWorkspaceMaterialData");
    if (data == nullptr)
        return nullptr;
    if (stream.Read(data->identifier, sizeof(data->identifier), 1) != 1 || !ReadBlocks(stream, kBits, 2, ~0u, data->blocks))
    {
        FreeClusterAlbedoWorkspaceMaterialData(data);
        return nullptr;
    }
    return data;
}

VisibilityData* ReadVisibilityBlock(Geo::IGeoStream& stream)
{
    uint32_t length = 0;
    if (stream.Read(&length, sizeof(length), 1) != 1 || length > stream.BytesLeft())
        return nullptr;
    VisibilityData* data = NewObject<VisibilityData>("VisibilityData");
    if (data == nullptr)
        return nullptr;
    data->length = length;
    data->bytes = Geo::GeoAlloc(length, 16, "VisibilityData bytes");
    if (data->bytes == nullptr || (length > 0 && stream.Read(data->bytes, length, 1) != 1) || !stream.IsOk())
    {
        FreeVisibilityData(data);
        return nullptr;
    }
    return data;
}

void FreeInputWorkspace(InputWorkspace* workspace)
{
    if (workspace == nullptr)
        return;
    FreeBlocks(workspace->blocks, 4);
    Geo::GeoFree(workspace, "InputWorkspace");
}

void FreeRadSystemCore(RadSystemCore* core)
{
    if (core == nullptr)
        return;
    FreeBlocks(core->blocks, 4);
    Geo::GeoFree(core, "RadSystemCore");
}

void FreeRadProbeSetCore(RadProbeSetCore* core)
{
    if (core == nullptr)
        return;
    FreeBlocks(core->blocks, 5);
    Geo::GeoFree(core, "RadProbeSetCore");
}

void FreeClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* data)
{
    if (data == nullptr)
        return;
    FreeBlocks(data->blocks, 2);
    Geo::GeoFree(data, "ClusterAlbedoWorkspaceMaterialData");
}

void FreeVisibilityData(VisibilityData* data)
{
    if (data == nullptr)
        return;
    Geo::GeoFree(data->bytes, "VisibilityData bytes");
    Geo::GeoFree(data, "VisibilityData");
}

bool GetTextureSize(const RadSystemCore* core, int32_t shift, int32_t& width, int32_t& height)
{
    if (core == nullptr || shift < 0 || shift > 30)
    {
        width = -1;
        height = -1;
        return false;
    }
    width = core->outputWidth >> shift;
    height = core->outputHeight >> shift;
    return true;
}
} // namespace Enlighten
