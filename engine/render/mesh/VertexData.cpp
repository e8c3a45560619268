#include "engine/render/mesh/VertexData.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/math/UNorm.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/HalfConversion.h"
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/render/skinning/SkinningDispatch.h"

namespace
{
const uint8_t kVertexFormatSize[kVertexFmtCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};

VertexChannelFormats MakeDefaultVertexChannelFormats()
{
    VertexChannelFormats formats{};
    formats[kMeshChannelPosition] = {kVertexFmtFloat32, 3};
    formats[kMeshChannelNormal] = {kVertexFmtFloat32, 3};
    formats[kMeshChannelTangent] = {kVertexFmtFloat32, 4};
    formats[kMeshChannelColor] = {kVertexFmtColor8, 4};
    for (int i = kMeshChannelUV0; i <= kMeshChannelUV7; ++i)
        formats[i] = {kVertexFmtFloat32, 2};
    formats[kMeshChannelBoneWeights] = {kVertexFmtFloat32, 4};
    formats[kMeshChannelBoneIndices] = {kVertexFmtUInt32, 4};
    return formats;
}

uint32_t ChannelBits(const ChannelInfo& info)
{
    uint32_t bits;
    std::memcpy(&bits, &info, sizeof(bits));
    return bits;
}

uint32_t VertexFormatBytes(uint32_t format)
{
    return format < kVertexFmtCount ? kVertexFormatSize[format] : 0;
}

bool IsIntegerVertexFormat(uint32_t format)
{
    return format >= kVertexFmtUInt8 && format <= kVertexFmtSInt32;
}

// Source and destination columns of one channel.
struct VertexChannelWalk
{
    const uint8_t* src;
    uint32_t srcStride;
    uint8_t* dst;
    uint32_t dstStride;
    uint32_t vertexCount;
    uint32_t components; // converted per vertex
};

template<class Src, class Dst, class Op>
void ConvertVertexColumn(const VertexChannelWalk& walk, Op op)
{
    const uint8_t* src = walk.src;
    uint8_t* dst = walk.dst;
    for (uint32_t v = 0; v < walk.vertexCount; ++v, src += walk.srcStride, dst += walk.dstStride)
    {
        for (uint32_t c = 0; c < walk.components; ++c)
        {
            Src in;
            std::memcpy(&in, src + c * sizeof(Src), sizeof(Src));
            Dst out = op(in);
            std::memcpy(dst + c * sizeof(Dst), &out, sizeof(Dst));
        }
    }
}

uint8_t FloatToUNorm8Vertex(float f)
{
    return FloatToUNorm8(f);
}

int8_t FloatToSNorm8Vertex(float f)
{
    f = std::min(std::max(f, -1.0f), 1.0f);
    // Rounds half up; subtracting just under one from negatives rounds -63.0 to -64 in float.
    return int8_t(std::floor(f * 127.0f + 0.5f));
}

struct HalfTablesForVertexBytes
{
    uint16_t unorm[256];
    uint16_t snorm[256];
    HalfTablesForVertexBytes()
    {
        for (int i = 0; i < 256; ++i)
        {
            unorm[i] = FloatToHalfAwayFromZero(float(double(i) / 255.0));
            snorm[i] = FloatToHalfAwayFromZero(float(double(int8_t(uint8_t(i))) / 127.0));
        }
    }
};

const HalfTablesForVertexBytes& GetVertexByteHalfTables()
{
    static const HalfTablesForVertexBytes tables;
    return tables;
}

template<class Src>
bool ConvertIntegerColumnTo(const VertexChannelWalk& walk, uint32_t dstFormat)
{
    auto widen = [](Src s) { return int64_t(s); };
    switch (dstFormat)
    {
    case kVertexFmtUInt8:
    case kVertexFmtSInt8: ConvertVertexColumn<Src, uint8_t>(walk, [&](Src s) { return uint8_t(widen(s)); }); return true;
    case kVertexFmtUInt16:
    case kVertexFmtSInt16: ConvertVertexColumn<Src, uint16_t>(walk, [&](Src s) { return uint16_t(widen(s)); }); return true;
    case kVertexFmtUInt32:
    case kVertexFmtSInt32: ConvertVertexColumn<Src, uint32_t>(walk, [&](Src s) { return uint32_t(widen(s)); }); return true;
    default: return false;
    }
}

// One tight loop per format pair; false for a pair that has no conversion.
bool ConvertVertexColumnFormats(const VertexChannelWalk& walk, uint32_t srcFormat, uint32_t dstFormat)
{
    const HalfTablesForVertexBytes& halves = GetVertexByteHalfTables();
    switch (srcFormat)
    {
    case kVertexFmtFloat32:
        switch (dstFormat)
        {
        case kVertexFmtUNorm8:
        case kVertexFmtColor8: ConvertVertexColumn<float, uint8_t>(walk, FloatToUNorm8Vertex); return true;
        case kVertexFmtSNorm8: ConvertVertexColumn<float, int8_t>(walk, FloatToSNorm8Vertex); return true;
        case kVertexFmtFloat16: ConvertVertexColumn<float, uint16_t>(walk, FloatToHalfAwayFromZero); return true;
        default: return false;
        }
    case kVertexFmtFloat16:
        switch (dstFormat)
        {
        case kVertexFmtFloat32: ConvertVertexColumn<uint16_t, float>(walk, HalfToFloat); return true;
        case kVertexFmtUNorm8:
        case kVertexFmtColor8:
            ConvertVertexColumn<uint16_t, uint8_t>(walk, [](uint16_t h) { return FloatToUNorm8Vertex(HalfToFloat(h)); });
            return true;
        case kVertexFmtSNorm8:
            ConvertVertexColumn<uint16_t, int8_t>(walk, [](uint16_t h) { return FloatToSNorm8Vertex(HalfToFloat(h)); });
            return true;
        default: return false;
        }
    case kVertexFmtUNorm8:
    case kVertexFmtColor8:
        switch (dstFormat)
        {
        case kVertexFmtFloat32: ConvertVertexColumn<uint8_t, float>(walk, [](uint8_t b) { return float(b) / 255.0f; }); return true;
        case kVertexFmtFloat16: ConvertVertexColumn<uint8_t, uint16_t>(walk, [&](uint8_t b) { return halves.unorm[b]; }); return true;
        default: return false;
        }
    case kVertexFmtSNorm8:
        switch (dstFormat)
        {
        case kVertexFmtFloat32: ConvertVertexColumn<int8_t, float>(walk, [](int8_t b) { return float(b) * 0.007874016f; }); return true;
        case kVertexFmtFloat16:
            ConvertVertexColumn<uint8_t, uint16_t>(walk, [&](uint8_t b) { return halves.snorm[b]; });
            return true;
        default: return false;
        }
    case kVertexFmtUInt8: return IsIntegerVertexFormat(dstFormat) && ConvertIntegerColumnTo<uint8_t>(walk, dstFormat);
    case kVertexFmtSInt8: return IsIntegerVertexFormat(dstFormat) && ConvertIntegerColumnTo<int8_t>(walk, dstFormat);
    case kVertexFmtUInt16: return ConvertIntegerColumnTo<uint16_t>(walk, dstFormat);
    case kVertexFmtSInt16: return ConvertIntegerColumnTo<int16_t>(walk, dstFormat);
    case kVertexFmtUInt32: return ConvertIntegerColumnTo<uint32_t>(walk, dstFormat);
    case kVertexFmtSInt32: return ConvertIntegerColumnTo<int32_t>(walk, dstFormat);
    default: return false;
    }
}

// Bytes of a component beyond the source's: 1.0 in the fourth component of positions.
void WriteExtraVertexComponent(uint8_t* dst, uint32_t format, bool one)
{
    const uint32_t size = VertexFormatBytes(format);
    std::memset(dst, 0, size);
    if (!one || IsIntegerVertexFormat(format))
        return;
    switch (format)
    {
    case kVertexFmtFloat32:
    {
        const float value = 1.0f;
        std::memcpy(dst, &value, sizeof(value));
        break;
    }
    case kVertexFmtFloat16:
    {
        const uint16_t value = 0x3c00;
        std::memcpy(dst, &value, sizeof(value));
        break;
    }
    case kVertexFmtColor8:
    case kVertexFmtUNorm8: dst[0] = 255; break;
    case kVertexFmtSNorm8: dst[0] = 127; break;
    case kVertexFmtUNorm16: dst[0] = dst[1] = 0xff; break;
    case kVertexFmtSNorm16: dst[0] = 0xff, dst[1] = 0x7f; break;
    default: break;
    }
}

// Rounding can leave byte weights a few units off 255; nudge them back.
void FixRoundedWeightBytes(uint8_t* bytes, uint32_t stride, uint32_t vertexCount, uint32_t n)
{
    for (uint32_t v = 0; v < vertexCount; ++v, bytes += stride)
    {
        int sum = 0;
        for (uint32_t i = 0; i < n; ++i)
            sum += bytes[i];
        if (sum >= int(256 - n) && sum <= 254)
        {
            for (uint32_t i = 0; i < n && sum < 255; ++i)
                if (bytes[i] != 0)
                    ++bytes[i], ++sum;
        }
        else if (sum >= 256 && sum <= int(254 + n))
        {
            for (int i = int(n) - 1; i >= 0 && sum > 255; --i)
                if (bytes[i] != 0)
                    --bytes[i], --sum;
        }
    }
}

void SwapVertexBytes(uint8_t* p, uint32_t size)
{
    std::reverse(p, p + size);
}
} // namespace

VertexChannelFormats kDefaultVertexChannelFormats = MakeDefaultVertexChannelFormats();

uint32_t GetVertexFormatSize(uint32_t format)
{
    return VertexFormatBytes(format);
}

bool HasPackedStream0Layout(const VertexData& data)
{
    static_assert(kMeshChannelCount == kBatchChannelCount, "dynamic batching reads every mesh channel");
    BatchVertexChannel channels[kBatchChannelCount];
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        const ChannelInfo& info = data.GetChannel(c);
        channels[c] = {info.stream, info.offset, info.format, info.dimension};
    }
    return HasPackedStream0Layout(channels);
}

VertexData::VertexData(MemLabelId label, const VertexData& source, uint32_t channelMask, const VertexChannelOrder& order,
                       const VertexChannelFormats& formats)
    : m_OwnerLabel(label)
{
    SetLayout(source.m_VertexCount, channelMask, 0, order, formats);
    AllocateData();
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize && m_CurrentChannels == source.m_CurrentChannels && LayoutEquals(*this, source))
        std::memcpy(m_Data, source.m_Data, size_t(m_DataSize));
    else
        CopyChannels(m_VertexCount, channelMask & source.m_CurrentChannels, source, *this);
}

VertexData::VertexData(MemLabelId label, const VertexData& source, uint32_t channelMask)
    : m_OwnerLabel(label)
{
    SetLayout(source.m_VertexCount, channelMask, 0, source.GetChannelOrder(), source.GetChannelFormats());
    AllocateData();
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, size_t(m_DataSize));
    else
        CopyChannels(m_VertexCount, channelMask & source.m_CurrentChannels, source, *this);
}

void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        REDER_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::AllocateData()
{
    Deallocate();
    if (m_DataSize == 0)
        return;
    const size_t bytes = size_t(m_DataSize) + 16;
    m_Data = static_cast<uint8_t*>(MallocWithLabel(bytes, 32, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data != nullptr)
        std::memset(m_Data, 0, bytes);
}

void VertexData::UpdateStreams()
{
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_Streams = {};
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (ChannelBits(info) == 0)
            continue;
        const uint32_t size = info.GetSize();
        m_VertexSize += size;
        m_CurrentChannels |= 1u << c;
        StreamInfo& stream = m_Streams[info.stream & 3];
        stream.channelMask |= 1u << c;
        stream.stride += size;
    }
    uint64_t offset = 0;
    for (StreamInfo& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        offset = (offset + 15) & ~uint64_t(15);
        stream.offset = uint32_t(offset);
        offset += uint64_t(stream.stride) * m_VertexCount;
    }
    m_DataSize = offset;
    m_PackedStream0Layout = ::HasPackedStream0Layout(*this);
}

void VertexData::SetLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexChannelOrder& order,
                           const VertexChannelFormats& formats)
{
    m_VertexCount = vertexCount;
    const uint32_t mask = (addChannels | (m_CurrentChannels & ~removeChannels)) & kAllShaderChannels;
    m_CurrentChannels = mask;
    for (int c = 0; c < kMeshChannelCount; ++c)
        if (!((mask >> c) & 1u))
            m_Channels[c] = ChannelInfo{};
    uint32_t streamOffsets[kMaxVertexStreams] = {};
    uint32_t placed = 0;
    for (int i = 0; i < kMeshChannelCount && placed != mask; ++i)
    {
        const int channel = order[i] & 15;
        const int stream = (order[i] >> 4) & 3;
        if (channel >= kMeshChannelCount || !((mask >> channel) & 1u) || ((placed >> channel) & 1u))
            continue;
        ChannelInfo& info = m_Channels[channel];
        info.stream = uint8_t(stream);
        info.offset = uint8_t(streamOffsets[stream]);
        if ((addChannels >> channel) & 1u)
        {
            info.format = formats[channel].format;
            info.dimension = uint8_t((info.dimension & 0xf0) | (formats[channel].dimension & 15));
        }
        streamOffsets[stream] += info.GetSize();
        placed |= 1u << channel;
    }
    UpdateStreams();
}

void VertexData::SetSingleChannel(uint32_t vertexCount, ShaderChannel channel, VertexChannelFormat format)
{
    m_Channels = {};
    m_Streams = {};
    m_Channels[channel] = {0, 0, format.format, format.dimension};
    m_VertexCount = vertexCount;
    m_VertexSize = m_Channels[channel].GetSize();
    m_CurrentChannels = 1u << channel;
    m_Streams[0] = {m_CurrentChannels, 0, m_VertexSize};
    m_DataSize = uint64_t(vertexCount) * m_VertexSize;
    m_PackedStream0Layout = ::HasPackedStream0Layout(*this);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexChannelOrder& order,
                        const VertexChannelFormats& formats)
{
    VertexData old;
    CopyLayout(*this, old);
    old.m_Data = m_Data;
    m_Data = nullptr;
    SetLayout(vertexCount, addChannels, removeChannels, order, formats);
    if (vertexCount == 0)
        return; // `old` frees the block
    if (old.m_Data != nullptr && m_Channels == old.m_Channels && m_Streams == old.m_Streams)
    {
        const size_t bytes = size_t(m_DataSize) + 16;
        m_Data = static_cast<uint8_t*>(ReallocWithLabel(old.m_Data, bytes, 32, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (m_Data == nullptr)
            return; // `old` still frees the original block
        old.m_Data = nullptr;
        const size_t oldBytes = size_t(old.m_DataSize) + 16;
        if (bytes > oldBytes)
            std::memset(m_Data + oldBytes, 0, bytes - oldBytes);
        std::memset(m_Data + m_DataSize, 0, 16);
        return;
    }
    AllocateData();
    if (old.m_Data != nullptr && m_Data != nullptr)
        ConvertVertexChannels(std::min(vertexCount, old.m_VertexCount), m_CurrentChannels & old.m_CurrentChannels, old.m_Streams,
                              old.m_Channels, old.m_Data, m_Streams, m_Channels, m_Data);
}

VertexChannelOrder VertexData::GetChannelOrder() const
{
    VertexChannelOrder order{};
    bool rising = true;
    int lastOffset[kMaxVertexStreams] = {-1, -1, -1, -1};
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        order[c] = uint8_t((m_Channels[c].stream << 4) | c);
        if (!HasChannel(c))
            continue;
        const int stream = m_Channels[c].stream & 3;
        if (m_Channels[c].offset <= lastOffset[stream])
            rising = false;
        lastOffset[stream] = m_Channels[c].offset;
    }
    if (rising)
        return order;
    // Present channels by (stream, offset, index); few enough for an insertion sort.
    uint32_t keys[kMeshChannelCount];
    int count = 0;
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if (!HasChannel(c))
            continue;
        uint32_t key = (uint32_t(m_Channels[c].stream) << 16) | (uint32_t(m_Channels[c].offset) << 8) | uint32_t(c);
        int i = count++;
        for (; i > 0 && keys[i - 1] > key; --i)
            keys[i] = keys[i - 1];
        keys[i] = key;
    }
    int n = 0;
    for (int i = 0; i < count; ++i)
        order[n++] = uint8_t(((keys[i] >> 16) << 4) | (keys[i] & 0xff));
    for (int c = 0; c < kMeshChannelCount; ++c)
        if (!HasChannel(c))
            order[n++] = uint8_t(c);
    return order;
}

VertexChannelFormats VertexData::GetChannelFormats() const
{
    VertexChannelFormats formats{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        formats[c] = {m_Channels[c].format, uint8_t(m_Channels[c].GetComponents())};
    return formats;
}

uint8_t* VertexData::GetChannelData(ShaderChannel channel, uint32_t firstVertex, uint32_t& stride) const
{
    if (m_Data == nullptr || !HasChannel(channel))
    {
        stride = 1;
        return nullptr;
    }
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_Streams[info.stream & 3];
    stride = stream.stride;
    return m_Data + stream.offset + info.offset + uint64_t(firstVertex) * stream.stride;
}

void VertexData::FillDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    count = std::min(count, m_VertexCount - firstVertex);
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if (!((channelMask >> c) & 1u))
            continue;
        uint32_t stride;
        uint8_t* p = GetChannelData(ShaderChannel(c), firstVertex, stride);
        if (p == nullptr)
            continue;
        const uint8_t fill = m_Channels[c].format == kVertexFmtColor8 ? 0xff : 0;
        const uint32_t size = m_Channels[c].GetSize();
        for (uint32_t v = 0; v < count; ++v, p += stride)
            std::memset(p, fill, size);
    }
}

void VertexData::SwapEndianData()
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        uint32_t stride;
        uint8_t* p = GetChannelData(ShaderChannel(c), 0, stride);
        const uint32_t componentSize = VertexFormatBytes(m_Channels[c].format);
        if (p == nullptr || componentSize < 2)
            continue;
        const uint32_t components = m_Channels[c].GetComponents();
        for (uint32_t v = 0; v < m_VertexCount; ++v, p += stride)
            for (uint32_t k = 0; k < components; ++k)
                SwapVertexBytes(p + k * componentSize, componentSize);
    }
}

void VertexData::CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (source.m_Data == nullptr || destination.m_Data == nullptr)
        return;
    vertexCount = std::min({vertexCount, source.m_VertexCount, destination.m_VertexCount});
    ConvertVertexChannels(vertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data, destination.m_Streams,
                          destination.m_Channels, destination.m_Data);
}

bool VertexData::LayoutEquals(const VertexData& a, const VertexData& b)
{
    return a.m_Channels == b.m_Channels && a.m_Streams == b.m_Streams;
}

void VertexData::CopyLayout(const VertexData& source, VertexData& destination)
{
    if (&source == &destination)
        return;
    destination.m_Channels = source.m_Channels;
    destination.m_Streams = source.m_Streams;
    destination.m_VertexSize = source.m_VertexSize;
    destination.m_CurrentChannels = source.m_CurrentChannels;
    destination.m_VertexCount = source.m_VertexCount;
    destination.m_DataSize = source.m_DataSize;
    destination.m_PackedStream0Layout = source.m_PackedStream0Layout;
    destination.m_OwnerLabel = source.m_OwnerLabel;
}

void VertexData::Swap(VertexData& a, VertexData& b)
{
    std::swap(a.m_Channels, b.m_Channels);
    std::swap(a.m_Streams, b.m_Streams);
    std::swap(a.m_VertexSize, b.m_VertexSize);
    std::swap(a.m_CurrentChannels, b.m_CurrentChannels);
    std::swap(a.m_VertexCount, b.m_VertexCount);
    std::swap(a.m_DataSize, b.m_DataSize);
    std::swap(a.m_PackedStream0Layout, b.m_PackedStream0Layout);
    std::swap(a.m_OwnerLabel, b.m_OwnerLabel);
    std::swap(a.m_Data, b.m_Data);
}

void VertexData::ResetLayout()
{
    Deallocate();
    m_Channels = {};
    m_VertexCount = 0;
    UpdateStreams();
}

bool VertexData::TakeStoredChannels(const dynamic_array<ChannelInfo>& stored, bool oldOrder)
{
    m_Channels = {};
    if (oldOrder && stored.size() > 5)
    {
        // Old order: the tangent came last and everything from colour on sat one slot lower.
        m_Channels[kMeshChannelPosition] = stored[0];
        m_Channels[kMeshChannelNormal] = stored[1];
        m_Channels[kMeshChannelTangent] = stored[stored.size() - 1];
        for (size_t j = 0; 2 + j < stored.size() - 1 && 3 + j < size_t(kMeshChannelCount); ++j)
            m_Channels[3 + j] = stored[2 + j];
        ChannelInfo& color = m_Channels[kMeshChannelColor];
        if (color.format == kVertexFmtColor8 && color.IsValid())
            color.dimension = uint8_t((color.dimension & 0xf0) | 4);
    }
    else
    {
        for (size_t c = 0; c < stored.size() && c < size_t(kMeshChannelCount); ++c)
            m_Channels[c] = stored[c];
    }
    if (!IsStoredLayoutValid())
        return false;
    UpdateStreams();
    return true;
}

bool VertexData::IsStoredLayoutValid() const
{
    uint32_t strides[kMaxVertexStreams] = {};
    for (const ChannelInfo& info : m_Channels)
    {
        if (ChannelBits(info) == 0)
            continue;
        if (info.format >= kVertexFmtCount || info.GetComponents() > 4 || info.stream >= kMaxVertexStreams)
            return false;
        strides[info.stream] += info.GetSize();
    }
    for (const ChannelInfo& info : m_Channels)
        if (ChannelBits(info) != 0 && info.offset + info.GetSize() > strides[info.stream])
            return false;
    return true;
}

void VertexData::RepackOldData()
{
    VertexData repacked(m_OwnerLabel, *this, m_CurrentChannels, GetChannelOrder(), GetChannelFormats());
    Swap(*this, repacked);
}

uint32_t BuildChannelLayout(ChannelInfoArray& channels, const VertexChannelFormats* formats, uint32_t mask, uint32_t aliasMask)
{
    uint32_t offset = 0;
    ChannelInfo last{};
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if ((mask >> c) & 1u)
        {
            const VertexChannelFormat& format = formats != nullptr ? (*formats)[c] : kDefaultVertexChannelFormats[c];
            channels[c] = {0, uint8_t(offset), format.format, format.dimension};
            offset += channels[c].GetSize();
            last = channels[c];
        }
        else if ((aliasMask >> c) & 1u)
            channels[c] = last;
    }
    return offset;
}

uint32_t BuildChannelLayout(ChannelInfoArray& channels, const VertexChannelFormats& formats, uint32_t formatMask, uint32_t defaultMask,
                            uint32_t aliasMask)
{
    VertexChannelFormats merged = kDefaultVertexChannelFormats;
    for (int c = 0; c < kMeshChannelCount; ++c)
        if ((formatMask >> c) & 1u)
            merged[c] = formats[c];
    return BuildChannelLayout(channels, &merged, formatMask | defaultMask, aliasMask);
}

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfoArray& sourceStreams,
                           const ChannelInfoArray& sourceChannels, const uint8_t* sourceData, const StreamInfoArray& destStreams,
                           const ChannelInfoArray& destChannels, uint8_t* destData)
{
    if (sourceData == nullptr || destData == nullptr)
        return;
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if (!((channelMask >> c) & 1u))
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destChannels[c];
        if (!from.IsValid() || !to.IsValid())
            continue;
        const StreamInfo& fromStream = sourceStreams[from.stream & 3];
        const StreamInfo& toStream = destStreams[to.stream & 3];
        VertexChannelWalk walk{sourceData + fromStream.offset + from.offset, fromStream.stride, destData + toStream.offset + to.offset,
                               toStream.stride, vertexCount, std::min(from.GetComponents(), to.GetComponents())};
        if (from.format == to.format)
        {
            const uint32_t fromSize = from.GetSize();
            const uint32_t toSize = to.GetSize();
            const uint32_t copied = std::min(fromSize, toSize);
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                uint8_t* dst = walk.dst + uint64_t(v) * walk.dstStride;
                std::memcpy(dst, walk.src + uint64_t(v) * walk.srcStride, copied);
                std::memset(dst + copied, 0, toSize - copied);
            }
            continue;
        }
        if (!ConvertVertexColumnFormats(walk, from.format, to.format))
        {
            ErrorString(FormatString("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)", int(from.format),
                                     int(to.format), int(from.GetComponents()), int(to.GetComponents()))
                            .c_str());
            continue;
        }
        const uint32_t componentSize = VertexFormatBytes(to.format);
        for (uint32_t k = walk.components; k < to.GetComponents(); ++k)
        {
            const bool one = k == 3 && c == kMeshChannelPosition;
            for (uint32_t v = 0; v < vertexCount; ++v)
                WriteExtraVertexComponent(walk.dst + uint64_t(v) * walk.dstStride + k * componentSize, to.format, one);
        }
        if (c == kMeshChannelBoneWeights && to.format == kVertexFmtUNorm8)
            FixRoundedWeightBytes(walk.dst, walk.dstStride, vertexCount, to.GetComponents());
    }
}

void AdaptVertexFormatsToDevice(const VertexFormatSupport& support, const VertexData& vertexData, VertexChannelFormats& formats,
                                uint32_t& changedMask)
{
    changedMask = 0;
    auto supported = [&](uint32_t format, uint32_t dimension) {
        return format < kVertexFmtCount && dimension >= 1 && dimension <= 4 && ((support.dimensionMasks[format] >> (dimension - 1)) & 1u);
    };
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if (!vertexData.HasChannel(c))
            continue;
        VertexChannelFormat& entry = formats[c];
        const VertexChannelFormat before = entry;
        uint32_t format = entry.format;
        uint32_t dimension = entry.dimension & 15;
        while (!supported(format, dimension))
        {
            if (dimension < 4 && supported(format, dimension + 1))
            {
                ++dimension;
                break;
            }
            uint32_t next;
            switch (format)
            {
            case kVertexFmtUInt8: next = kVertexFmtUInt16; break;
            case kVertexFmtSInt8: next = kVertexFmtSInt16; break;
            case kVertexFmtUInt16: next = kVertexFmtUInt32; break;
            case kVertexFmtSInt16: next = kVertexFmtSInt32; break;
            case kVertexFmtUNorm8:
            case kVertexFmtSNorm8: next = kVertexFmtFloat16; break;
            case kVertexFmtUInt32:
            case kVertexFmtSInt32: next = format; break;
            default: next = kVertexFmtFloat32; break;
            }
            if (next == format)
                break; // nothing wider to fall back to
            if (next == kVertexFmtFloat32)
            {
                const uint32_t wanted = vertexData.GetChannel(c).dimension >> 4;
                if (wanted != 0)
                    dimension = wanted;
            }
            format = next;
        }
        entry = {uint8_t(format), uint8_t(dimension)};
        if (entry.format != before.format || entry.dimension != before.dimension)
            changedMask |= 1u << c;
    }
    if (vertexData.HasChannel(kMeshChannelBoneIndices) && !support.attributeSkinning)
    {
        static const VertexChannelFormat kSkinned[3] = {{kVertexFmtFloat32, 3}, {kVertexFmtFloat32, 3}, {kVertexFmtFloat32, 4}};
        for (int c = kMeshChannelPosition; c <= kMeshChannelTangent; ++c)
        {
            if (!vertexData.HasChannel(c))
                continue;
            if (formats[c].format != kSkinned[c].format || formats[c].dimension != kSkinned[c].dimension)
            {
                formats[c] = kSkinned[c];
                changedMask |= 1u << c;
            }
        }
    }
}

void GetDeviceSupportedFormats(const GraphicsCaps& caps, const VertexData& vertexData, VertexChannelFormats& formats, uint32_t& changedMask)
{
    VertexFormatSupport support;
    for (int f = 0; f < kVertexFmtCount; ++f)
        support.dimensionMasks[size_t(f)] = caps.vertexFormatDimensions[f];
    support.attributeSkinning = (caps.gpuSkinningCaps & kGPUSkinningAttributes) != 0;
    AdaptVertexFormatsToDevice(support, vertexData, formats, changedMask);
}
