// A list of rendering commands kept as a byte stream of typed records, and the per-event lists of
// buffers that cameras and lights keep. Buffers are shared between owners by reference count.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class ShaderPropertySheet;

// Command kinds, the 4-byte word that starts each record.
enum RenderingCommandKind : uint32_t
{
    kCommandDrawRenderer = 0,
    kCommandDrawMesh = 1,
    kCommandDrawProcedural = 2,
    kCommandDrawProceduralIndirect = 3,
    kCommandDrawMeshInstanced = 4,
    kCommandDrawMeshInstancedIndirect = 5,
    kCommandComputeValue = 6,
    kCommandComputeTexture = 7,
    kCommandComputeBuffer = 8,
    kCommandComputeDispatch = 9,
    kCommandCopyCounter = 10,
    kCommandSetRenderTarget = 11,
    kCommandSetRenderTargets = 12,
    kCommandRandomWriteTexture = 13,
    kCommandRandomWriteBuffer = 14,
    kCommandClearRandomWrite = 15,
    kCommandViewport = 16,
    kCommandScissorOn = 17,
    kCommandScissorOff = 18,
    kCommandCopyTexture = 19,
    kCommandConvertTexture = 20,
    kCommandBlit = 21,
    kCommandClear = 22,
    kCommandGetTemporary = 23,
    kCommandReleaseTemporary = 24,
    kCommandFloat = 25,
    kCommandVector = 26,
    kCommandMatrix = 27,
    kCommandGlobalTexture = 28,
    kCommandBuffer = 29,
    kCommandFloatArray = 30,
    kCommandVectorArray = 31,
    kCommandMatrixArray = 32,
    kCommandKeyword = 33,
    kCommandViewProjection = 34,
    kCommandDepthBias = 35,
    kCommandShadowSampling = 36,
    kCommandPluginEvent = 37,
    kCommandQueryBegin = 40,
    kCommandQueryEnd = 41,
    kCommandGenerateMips = 42,
    kCommandResolve = 43,
    kCommandPluginEventData = 44,
    kCommandPluginBlit = 45,
    kCommandPluginTextureUpdate = 46,
    kCommandInvertCulling = 47,
    kCommandReadbackBuffer = 48,
    kCommandReadbackTexture = 49,
    kCommandKindCount = 50,
};

// A renderer or mesh a draw record names: flags bit 0 marks an instanced draw.
struct GpuQueryRecord;

struct CommandBufferRendererEntry
{
    int32_t rendererInstanceID;
    int32_t meshReference;
    int32_t materialIndex;
    int32_t flags;
};

class RenderingCommandBuffer
{
public:
    explicit RenderingCommandBuffer(MemLabelId label) : m_Label(label) {}
    ~RenderingCommandBuffer();
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    static RenderingCommandBuffer* Create(MemLabelId label);
    // A new buffer with this one's stream, arrays, state word and name; queue value 3.
    RenderingCommandBuffer* Copy() const;
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    void Clear();

    // Appends a record: the kind, then (8-aligned when it holds pointers) its fields.
    template<class Record>
    void Append(uint32_t kind, const Record& record, bool holdsPointers = false)
    {
        AppendKind(kind, holdsPointers);
        AppendBytes(&record, sizeof(record));
    }
    void AppendKind(uint32_t kind, bool holdsPointers = false);
    void AppendBytes(const void* data, size_t size);

    MemLabelId GetLabel() const { return m_Label; }
    const dynamic_array<uint8_t>& GetStream() const { return m_Stream; }

    dynamic_array<ShaderPropertySheet*> propertyBlocks;
    dynamic_array<CommandBufferRendererEntry> renderers;
    // Instance IDs, resolved when the buffer executes.
    dynamic_array<int32_t> textures;
    dynamic_array<int32_t> materials;
    dynamic_array<int32_t> renderTargets;
    // GPU queries the records name; each holds a reference.
    dynamic_array<GpuQueryRecord*> queries;
    int32_t stateWord = 0;
    core::string name;
    int32_t queueValue = 3;
    int32_t flags = 0;

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<uint8_t> m_Stream;
};

// The command buffers of an owner's rendering events, each with its mask.
class CommandBufferEventLists
{
public:
    explicit CommandBufferEventLists(int eventCount);
    ~CommandBufferEventLists();
    CommandBufferEventLists(const CommandBufferEventLists&) = delete;
    CommandBufferEventLists& operator=(const CommandBufferEventLists&) = delete;

    void Add(int event, RenderingCommandBuffer* buffer, int32_t mask);
    // Drops the event's references.
    void ReleaseEvent(int event);
    // Copies every buffer of the other lists into these.
    void CopyFrom(const CommandBufferEventLists& other);
    int GetEventCount() const { return int(m_Buffers.size()); }
    const std::vector<RenderingCommandBuffer*>& GetBuffers(int event) const { return m_Buffers[size_t(event)]; }
    const std::vector<int32_t>& GetMasks(int event) const { return m_Masks[size_t(event)]; }
    int GetBufferCount() const;
    bool HasFlaggedBuffer() const;

private:
    std::vector<std::vector<RenderingCommandBuffer*>> m_Buffers;
    std::vector<std::vector<int32_t>> m_Masks;
};
