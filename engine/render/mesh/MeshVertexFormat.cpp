#include "engine/render/mesh/MeshVertexFormat.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/ImmediateModeData.h"

namespace
{
constexpr uint32_t kNormalTangentColor = (1u << kMeshChannelNormal) | (1u << kMeshChannelTangent) | (1u << kMeshChannelColor);
constexpr uint32_t kUV0 = 1u << kMeshChannelUV0;
// The device keeps one small declaration cache for mesh formats and one for raw layouts.
constexpr int kMeshDeclarationCache = 0;
constexpr int kRawDeclarationCache = 1;

bool IsUVChannel(int channel)
{
    return channel >= kMeshChannelUV0 && channel <= kMeshChannelUV7;
}

// Where a missing channel reads the 16-byte default vertex.
uint8_t DefaultStreamOffset(int channel)
{
    return channel == kMeshChannelNormal ? 0 : channel == kMeshChannelTangent ? 4 : channel == kMeshChannelColor ? 8 : 12;
}

VertexDeclaration* GetDeclaration(GfxDevice& device, int cache, const ChannelInfoArray& channels)
{
    VertexChannelsInfo info{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        info.channels[c] = {channels[c].stream, channels[c].offset, channels[c].format, channels[c].dimension};
    return device.GetCachedVertexDeclaration(cache, info);
}
} // namespace

MeshVertexFormat::MeshVertexFormat(const ChannelInfoArray& layout)
    : m_Layout(layout)
{
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if (m_Layout[c] == ChannelInfo{})
            continue;
        m_ChannelMask |= 1u << c;
        m_StreamCount = std::max<uint8_t>(m_StreamCount, uint8_t((m_Layout[c].stream & 3) + 1));
    }
}

uint32_t MeshVertexFormat::GetDeclarationKey(uint32_t requested) const
{
    const uint32_t missing = requested & ~m_ChannelMask;
    const uint32_t missingUV = missing & kMeshUVChannels;
    uint32_t key = missingUV == 0 ? 1 : (missingUV & ~0x30u) == 0 ? 3 : (missingUV & ~0xF0u) == 0 ? 5 : 7;
    if ((missing & kNormalTangentColor) == 0)
        key -= 1;
    if ((requested & kMeshSkinChannels) != 0)
        key += 8;
    return key;
}

uint32_t MeshVertexFormat::GetChannelsForKey(uint32_t key) const
{
    uint32_t mask = m_ChannelMask;
    if ((key & 1) != 0)
        mask |= kNormalTangentColor;
    switch (key & 6)
    {
    case 2: mask |= 0x30; break;
    case 4: mask |= 0xF0; break;
    case 6: mask |= kMeshUVChannels; break;
    default: break;
    }
    if ((key & 8) == 0)
        mask &= ~kMeshSkinChannels;
    return mask;
}

uint32_t MeshVertexFormat::GetStreamCountForChannels(uint32_t mask) const
{
    uint32_t count = 0;
    for (int c = 0; c < kMeshChannelCount; ++c)
        if (((mask & m_ChannelMask) >> c) & 1u)
            count = std::max<uint32_t>(count, (m_Layout[c].stream & 3u) + 1);
    return count;
}

bool MeshVertexFormat::NeedsDefaultStream(uint32_t requested, uint32_t available)
{
    const uint32_t missing = requested & ~available;
    if (missing == 0)
        return false;
    if ((missing & kNormalTangentColor) != 0)
        return true;
    const uint32_t missingUV = missing & kMeshUVChannels;
    if (missingUV == 0 || (available & kUV0) != 0)
        return false;
    const uint32_t availableUV = available & kMeshUVChannels;
    // A missing UV after an available one reads that one instead.
    return availableUV == 0 || std::countr_zero(missingUV) < std::countr_zero(availableUV);
}

uint32_t MeshVertexFormat::GetDefaultStreamChannels(uint32_t requested, uint32_t available)
{
    const uint32_t missing = requested & ~available;
    return (missing & kNormalTangentColor) | ((missing & kMeshUVChannels) != 0 && (available & kUV0) == 0 ? 16u : 0u);
}

void MeshVertexFormat::AddDefaultStreamIfNeeded(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested, uint32_t available)
{
    if (!NeedsDefaultStream(requested, available))
        return;
    // With all four slots taken the default stream is dropped; the declaration leaves those channels out.
    if (buffers.streamCount >= uint32_t(kMaxVertexStreams))
        return;
    buffers.AppendStream(device.GetDefaultVertexBuffer(0, int(vertexCount)), uint32_t(GfxDevice::GetDefaultVertexStreamStride(0)));
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(GfxDevice& device, uint32_t requested, const MeshVertexFormat* additional)
{
    if (additional != nullptr)
        return BuildDeclaration(device, requested, additional);
    if (m_DeclarationsDevice != device.GetSerial())
    {
        std::fill(std::begin(m_Declarations), std::end(m_Declarations), nullptr);
        m_DeclarationsDevice = device.GetSerial();
    }
    const uint32_t key = GetDeclarationKey(requested);
    if (m_Declarations[key] == nullptr)
        m_Declarations[key] = BuildDeclaration(device, GetChannelsForKey(key), nullptr);
    return m_Declarations[key];
}

VertexDeclaration* MeshVertexFormat::BuildDeclaration(GfxDevice& device, uint32_t requested, const MeshVertexFormat* additional) const
{
    ChannelInfoArray extra{};
    uint32_t nextFree = m_StreamCount;
    if (additional != nullptr)
    {
        const uint32_t first = GetStreamCountForChannels(requested);
        for (int c = 0; c < kMeshChannelCount; ++c)
        {
            ChannelInfo entry = additional->m_Layout[c];
            if (entry == ChannelInfo{} || (entry.stream & 3u) + first >= uint32_t(kMaxVertexStreams))
                continue;
            entry.stream = uint8_t(entry.stream + first);
            extra[c] = entry;
        }
        nextFree = first + additional->m_StreamCount;
    }
    ChannelInfoArray out{};
    ChannelInfo lastUV{};
    for (int c = 0; c < kMeshChannelCount && (1u << c) <= requested; ++c)
    {
        const ChannelInfo entry = extra[c] != ChannelInfo{} ? extra[c] : m_Layout[c];
        if (entry != ChannelInfo{} && IsUVChannel(c))
            lastUV = entry;
        if (((requested >> c) & 1u) == 0)
            continue;
        if (entry != ChannelInfo{})
            out[c] = entry;
        else if (IsUVChannel(c) && lastUV != ChannelInfo{})
            out[c] = lastUV;
        else if (nextFree < uint32_t(kMaxVertexStreams))
            out[c] = {uint8_t(nextFree), DefaultStreamOffset(c), kVertexFmtColor8, 4};
    }
    return GetDeclaration(device, kMeshDeclarationCache, out);
}

bool MeshVertexFormatManager::LayoutLess::operator()(const ChannelInfoArray& a, const ChannelInfoArray& b) const
{
    static_assert(sizeof(ChannelInfoArray) == 56, "a layout is seven 64-bit words");
    uint64_t wa[7], wb[7];
    std::memcpy(wa, a.data(), sizeof(wa));
    std::memcpy(wb, b.data(), sizeof(wb));
    for (int i = 6; i >= 0; --i)
        if (wa[i] != wb[i])
            return wa[i] < wb[i];
    return false;
}

MeshVertexFormat* MeshVertexFormatManager::GetVertexFormat(const ChannelInfoArray& layout)
{
    auto it = m_Formats.find(layout);
    if (it == m_Formats.end())
        it = m_Formats.emplace(layout, MeshVertexFormat(layout)).first;
    return &it->second;
}

namespace
{
RuntimeStatic<MeshVertexFormatManager> s_MeshVertexFormatManager(kMemManager, "Managers", "MeshVertexFormatManager");
} // namespace

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    // Static formats resolve on first draw, which may come before the start-up walk.
    return *s_MeshVertexFormatManager.GetOrCreate();
}

namespace
{
// Constant-initialised, so static formats of any translation unit may join it.
StaticVertexFormat* s_StaticFormats = nullptr;

void ResolveStaticFormatsOnGraphicsInit()
{
    StaticVertexFormat::ResolveAll();
}

void ClearStaticFormatsOnGraphicsShutdown()
{
    StaticVertexFormat::ClearAll();
}

// Each device's immediate-mode accumulator keeps a format of the immediate layout of its own.
MeshVertexFormat* CreateImmediateVertexFormat(const VertexChannelsInfo& layout)
{
    ChannelInfoArray channels{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        channels[c] = ChannelInfo{layout.channels[c].stream, layout.channels[c].offset, layout.channels[c].format, layout.channels[c].dimension};
    return REDER_NEW(MeshVertexFormat, kMemGfxDevice)(channels);
}

void DestroyImmediateVertexFormat(MeshVertexFormat* format)
{
    REDER_DELETE(format, kMemGfxDevice);
}

VertexDeclaration* GetImmediateVertexDeclaration(MeshVertexFormat& format, GfxDevice& device, uint32_t channelMask)
{
    return format.GetVertexDeclaration(device, channelMask, nullptr);
}

void InstallMeshVertexFormats(void*)
{
    GetGlobalCallbacks().graphicsInitialized.RegisterCallback(ResolveStaticFormatsOnGraphicsInit);
    GetGlobalCallbacks().graphicsShutdown.RegisterCallback(ClearStaticFormatsOnGraphicsShutdown);
    ImmediateVertexFormatFunctions functions;
    functions.createVertexFormat = CreateImmediateVertexFormat;
    functions.destroyVertexFormat = DestroyImmediateVertexFormat;
    functions.getVertexDeclaration = GetImmediateVertexDeclaration;
    SetImmediateVertexFormatFunctions(functions);
}

void UninstallMeshVertexFormats(void*)
{
    SetImmediateVertexFormatFunctions(ImmediateVertexFormatFunctions());
    GetGlobalCallbacks().graphicsShutdown.UnregisterCallback(ClearStaticFormatsOnGraphicsShutdown);
    GetGlobalCallbacks().graphicsInitialized.UnregisterCallback(ResolveStaticFormatsOnGraphicsInit);
}

RuntimeInitializeAndCleanup s_MeshVertexFormatRegistration(InstallMeshVertexFormats, UninstallMeshVertexFormats);
} // namespace

StaticVertexFormat::StaticVertexFormat(uint32_t channelMask) : m_ChannelMask(channelMask), m_Next(s_StaticFormats)
{
    s_StaticFormats = this;
}

StaticVertexFormat::StaticVertexFormat(const ChannelInfoArray& layout) : m_Layout(layout), m_HasLayout(true), m_Next(s_StaticFormats)
{
    s_StaticFormats = this;
}

StaticVertexFormat::~StaticVertexFormat()
{
    for (StaticVertexFormat** link = &s_StaticFormats; *link != nullptr; link = &(*link)->m_Next)
    {
        if (*link == this)
        {
            *link = m_Next;
            return;
        }
    }
}

void StaticVertexFormat::ResolveAll()
{
    for (StaticVertexFormat* format = s_StaticFormats; format != nullptr; format = format->m_Next)
        format->Resolve();
}

void StaticVertexFormat::ClearAll()
{
    for (StaticVertexFormat* format = s_StaticFormats; format != nullptr; format = format->m_Next)
        format->m_Format = nullptr;
}

MeshVertexFormat* StaticVertexFormat::GetVertexFormat()
{
    if (m_Format == nullptr)
        Resolve();
    return m_Format;
}

void StaticVertexFormat::Resolve()
{
    ChannelInfoArray layout = m_Layout;
    if (!m_HasLayout)
        BuildChannelLayout(layout, &kDefaultVertexChannelFormats, m_ChannelMask, 0);
    m_Format = GetMeshVertexFormatManager().GetVertexFormat(layout);
}

void AddDefaultStreamsForMissingChannels(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested, uint32_t available,
                                         bool floatNormals)
{
    const uint32_t missing = requested & ~available;
    const uint32_t floatMissing = floatNormals ? missing & ((1u << kMeshChannelNormal) | (1u << kMeshChannelTangent)) : 0;
    if (floatMissing != 0)
        buffers.AppendStream(device.GetDefaultVertexBuffer(1, int(vertexCount)), uint32_t(GfxDevice::GetDefaultVertexStreamStride(1)));
    if ((missing & ~floatMissing) != 0)
        buffers.AppendStream(device.GetDefaultVertexBuffer(0, int(vertexCount)), uint32_t(GfxDevice::GetDefaultVertexStreamStride(0)));
}

VertexDeclaration* BuildDeclarationWithDefaults(const ChannelInfoArray& layout, GfxDevice& device, uint32_t requested, int firstDefaultStream,
                                                bool floatNormals)
{
    uint32_t available = 0;
    for (int c = 0; c < kMeshChannelCount; ++c)
        if (layout[c] != ChannelInfo{})
            available |= 1u << c;
    const uint32_t missing = requested & ~available;
    const uint32_t floatMissing = floatNormals ? missing & ((1u << kMeshChannelNormal) | (1u << kMeshChannelTangent)) : 0;
    // The same order AddDefaultStreamsForMissingChannels appends the streams in.
    const int floatStream = firstDefaultStream;
    const int colorStream = floatMissing != 0 ? firstDefaultStream + 1 : firstDefaultStream;
    ChannelInfoArray out{};
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        if (((requested >> c) & 1u) == 0)
            continue;
        if (layout[c] != ChannelInfo{})
            out[c] = layout[c];
        else if (((floatMissing >> c) & 1u) != 0 && floatStream < kMaxVertexStreams)
            out[c] = c == kMeshChannelNormal ? ChannelInfo{uint8_t(floatStream), 0, kVertexFmtFloat32, 3}
                                               : ChannelInfo{uint8_t(floatStream), 12, kVertexFmtFloat32, 4};
        else if (colorStream < kMaxVertexStreams)
            out[c] = {uint8_t(colorStream), DefaultStreamOffset(c), kVertexFmtColor8, 4};
    }
    return GetDeclaration(device, kRawDeclarationCache, out);
}
