// The real-time GI kit as the engine calls it, under the kit's own names (Geo::, Enlighten::).
// The engine declares it here; platform/linux/enlighten/ defines it. Integers in kit files are
// little-endian; every object the kit makes comes from the installed Geo::MemoryAllocator.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Geo
{
struct GeoGuid
{
    uint64_t A = 0;
    uint64_t B = 0;
    friend bool operator==(const GeoGuid& a, const GeoGuid& b) { return a.A == b.A && a.B == b.B; }
};

// Where the kit takes its memory from. Descriptions name the allocation for reports.
class MemoryAllocator
{
public:
    virtual ~MemoryAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment, const char* description) = 0;
    virtual void Free(void* memory, const char* description) = 0;
};

// The plain allocator: aligned heap memory, with a count of live blocks.
class AnsiAllocator : public MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* description) override;
    void Free(void* memory, const char* description) override;
    int64_t LiveAllocations() const;

private:
    std::atomic<int64_t> m_Live{0};
};

// Null restores the kit's own default allocator.
void SetMemoryAllocator(MemoryAllocator* allocator);
MemoryAllocator& GetMemoryAllocator();
void* GeoAlloc(size_t size, size_t alignment, const char* description);
void GeoFree(void* memory, const char* description);

// The kit reports errors through one handler (standard error when none is set).
using ErrorHandler = void (*)(const char* message);
void SetErrorHandler(ErrorHandler handler);
void ReportError(const char* message);

// A stream the kit reads its data from and writes to.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    // Returns the number of whole items transferred.
    virtual size_t Read(void* destination, size_t itemSize, size_t itemCount) = 0;
    virtual uint64_t Tell() = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool IsEof() = 0;
    virtual bool IsOk() = 0;
    virtual size_t Write(const void* source, size_t itemSize, size_t itemCount) = 0;
    // Bytes between the position and the end: lengths read from data are checked against it
    // before anything is allocated for them.
    virtual uint64_t BytesLeft() = 0;
};

// 8-bit RGBX texels, row by row. Stored as u32 width, u32 height, width x height x 4 bytes.
class GeoRGBXTexture
{
public:
    static GeoRGBXTexture* Create();
    bool Read(IGeoStream& stream);
    void Release();

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    const uint8_t* GetData() const { return m_Data; }

private:
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint8_t* m_Data = nullptr;
};
} // namespace Geo

namespace Enlighten
{
constexpr uint32_t kKitMagic = 0xAD105174u;
constexpr uint32_t kInputWorkspaceVersion = 17;
constexpr uint32_t kRadSystemCoreVersion = 37;
constexpr uint32_t kRadProbeSetCoreVersion = 40;
constexpr uint32_t kClusterAlbedoMaterialVersion = 12;

// One data block: the 8-byte header as stored and its bytes (null when empty or skipped).
struct KitBlock
{
    uint16_t field = 0;
    uint16_t platform = 0;
    int32_t length = 0;
    void* data = nullptr;
};

// The first block of a system's workspace and core holds the system GUID and its output size;
// the workspace's also holds its sample points (x, y, z, 1).
struct InputWorkspace
{
    uint8_t header[16];
    KitBlock blocks[4];   // always, then sections 2, 8, 16
    Geo::GeoGuid guid;
    int32_t outputWidth;
    int32_t outputHeight;
    int32_t samplePointCount;
    const float* samplePoints;
};

struct RadSystemCore
{
    uint8_t header[48];
    KitBlock blocks[4];   // always, then sections 8, 4, 1
    Geo::GeoGuid guid;
    int32_t outputWidth;
    int32_t outputHeight;
};

// The first block (section 1) holds the probe set's GUID and probe count.
struct RadProbeSetCore
{
    uint8_t header[192];
    KitBlock blocks[5];   // sections 1, 8, 2, 4, 16
    Geo::GeoGuid guid;
    int32_t probeCount;
};

struct ClusterAlbedoWorkspaceMaterialData
{
    uint8_t identifier[16];
    KitBlock blocks[2];
};

struct VisibilityData
{
    uint32_t length;
    void* bytes;
};

// Readers: null after a logged "invalid data format" (wrong magic) or "corrupt data" (damaged
// or truncated data); null without a message for a wrong version.
InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t sectionMask);
RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t sectionMask);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t sectionMask);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream);
VisibilityData* ReadVisibilityBlock(Geo::IGeoStream& stream);

// Each frees the blocks, then the object; null does nothing.
void FreeInputWorkspace(InputWorkspace* workspace);
void FreeRadSystemCore(RadSystemCore* core);
void FreeRadProbeSetCore(RadProbeSetCore* core);
void FreeClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* data);
void FreeVisibilityData(VisibilityData* data);

// The output size shifted right by `shift`; false (and -1 x -1) without a core.
bool GetTextureSize(const RadSystemCore* core, int32_t shift, int32_t& width, int32_t& height);

// Sample points of a system's input workspace: their count, and the position of one (false past
// the end).
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, float position[3]);

// The lit colour of each input sample point of one system (three linear floats a point), as the
// update thread's solve saw it when the copy was made (EnlightenUpdateApi.h).
struct InputLightingBuffer
{
    Geo::GeoGuid system;
    int32_t pointCount = 0;
    float* colours = nullptr;   // pointCount x 3, owned by whoever asked for the copy
};
// The lit colour of point index; false past the end or without lighting.
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, const InputLightingBuffer* lighting, int32_t index, float colour[3]);

// Material data of one system: the mean albedo and emission of the captured textures, plus the
// dynamic emission colours of single instances on top.
struct MaterialInstanceKey
{
    Geo::GeoGuid instance;
    Geo::GeoGuid system;
};
inline constexpr int32_t kMaxDynamicEmissiveInstances = 64;
struct DynamicEmissiveInstance
{
    MaterialInstanceKey key;
    float colour[3];
};
struct DynamicMaterialWorkspace
{
    uint32_t materialCount;
    float capturedAlbedo[3];
    float capturedEmission[3];
    int32_t dynamicCount;
    DynamicEmissiveInstance dynamic[kMaxDynamicEmissiveInstances];
};
struct AlbedoBuffer
{
    float albedo[3];
};
struct EmissiveBuffer
{
    float emission[3];
};
// A captured image handed to the buffers: albedo 8-bit RGBA, emission four half floats a texel.
struct TextureParameters
{
    const void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowPitch = 0;   // bytes
    int32_t reserved[3] = {0, 0, 0};
};
// Scratch memory of the per-instance material look-ups.
struct MaterialGuidsLookup
{
    int32_t lastIndex;
};
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* data, void* memory);
size_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
size_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
// The captured means go into the workspace and the buffer; false on a missing argument or image.
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const TextureParameters& texture, int32_t mode, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const TextureParameters& texture, int32_t mode, EmissiveBuffer* buffer);
// The buffers from the workspace as it stands: the captured albedo; the captured emission plus
// every dynamic instance's colour.
bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials, AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials, EmissiveBuffer* buffer);
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materials);
// The selectors pick the instance's materials (all bits: every one). An instance is made dynamic
// before its colour (linear RGB) can be set; false when the workspace holds no room for it.
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const MaterialInstanceKey& key, const Geo::GeoGuid& firstSelector, const Geo::GeoGuid& secondSelector, void* lookupMemory);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materials,
    const MaterialInstanceKey& key, const Geo::GeoGuid& firstSelector, const Geo::GeoGuid& secondSelector, const float colour[3],
    void* lookupMemory);
} // namespace Enlighten
