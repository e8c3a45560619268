// One shared record per distinct vertex layout, with the device declarations made from it cached
// per class of requested channels. Channels a shader reads that the layout lacks come from the
// device's default vertex stream, or, for texture coordinates, from the last UV before them.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/mesh/MeshBuffers.h"
#include "engine/render/mesh/VertexData.h"

class GfxDevice;

constexpr uint32_t kMeshSkinChannels = (1u << kMeshChannelBoneWeights) | (1u << kMeshChannelBoneIndices);
constexpr uint32_t kMeshUVChannels = 0xFF0;

class MeshVertexFormat
{
public:
    explicit MeshVertexFormat(const ChannelInfoArray& layout);

    const ChannelInfoArray& GetLayout() const { return m_Layout; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    uint32_t GetStreamCount() const { return m_StreamCount; }

    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, uint32_t requested, const MeshVertexFormat* additional);
    uint32_t GetDeclarationKey(uint32_t requested) const;
    uint32_t GetChannelsForKey(uint32_t key) const;
    uint32_t GetStreamCountForChannels(uint32_t mask) const;
    static bool NeedsDefaultStream(uint32_t requested, uint32_t available);
    // Appends the type-0 default stream when the missing channels need it (and a slot is free).
    static void AddDefaultStreamIfNeeded(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested, uint32_t available);
    static uint32_t GetDefaultStreamChannels(uint32_t requested, uint32_t available);

private:
    VertexDeclaration* BuildDeclaration(GfxDevice& device, uint32_t requested, const MeshVertexFormat* additional) const;

    ChannelInfoArray m_Layout;
    // Declarations belong to the device that made them; a later device starts the cache again.
    VertexDeclaration* m_Declarations[16] = {};
    uint64_t m_DeclarationsDevice = 0;
    uint32_t m_ChannelMask = 0;
    uint8_t m_StreamCount = 0;
};

class MeshVertexFormatManager
{
public:
    // The one entry for the layout, made on first request; entries live as long as the manager.
    MeshVertexFormat* GetVertexFormat(const ChannelInfoArray& layout);
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    struct LayoutLess
    {
        bool operator()(const ChannelInfoArray& a, const ChannelInfoArray& b) const;
    };
    std::map<ChannelInfoArray, MeshVertexFormat, LayoutLess> m_Formats;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();

// A layout declared by a module as a static object. Every one joins a global list that graphics
// start-up resolves; a draw before that resolves its own format on first use.
class StaticVertexFormat
{
public:
    explicit StaticVertexFormat(uint32_t channelMask);
    explicit StaticVertexFormat(const ChannelInfoArray& layout);
    ~StaticVertexFormat();
    StaticVertexFormat(const StaticVertexFormat&) = delete;
    StaticVertexFormat& operator=(const StaticVertexFormat&) = delete;

    MeshVertexFormat* GetVertexFormat();
    bool IsResolved() const { return m_Format != nullptr; }
    // Every listed format gets its shared format (run when the graphics capabilities are final).
    static void ResolveAll();
    // Every listed format forgets its shared format (run when the graphics device shuts down).
    static void ClearAll();

private:
    void Resolve();

    ChannelInfoArray m_Layout{};
    uint32_t m_ChannelMask = 0;
    bool m_HasLayout = false;
    MeshVertexFormat* m_Format = nullptr;
    StaticVertexFormat* m_Next = nullptr;
};

// Declarations for raw layouts (sprites): missing channels read from default streams appended
// from firstDefaultStream on.
VertexDeclaration* BuildDeclarationWithDefaults(const ChannelInfoArray& layout, GfxDevice& device, uint32_t requested, int firstDefaultStream,
                                                bool floatNormals);
void AddDefaultStreamsForMissingChannels(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested, uint32_t available,
                                         bool floatNormals);
