// The vertices of one piece of geometry: up to 14 channels over up to 4 interleaved streams in one
// block of bytes, conversion of channel data between vertex formats and its stored form.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/Serialize.h"

struct GraphicsCaps;

enum ShaderChannel
{
    kMeshChannelPosition = 0,
    kMeshChannelNormal,
    kMeshChannelTangent,
    kMeshChannelColor,
    kMeshChannelUV0,
    kMeshChannelUV1,
    kMeshChannelUV2,
    kMeshChannelUV3,
    kMeshChannelUV4,
    kMeshChannelUV5,
    kMeshChannelUV6,
    kMeshChannelUV7,
    kMeshChannelBoneWeights,
    kMeshChannelBoneIndices,
    kMeshChannelCount
};

enum VertexFormat : uint8_t
{
    kVertexFmtFloat32 = 0,
    kVertexFmtFloat16,
    kVertexFmtColor8,
    kVertexFmtUNorm8,
    kVertexFmtSNorm8,
    kVertexFmtUNorm16,
    kVertexFmtSNorm16,
    kVertexFmtUInt8,
    kVertexFmtSInt8,
    kVertexFmtUInt16,
    kVertexFmtSInt16,
    kVertexFmtUInt32,
    kVertexFmtSInt32,
    kVertexFmtCount
};

constexpr int kMaxVertexStreams = 4;
constexpr uint32_t kAllShaderChannels = (1u << kMeshChannelCount) - 1;

uint32_t GetVertexFormatSize(uint32_t format);

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // low nibble: component count; high nibble carried through layout changes

    uint32_t GetComponents() const { return dimension & 15u; }
    bool IsValid() const { return GetComponents() != 0; }
    uint32_t GetSize() const { return GetVertexFormatSize(format) * GetComponents(); }
    bool operator==(const ChannelInfo&) const = default;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;
    bool operator==(const StreamInfo&) const = default;
};

struct VertexChannelFormat
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

using ChannelInfoArray = std::array<ChannelInfo, kMeshChannelCount>;
using StreamInfoArray = std::array<StreamInfo, kMaxVertexStreams>;
// Entry i: (stream << 4) | channel; channels are packed in this order inside their streams.
using VertexChannelOrder = std::array<uint8_t, kMeshChannelCount>;
using VertexChannelFormats = std::array<VertexChannelFormat, kMeshChannelCount>;

extern VertexChannelFormats kDefaultVertexChannelFormats;

class VertexData
{
public:
    VertexData() = default;
    // Lays out source's vertices with mask added in the given order and formats, then copies or converts.
    VertexData(MemLabelId label, const VertexData& source, uint32_t channelMask, const VertexChannelOrder& order,
               const VertexChannelFormats& formats);
    // The same with source's own order and formats.
    VertexData(MemLabelId label, const VertexData& source, uint32_t channelMask);
    ~VertexData() { Deallocate(); }
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void Deallocate();
    void UpdateStreams();
    void SetLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexChannelOrder& order,
                   const VertexChannelFormats& formats);
    void SetSingleChannel(uint32_t vertexCount, ShaderChannel channel, VertexChannelFormat format);
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexChannelOrder& order,
                const VertexChannelFormats& formats);
    // Allocates a zeroed block for the current data size (null for size 0).
    void AllocateData();

    VertexChannelOrder GetChannelOrder() const;
    VertexChannelFormats GetChannelFormats() const;
    // Null and stride 1 when the channel is absent or there is no block.
    uint8_t* GetChannelData(ShaderChannel channel, uint32_t firstVertex, uint32_t& stride) const;
    void FillDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    void SwapEndianData();

    static void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);
    static bool LayoutEquals(const VertexData& a, const VertexData& b);
    static void CopyLayout(const VertexData& source, VertexData& destination);
    static void Swap(VertexData& a, VertexData& b);

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfoArray& GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfoArray& GetStreams() const { return m_Streams; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1u; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint64_t GetDataSize() const { return m_DataSize; }
    bool HasPackedStream0Layout() const { return m_PackedStream0Layout; }
    uint8_t* GetData() const { return m_Data; }
    // Reads another owner's bytes of this layout for a moment (null ends it); never freed here.
    void LendData(uint8_t* bytes) { m_Data = bytes; }
    MemLabelId GetOwnerLabel() const { return m_OwnerLabel; }
    void SetOwnerLabel(MemLabelId label) { m_OwnerLabel = label; }

    static const char* GetTypeString() { return "VertexData"; }
    static constexpr int32_t kTransferVersion = 2;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Rebuilds the channels from a stored list (version-1 order when asked); false when the
    // stored layout cannot describe real data.
    bool TakeStoredChannels(const dynamic_array<ChannelInfo>& stored, bool oldOrder);
    bool IsStoredLayoutValid() const;
    void RepackOldData();
    void ResetLayout();

    ChannelInfoArray m_Channels{};
    StreamInfoArray m_Streams{};
    uint32_t m_VertexSize = 0;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint64_t m_DataSize = 0;
    bool m_PackedStream0Layout = true;
    MemLabelId m_OwnerLabel = kMemVertexData;
    uint8_t* m_Data = nullptr;
};

// Whether dynamic batching can read the vertices: the rule of HasPackedStream0Layout for batch channels.
bool HasPackedStream0Layout(const VertexData& data);

// Lays the channels of mask ∪ aliasMask into stream 0; returns the vertex size.
uint32_t BuildChannelLayout(ChannelInfoArray& channels, const VertexChannelFormats* formats, uint32_t mask, uint32_t aliasMask);
uint32_t BuildChannelLayout(ChannelInfoArray& channels, const VertexChannelFormats& formats, uint32_t formatMask,
                            uint32_t defaultMask, uint32_t aliasMask);

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfoArray& sourceStreams,
                           const ChannelInfoArray& sourceChannels, const uint8_t* sourceData, const StreamInfoArray& destStreams,
                           const ChannelInfoArray& destChannels, uint8_t* destData);

// What the device accepts as vertex input: per format, bit d - 1 for dimension d.
struct VertexFormatSupport
{
    std::array<uint8_t, kVertexFmtCount> dimensionMasks{};
    bool attributeSkinning = false;
};

// Moves unsupported channel formats of the layout to ones the device takes; changedMask gets
// the channels that must be re-laid out and converted.
void AdaptVertexFormatsToDevice(const VertexFormatSupport& support, const VertexData& vertexData, VertexChannelFormats& formats,
                                uint32_t& changedMask);
// The same with what the device's capabilities say it reads.
void GetDeviceSupportedFormats(const GraphicsCaps& caps, const VertexData& vertexData, VertexChannelFormats& formats, uint32_t& changedMask);

#include "engine/render/mesh/VertexDataTransfer.h"
