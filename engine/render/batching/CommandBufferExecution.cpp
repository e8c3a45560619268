#include "engine/render/batching/CommandBufferExecution.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include "engine/core/logging/LogSystem.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/GrabPasses.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/AsyncReadbackRequests.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/loops/ProceduralDraws.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"

namespace
{
// A render-target identifier: a built-in type or a temporary's property name.
struct CommandTargetID
{
    int32_t type;
    int32_t name;
};

struct DrawRendererRecord
{
    int32_t material;
    int16_t subMesh, pass;
    int32_t renderer;
};
struct DrawMeshRecord
{
    Matrix4x4f matrix;
    int32_t material;
    int16_t subMesh, pass;
    int32_t block, renderer;
};
struct DrawProceduralRecord
{
    Matrix4x4f matrix;
    int32_t material, pass, topology, count, instances, block;
};
struct DrawInstancedRecord
{
    int32_t material;
    int16_t subMesh, pass;
    int32_t block, renderer;
};
struct DrawInstancedIndirectRecord
{
    int32_t material;
    int16_t subMesh, pass;
    int32_t args, argsOffset, block, renderer;
};
struct ComputeTextureRecord
{
    int32_t shader, kernel, name, texture;
    CommandTargetID target;
    int32_t mip;
};
struct ComputeBufferRecord
{
    int32_t shader, kernel, name, buffer;
};
struct ComputeDispatchRecord
{
    int32_t shader, kernel, x, y, z, args, argsOffset;
};
struct CopyCounterRecord
{
    ComputeBuffer* source;
    ComputeBuffer* destination;
    int32_t offset;
};
struct RandomWriteBufferRecord
{
    int32_t index;
    uint8_t keepCounter;
    ComputeBuffer* buffer;
};
struct CopyTextureRecord
{
    int32_t source;
    CommandTargetID sourceTarget;
    int32_t sourceElement, sourceMip, sourceX, sourceY, width, height;
    int32_t destination;
    CommandTargetID destinationTarget;
    int32_t destinationElement, destinationMip, destinationX, destinationY, mode;
};
struct ClearRecord
{
    float color[4];
    float depth;
    int32_t flags, stencil;
};
struct TemporaryRecord
{
    int32_t name;
    GrabTextureDesc desc;
    int32_t mode;
    uint8_t extra[8];
    int32_t filter;
    uint8_t stereo;
};
struct NameFloatRecord
{
    int32_t name;
    float value;
};
struct NameVectorRecord
{
    int32_t name;
    Vector4f value;
};
struct NameMatrixRecord
{
    int32_t name;
    Matrix4x4f value;
};
struct GlobalTextureRecord
{
    int32_t name, texture;
    CommandTargetID target;
};
struct KeywordRecord
{
    int32_t keyword;
    uint8_t enable;
};
struct ViewProjectionRecord
{
    Matrix4x4f projection, view;
    uint8_t hasProjection, hasView;
};
struct DepthBiasRecord
{
    float bias, slope;
};
struct PluginEventRecord
{
    GfxPluginEventCallback callback;
    int32_t eventID;
};
struct QueryRecord
{
    void* query;
    int32_t kind;
};
struct PluginEventDataRecord
{
    GfxPluginCallback callback;
    int32_t eventID;
    void* data;
};

struct SetRenderTargetRecord
{
    int32_t object;
    CommandTargetID target;
    int32_t mip, face, slice;
    uint8_t actions[4];
};
struct SetRenderTargetsRecord
{
    int32_t count, objects[8], types[8], names[8], depthObject;
    CommandTargetID depth;
    int32_t mip, face, slice;
    uint8_t colorLoad[8], colorStore[8], depthLoad, depthStore;
};
struct RandomWriteTextureRecord
{
    int32_t index, object;
    CommandTargetID target;
};
struct ConvertTextureRecord
{
    int32_t source, sourceElement, destination, destinationElement;
};
struct BlitRecord
{
    int32_t source;
    CommandTargetID sourceTarget;
    int32_t destination;
    CommandTargetID destinationTarget;
    int32_t material;
    int16_t pass, padding;
    float scale[2], offset[2];
};
struct ShadowSamplingRecord
{
    int32_t object;
    CommandTargetID target;
    int32_t mode;
};
struct PluginBlitRecord
{
    void* callback;
    uint32_t command;
    int32_t source[3], destination[3];
    uint32_t values[2];
};
struct PluginTextureUpdateRecord
{
    GfxTextureUpdateCallback callback;
    uint32_t textureID;
    uint32_t userData;
    uint8_t version;
};
// The parameter records devices read for a plug-in texture update; the leading byte picks the
// layout. The device fills format, size and bytes per pixel, the plug-in the data pointer.
struct TextureUpdateParamsV1
{
    uint8_t version = 1;
    void* textureData = nullptr;
    uint32_t userData = 0;
    uint32_t textureID = 0;
    uint32_t format = 0, width = 0, height = 0, bytesPerPixel = 0;
};
struct TextureUpdateParamsV2
{
    uint8_t version = 2;
    void* textureData = nullptr;
    uint64_t textureID = 0;
    uint32_t userData = 0;
    uint32_t format = 0, width = 0, height = 0, bytesPerPixel = 0;
};
// The threaded device copies 40 bytes of the first layout and 48 of the second.
static_assert(offsetof(TextureUpdateParamsV1, textureID) == 20 && offsetof(TextureUpdateParamsV2, textureID) == 16 &&
              offsetof(TextureUpdateParamsV2, userData) == 24 && sizeof(TextureUpdateParamsV1) == 40 && sizeof(TextureUpdateParamsV2) == 48);

// The callback is the handle of the script's delegate.
struct ReadbackBufferRecord
{
    ComputeBuffer* buffer;
    uint32_t size, offset;
    uint32_t callback;
};
struct ReadbackTextureRecord
{
    Texture* texture;
    AsyncReadbackTextureRegion region;
    uint32_t callback;
};

static_assert(sizeof(ReadbackBufferRecord) == 20 + 4 && sizeof(ReadbackTextureRecord) == 44 + 4);
static_assert(sizeof(DrawMeshRecord) == 80 && sizeof(DrawProceduralRecord) == 88 && sizeof(CopyTextureRecord) == 68 && sizeof(TemporaryRecord) == 56);
static_assert(sizeof(SetRenderTargetsRecord) == 144 && sizeof(BlitRecord) == 48 && sizeof(ViewProjectionRecord) == 132);

// Reads records off the stream, never past its end.
class CommandStreamReader
{
public:
    explicit CommandStreamReader(const dynamic_array<uint8_t>& stream) : m_Data(stream.data()), m_Size(stream.size()) {}
    bool AtEnd() const { return m_Position >= m_Size; }
    void AlignTo(size_t alignment) { m_Position = (m_Position + alignment - 1) / alignment * alignment; }
    template<class T>
    bool Read(T& out)
    {
        const uint8_t* bytes = Take(sizeof(T));
        if (bytes != nullptr)
            std::memcpy(&out, bytes, sizeof(T));
        return bytes != nullptr;
    }
    const uint8_t* Take(size_t size)
    {
        if (m_Position > m_Size || size > m_Size - m_Position)
            return nullptr;
        const uint8_t* at = m_Data + m_Position;
        m_Position += size;
        return at;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

bool IsComputeSafeCommand(uint32_t kind)
{
    return (kind >= 6 && kind <= 10) || kind == 19 || (kind >= 37 && kind <= 41);
}

const char* DrawCommandName(uint32_t kind)
{
    static const char* const kNames[] = {"DrawRenderer", "DrawMesh", "DrawProcedural", "DrawProceduralIndirect", "DrawMeshInstanced", "DrawMeshInstancedIndirect"};
    return kNames[kind];
}

int TransformTypeOfMatrix(const Matrix4x4f& m)
{
    auto columnLength = [&](int column) {
        return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) + m.Get(2, column) * m.Get(2, column));
    };
    const float x = columnLength(0), y = columnLength(1), z = columnLength(2);
    int type = 0;
    if (std::fabs(x - y) > 1e-5f || std::fabs(x - z) > 1e-5f)
        type |= 2;   // non-uniform scale
    else if (std::fabs(x - 1.0f) > 1e-5f)
        type |= 1;   // uniform scale
    const float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                              m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                              m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    if (determinant < 0.0f)
        type |= 4;
    return type;
}

// One buffer's run: the state, the reader and the device.
class CommandBufferRun
{
public:
    CommandBufferRun(CommandBufferState& state)
        : m_State(state), m_Buffer(state.buffer), m_Device(*state.execution.device), m_Pass(*state.execution.pass), m_Reader(m_Buffer.GetStream())
    {
    }

    void Run()
    {
        uint32_t previous = kCommandKindCount;
        const int32_t queue = m_Buffer.queueValue;
        while (!m_Reader.AtEnd())
        {
            m_Reader.AlignTo(4);
            uint32_t kind = 0;
            if (!m_Reader.Read(kind))
                break;
            if (kind >= kCommandKindCount)
            {
                LogStringOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", int(kind), int(previous), m_Buffer.name.c_str()), kError);
                break;
            }
            if (!Execute(kind))
            {
                // A record cut short by the stream's end: nothing after it can be trusted.
                ErrorString(FormatString("RenderingCommandBuffer: command %d does not fit the stream of %s", int(kind), m_Buffer.name.c_str()).c_str());
                break;
            }
            if (queue != 3 && !IsComputeSafeCommand(kind))
                LogStringOnce(FormatString("Command buffer %s contains at least one command (command type: %d) that is not suitable to be executed in async compute: (previous command: %d)",
                                           m_Buffer.name.c_str(), int(kind), int(previous)),
                              kError);
            previous = kind;
        }
    }

    bool changedScissor = false;
    bool changedTargets = false;
    // Render textures whose shadow sampling a command turned on, with their filter mode before.
    std::vector<std::pair<PPtr<RenderTexture>, int32_t>> shadowSampled;

private:
    template<class Record>
    bool ReadRecord(Record& record, bool holdsPointers = false)
    {
        if (holdsPointers)
            m_Reader.AlignTo(8);
        return m_Reader.Read(record);
    }

    const CommandBufferMaterial* Material(int32_t index) const
    {
        if (index < 0 || size_t(index) >= m_State.materials.size() || !m_State.materialResolved[size_t(index)])
            return nullptr;
        return &m_State.materials[size_t(index)];
    }

    int32_t Node(int32_t renderer) const
    {
        return renderer >= 0 && size_t(renderer) < m_State.rendererNodes.size() ? m_State.rendererNodes[size_t(renderer)] : -1;
    }

    const ShaderPropertySheet* Block(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_Buffer.propertyBlocks.size() ? m_Buffer.propertyBlocks[size_t(index)] : nullptr;
    }

    uint32_t TextureOfReference(int32_t index, int32_t* mipCount = nullptr) const
    {
        if (index < 0 || size_t(index) >= m_State.textures.size())
            return 0;
        if (mipCount != nullptr)
            *mipCount = m_State.textureMips[size_t(index)];
        return m_State.textures[size_t(index)];
    }

    // The texture object behind a reference: null for a built-in or temporary target.
    Texture* TextureObjectOfReference(int32_t index) const
    {
        if (index < 0 || size_t(index) >= m_State.buffer.textures.size())
            return nullptr;
        return PPtr<Texture>::FromInstanceID(m_State.buffer.textures[size_t(index)]).Resolve();
    }

    // The texture of a record: its reference, else its render-target identifier.
    bool TextureOf(int32_t reference, const CommandTargetID& target, const char* command, uint32_t& texture)
    {
        texture = TextureOfReference(reference);
        if (texture != 0)
            return true;
        GrabRenderTexture* renderTexture = nullptr;
        if (!m_State.GetAndCheckRT(target.type, target.name, command, renderTexture))
            return false;
        texture = renderTexture != nullptr ? uint32_t(renderTexture->textureID) : 0u;
        return texture != 0;
    }

    // The render texture of a record: its render-target object, else its identifier. False when
    // the lookup failed (its message is logged); a null texture is the back buffer.
    bool RenderTextureOf(int32_t object, const CommandTargetID& target, const char* command, RenderTexture*& texture)
    {
        texture = object >= 0 && size_t(object) < m_State.renderTargets.size() ? m_State.renderTargets[size_t(object)] : nullptr;
        if (texture != nullptr)
            return true;
        GrabRenderTexture* found = nullptr;
        if (!m_State.GetAndCheckRT(target.type, target.name, command, found))
            return false;
        texture = found != nullptr ? ObjectCast<RenderTexture>(LookupTextureByID(TextureID(found->textureID))) : nullptr;
        return true;
    }

    RenderTexture* RenderTextureOfID(int32_t instanceID) const { return PPtr<RenderTexture>::FromInstanceID(instanceID).Resolve(); }

    // The passes of a draw record: every pass for -1, else the one asked for when it exists.
    template<class Draw>
    void DrawPasses(uint32_t kind, int32_t materialIndex, int32_t pass, int32_t blockIndex, Draw&& draw)
    {
        const CommandBufferMaterial* material = Material(materialIndex);
        if (material == nullptr)
            return;
        if (pass != -1 && (pass < 0 || pass >= material->passCount))
        {
            LogStringOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, DrawCommandName(kind)), kError);
            return;
        }
        const ShaderKeywordSet saved = m_Pass.keywords;
        for (int w = 0; w < 4; ++w)
            m_Pass.keywords.words[w] |= material->keywords.words[w];
        const int first = pass == -1 ? 0 : pass;
        const int last = pass == -1 ? material->passCount : pass + 1;
        for (int p = first; p < last; ++p)
        {
            ShaderLabSubProgram* programs[6] = {};
            const int32_t channels = m_State.execution.environment->ApplyPass(*material, p, m_Pass, programs);
            if (channels == -1)
                continue;
            if (const ShaderPropertySheet* block = Block(blockIndex))
                m_Device.SetShaderPropertiesShared(*block);
            draw(uint32_t(channels), programs);
        }
        m_Pass.keywords = saved;
    }

    bool PrepareNodeRange(const RenderNode& node, int32_t subMesh, DrawBuffersRange& range) const
    {
        const BatchMeshData* mesh = GetNodeMeshData(node);
        if (mesh == nullptr || mesh->subMeshCount <= 0 || mesh->subMeshes == nullptr)
            return false;
        const int32_t count = mesh->subMeshCount;
        const int32_t index = std::min(std::min(std::max(subMesh, 0), count - 1) + int32_t(node.rendererData.staticBatchFirstSubMesh), count - 1);
        const BatchSubMesh& sub = mesh->subMeshes[size_t(index)];
        range = {sub.topology, sub.firstIndexByte, sub.indexCount, sub.baseVertex, sub.firstVertex, sub.vertexCount, 0, 0};
        return true;
    }

    void DrawNodeMesh(const RenderNode& node, const DrawBuffersRange& range, uint32_t channels)
    {
        const BatchMeshData& mesh = *GetNodeMeshData(node);
        VertexChannelsInfo info{};
        for (int c = 0; c < kBatchChannelCount; ++c)
            if ((channels >> c) & 1)
                std::memcpy(&info.channels[c], &mesh.channels[c], sizeof(BatchVertexChannel));
        const int strides[4] = {int(mesh.streamStrides[0]), int(mesh.streamStrides[1]), int(mesh.streamStrides[2]), int(mesh.streamStrides[3])};
        m_Device.DrawBuffers(mesh.indexBuffer, 2, mesh.vertexBuffers, strides, 4, &range, 1, m_Device.GetVertexDeclaration(info));
    }

    bool Execute(uint32_t kind);
    bool ExecuteDraw(uint32_t kind);
    bool ExecuteCompute(uint32_t kind);
    bool ExecuteProperty(uint32_t kind);
    bool ExecuteArray(uint32_t kind);
    bool ExecuteTargets(uint32_t kind);
    void IssuePluginTextureUpdate(const PluginTextureUpdateRecord& r);
    void IssueBlit(const BlitRecord& r);
    AsyncReadbackRequests* ReadbackRequests() const;
    static void AttachReadbackCallback(AsyncReadbackRequests& requests, const AsyncReadbackHandle& request, uint32_t callback);

    CommandBufferState& m_State;
    const RenderingCommandBuffer& m_Buffer;
    GfxDevice& m_Device;
    ShaderPassContext& m_Pass;
    CommandStreamReader m_Reader;
};

bool CommandBufferRun::ExecuteDraw(uint32_t kind)
{
    RenderNodeQueue& queue = *m_State.execution.nodes;
    dynamic_array<RenderNode>& nodes = queue.nodes;
    switch (kind)
    {
    case kCommandDrawRenderer:
    {
        DrawRendererRecord r;
        if (!ReadRecord(r))
            return false;
        const int32_t node = Node(r.renderer);
        if (node < 0)
            return true;
        DrawPasses(kind, r.material, r.pass, -1, [&](uint32_t channels, ShaderLabSubProgram**) {
            if (nodes[size_t(node)].drawCallback != nullptr)
                nodes[size_t(node)].drawCallback(queue, uint32_t(node), channels, r.subMesh);
        });
        return true;
    }
    case kCommandDrawMesh:
    {
        DrawMeshRecord r;
        if (!ReadRecord(r))
            return false;
        const int32_t node = Node(r.renderer);
        if (node < 0)
            return true;
        DrawPasses(kind, r.material, r.pass, r.block, [&](uint32_t channels, ShaderLabSubProgram**) {
            DrawBuffersRange range;
            if (!PrepareNodeRange(nodes[size_t(node)], r.subMesh, range))
                return;
            m_Device.SetWorldMatrixAndType(r.matrix, TransformTypeOfMatrix(r.matrix));
            DrawNodeMesh(nodes[size_t(node)], range, channels);
        });
        return true;
    }
    case kCommandDrawProcedural:
    case kCommandDrawProceduralIndirect:
    {
        DrawProceduralRecord r;
        if (!ReadRecord(r))
            return false;
        DrawPasses(kind, r.material, r.pass, r.block, [&](uint32_t, ShaderLabSubProgram**) {
            m_Device.SetWorldMatrixAndType(r.matrix, TransformTypeOfMatrix(r.matrix));
            if (kind == kCommandDrawProcedural)
                DrawProcedural(m_Device, r.topology, r.count, r.instances);
            else
                DrawProceduralIndirect(m_Device, r.topology, ComputeBufferID(r.count), uint32_t(r.instances));
        });
        return true;
    }
    case kCommandDrawMeshInstanced:
    {
        DrawInstancedRecord r;
        if (!ReadRecord(r))
            return false;
        const int32_t node = Node(r.renderer);
        if (node < 0)
            return true;
        const CommandBufferMaterial* material = Material(r.material);
        DrawPasses(kind, r.material, r.pass, -1, [&](uint32_t, ShaderLabSubProgram** programs) {
            const GpuProgramParameters* parameters[6] = {};
            for (int stage = 0; stage < 6; ++stage)
                parameters[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
            InstancingBatcher batcher;
            batcher.Build(parameters, 6);
            InstancedSheetDraw draw;
            int strides[4] = {};
            draw.sheet = Block(r.block);
            draw.material = material->properties;
            draw.materialData = material->data;
            draw.prepared = PrepareNodeRange(nodes[size_t(node)], r.subMesh, draw.range);
            if (draw.prepared)
            {
                const BatchMeshData& mesh = *GetNodeMeshData(nodes[size_t(node)]);
                for (int s = 0; s < 4; ++s)
                    strides[s] = int(mesh.streamStrides[s]);
                draw.mesh = {mesh.indexBuffer, 2, mesh.vertexBuffers, strides, 4, nullptr};
            }
            DrawInstancedFromSheet(m_Device, batcher, draw);
        });
        return true;
    }
    case kCommandDrawMeshInstancedIndirect:
    {
        DrawInstancedIndirectRecord r;
        if (!ReadRecord(r))
            return false;
        const int32_t node = Node(r.renderer);
        if (node < 0)
            return true;
        DrawPasses(kind, r.material, r.pass, r.block, [&](uint32_t, ShaderLabSubProgram**) {
            DrawBuffersRange range;
            if (!PrepareNodeRange(nodes[size_t(node)], r.subMesh, range))
                return;
            const BatchMeshData& mesh = *GetNodeMeshData(nodes[size_t(node)]);
            m_Device.DrawBuffersIndirect(mesh.indexBuffer, mesh.vertexBuffers, 4, nullptr, range.topology, ComputeBufferID(r.args), r.argsOffset);
        });
        return true;
    }
    default:
        return true;
    }
}

bool CommandBufferRun::ExecuteCompute(uint32_t kind)
{
    CommandBufferEnvironment& environment = *m_State.execution.environment;
    switch (kind)
    {
    case kCommandComputeValue:
    {
        int32_t header[3];
        if (!ReadRecord(header) || header[2] < 0)
            return false;
        const uint8_t* bytes = m_Reader.Take(size_t(header[2]));
        if (bytes == nullptr)
            return false;
        if (ComputeShader* shader = environment.ResolveComputeShader(header[0]))
            shader->SetValueParam(header[1], header[2], bytes, false);
        return true;
    }
    case kCommandComputeTexture:
    {
        ComputeTextureRecord r;
        if (!ReadRecord(r))
            return false;
        ComputeShader* shader = environment.ResolveComputeShader(r.shader);
        int32_t mipCount = 1;
        uint32_t texture = TextureOfReference(r.texture, &mipCount);
        if (texture == 0)
        {
            GrabRenderTexture* renderTexture = nullptr;
            if (!m_State.GetAndCheckRT(r.target.type, r.target.name, "SetComputeTextureParam", renderTexture) || renderTexture == nullptr)
                return true;
            texture = uint32_t(renderTexture->textureID);
        }
        int32_t mip = r.mip;
        if (mip < 0 || mip >= mipCount)
        {
            DebugStringToFile(FormatString("Attempting to bind MIP %d of Texture ID %d as an UAV, but the texture only has %d MIP levels!", mip, int(texture), mipCount).c_str(),
                              __FILE__, __LINE__, kError);
            mip = 0;
        }
        // The kernel checks the bound texture's own dimension and, for outputs, its random write.
        Texture* bound = LookupTextureByID(TextureID(texture));
        const RenderTexture* renderTexture = ObjectCast<RenderTexture>(bound);
        const int32_t dimension = bound != nullptr ? bound->GetDimension() : 2;
        const bool notRandomWrite = renderTexture == nullptr || !renderTexture->IsRandomWrite();
        if (shader != nullptr)
            shader->SetTextureParam(uint32_t(r.kernel), r.name, int32_t(texture), dimension, uint8_t(mip), false, notRandomWrite);
        return true;
    }
    case kCommandComputeBuffer:
    {
        ComputeBufferRecord r;
        if (!ReadRecord(r))
            return false;
        if (ComputeShader* shader = environment.ResolveComputeShader(r.shader))
            shader->SetBufferParam(uint32_t(r.kernel), r.name, uint32_t(r.buffer), false);
        return true;
    }
    case kCommandComputeDispatch:
    {
        ComputeDispatchRecord r;
        if (!ReadRecord(r))
            return false;
        if (ComputeShader* shader = environment.ResolveComputeShader(r.shader))
        {
            if (r.args == 0)
                shader->Dispatch(uint32_t(r.kernel), r.x, r.y, r.z, &m_Pass);
            else
                shader->DispatchIndirect(uint32_t(r.kernel), uint32_t(r.args), uint32_t(r.argsOffset), &m_Pass);
        }
        return true;
    }
    case kCommandCopyCounter:
    {
        CopyCounterRecord r;
        if (!ReadRecord(r, true))
            return false;
        ComputeBuffer::CopyCount(r.source, r.destination, uint32_t(r.offset));
        return true;
    }
    default:
        return true;
    }
}

bool CommandBufferRun::ExecuteArray(uint32_t kind)
{
    int32_t header[2];
    if (!ReadRecord(header) || header[1] < 0)
        return false;
    static const size_t kElementBytes[] = {4, 16, 64};
    const int propertyKind = int(kind - kCommandFloatArray);
    const uint8_t* values = m_Reader.Take(size_t(header[1]) * kElementBytes[propertyKind]);
    if (values == nullptr)
        return false;
    m_Pass.properties.SetArray(header[0], propertyKind, values, uint64_t(header[1]));
    return true;
}

bool CommandBufferRun::ExecuteProperty(uint32_t kind)
{
    switch (kind)
    {
    case kCommandFloat:
    {
        NameFloatRecord r;
        if (!ReadRecord(r))
            return false;
        m_Pass.properties.SetFloat(r.name, r.value);
        return true;
    }
    case kCommandVector:
    {
        NameVectorRecord r;
        if (!ReadRecord(r))
            return false;
        const int32_t index = r.name & 0x3FFFFFFF;
        if ((uint32_t(r.name) >> 30) == 1 && index < kBuiltinVectorCount)
        {
            m_Device.GetBuiltinParams().vectors[index] = r.value;
            m_Device.GetBuiltinParams().dirty = true;
        }
        else
        {
            m_Pass.properties.SetVector(r.name, r.value);
        }
        return true;
    }
    case kCommandMatrix:
    {
        NameMatrixRecord r;
        if (!ReadRecord(r))
            return false;
        const int32_t index = r.name & 0x3FFFFFFF;
        if ((uint32_t(r.name) >> 30) == 2 && index < kBuiltinMatrixCount)
        {
            m_Device.GetBuiltinParams().matrices[index] = r.value;
            m_Device.GetBuiltinParams().dirty = true;
        }
        else
        {
            m_Pass.properties.SetMatrix(r.name, r.value);
        }
        return true;
    }
    case kCommandGlobalTexture:
    {
        GlobalTextureRecord r;
        if (!ReadRecord(r))
            return false;
        uint32_t texture = 0;
        if (r.target.type == -1)
            texture = TextureOfReference(r.texture);
        else if (!TextureOf(-1, r.target, "SetGlobalTexture", texture))
            return true;
        m_Pass.properties.SetTexture(r.name, int32_t(texture), 2, 0);
        return true;
    }
    case kCommandBuffer:
    {
        int32_t r[2];
        if (!ReadRecord(r))
            return false;
        m_Pass.properties.SetBuffer(r[0], r[1]);
        return true;
    }
    case kCommandKeyword:
    {
        KeywordRecord r;
        if (!ReadRecord(r))
            return false;
        if (r.keyword >= 0 && r.keyword < kMaxShaderKeywords)
        {
            if (r.enable)
                m_Pass.keywords.Enable(r.keyword);
            else
                m_Pass.keywords.Disable(r.keyword);
        }
        return true;
    }
    default:
        return ExecuteArray(kind);
    }
}

bool CommandBufferRun::Execute(uint32_t kind)
{
    if (kind <= kCommandDrawMeshInstancedIndirect)
        return ExecuteDraw(kind);
    if (kind >= kCommandComputeValue && kind <= kCommandCopyCounter)
        return ExecuteCompute(kind);
    if ((kind >= kCommandFloat && kind <= kCommandKeyword) && kind != kCommandGetTemporary && kind != kCommandReleaseTemporary)
        return ExecuteProperty(kind);
    if (kind == kCommandSetRenderTarget || kind == kCommandSetRenderTargets || kind == kCommandRandomWriteTexture || kind == kCommandConvertTexture ||
        kind == kCommandShadowSampling || kind == kCommandGenerateMips || kind == kCommandResolve || kind == kCommandPluginBlit)
        return ExecuteTargets(kind);
    switch (kind)
    {
    case kCommandRandomWriteBuffer:
    {
        RandomWriteBufferRecord r;
        if (!ReadRecord(r, true))
            return false;
        if (r.buffer != nullptr && !r.keepCounter)
            r.buffer->SetCounterValue(0);
        m_Device.SetRandomWriteTargetBuffer(r.index, r.buffer != nullptr ? r.buffer->GetComputeBufferID() : 0);
        return true;
    }
    case kCommandClearRandomWrite:
        m_Device.ClearRandomWriteTargets();
        return true;
    case kCommandViewport:
    case kCommandScissorOn:
    {
        RectInt r;
        if (!ReadRecord(r))
            return false;
        if (kind == kCommandViewport)
            m_Device.SetViewport(r);
        else
        {
            m_Device.SetScissorRect(r);
            changedScissor = true;
        }
        return true;
    }
    case kCommandScissorOff:
        m_Device.DisableScissor();
        changedScissor = true;
        return true;
    case kCommandCopyTexture:
    {
        CopyTextureRecord r;
        if (!ReadRecord(r))
            return false;
        // Texture objects take the checked copy, which also keeps readable CPU copies in step.
        Texture* sourceObject = TextureObjectOfReference(r.source);
        Texture* destinationObject = TextureObjectOfReference(r.destination);
        if (sourceObject != nullptr && destinationObject != nullptr)
        {
            if (r.mode == 1)
                ::CopyTexture(sourceObject, destinationObject);
            else if (r.mode == 2)
                ::CopyTexture(sourceObject, r.sourceElement, destinationObject, r.destinationElement);
            else if (r.mode == 3)
                ::CopyTexture(sourceObject, r.sourceElement, r.sourceMip, destinationObject, r.destinationElement, r.destinationMip);
            else if (r.mode == 4)
                ::CopyTexture(sourceObject, r.sourceElement, r.sourceMip, r.sourceX, r.sourceY, r.width, r.height, destinationObject,
                              r.destinationElement, r.destinationMip, r.destinationX, r.destinationY);
            return true;
        }
        uint32_t source = 0, destination = 0;
        if (!TextureOf(r.source, r.sourceTarget, "Copy source", source) || !TextureOf(r.destination, r.destinationTarget, "Copy destination", destination))
            return true;
        if (r.mode == 1)
            m_Device.CopyTexture(TextureID(source), TextureID(destination));
        else if (r.mode == 2)
        {
            int32_t sourceMips = 1, destinationMips = 1;
            TextureOfReference(r.source, &sourceMips);
            TextureOfReference(r.destination, &destinationMips);
            for (int32_t mip = 0; mip < std::min(sourceMips, destinationMips); ++mip)
                m_Device.CopyTextureElement(TextureID(source), r.sourceElement, mip, TextureID(destination), r.destinationElement, mip);
        }
        else if (r.mode == 3)
            m_Device.CopyTextureElement(TextureID(source), r.sourceElement, r.sourceMip, TextureID(destination), r.destinationElement, r.destinationMip);
        else if (r.mode == 4)
            m_Device.CopyTextureRegion(TextureID(source), r.sourceElement, r.sourceMip, r.sourceX, r.sourceY, r.width, r.height, TextureID(destination),
                                       r.destinationElement, r.destinationMip, r.destinationX, r.destinationY);
        return true;
    }
    case kCommandClear:
    {
        ClearRecord r;
        if (!ReadRecord(r))
            return false;
        const ColorRGBAf color(r.color[0], r.color[1], r.color[2], r.color[3]);
        m_Device.Clear(uint32_t(r.flags), &color, r.depth, uint32_t(r.stencil));
        return true;
    }
    case kCommandGetTemporary:
    {
        TemporaryRecord r;
        if (!ReadRecord(r))
            return false;
        GrabPassEnvironment* pool = m_State.execution.pool;
        GrabRenderTexture* texture = pool != nullptr ? pool->GetTemporary(r.desc) : nullptr;
        if (texture == nullptr)
            return true;
        if (RenderTexture* made = ObjectCast<RenderTexture>(LookupTextureByID(TextureID(texture->textureID))))
            made->SetFilterMode(r.filter);
        m_State.temporaries->push_back({r.name, texture});
        m_Pass.properties.SetTexture(r.name, texture->textureID, r.desc.dimension, 0);
        return true;
    }
    case kCommandReleaseTemporary:
    {
        int32_t name = 0;
        if (!ReadRecord(name))
            return false;
        if (CommandBufferTemporary* pair = m_State.FindTempRTPair(name))
        {
            if (m_State.execution.pool != nullptr)
                m_State.execution.pool->ReleaseTemporary(pair->texture);
            *pair = m_State.temporaries->back();
            m_State.temporaries->pop_back();
        }
        return true;
    }
    case kCommandViewProjection:
    {
        ViewProjectionRecord r;
        if (!ReadRecord(r))
            return false;
        if (r.hasProjection)
            m_Device.SetProjectionMatrix(r.projection);
        if (r.hasView)
            m_Device.SetViewMatrix(r.view);
        else
            m_Device.UpdateViewProjectionMatrix();
        RefreshDeviceClipPlanes(m_Device);
        return true;
    }
    case kCommandDepthBias:
    {
        DepthBiasRecord r;
        if (!ReadRecord(r))
            return false;
        m_Device.SetGlobalDepthBias(r.bias, r.slope);
        return true;
    }
    case kCommandPluginEvent:
    {
        PluginEventRecord r;
        if (!ReadRecord(r, true))
            return false;
        m_Device.InvokePluginCallback(r.callback, r.eventID);
        return true;
    }
    case 38:
    case 39:
    {
        QueryRecord r;
        return ReadRecord(r, true);
    }
    case kCommandQueryBegin:
    case kCommandQueryEnd:
    {
        QueryRecord r;
        if (!ReadRecord(r, true))
            return false;
        if (kind == kCommandQueryBegin)
            m_Device.BeginQuery(r.query, r.kind);
        else
            m_Device.EndQuery(r.query, r.kind);
        return true;
    }
    case kCommandPluginEventData:
    {
        PluginEventDataRecord r;
        if (!ReadRecord(r, true))
            return false;
        m_Device.InsertCustomMarkerCallback(r.callback, r.eventID, r.data, 0);
        return true;
    }
    case kCommandInvertCulling:
    {
        uint8_t invert = 0;
        if (!ReadRecord(invert))
            return false;
        m_Device.SetUserBackfaceMode(invert != 0);
        return true;
    }
    case kCommandPluginTextureUpdate:
    {
        PluginTextureUpdateRecord r;
        if (!ReadRecord(r, true))
            return false;
        IssuePluginTextureUpdate(r);
        return true;
    }
    case kCommandReadbackBuffer:
    {
        ReadbackBufferRecord r;
        if (!ReadRecord(r, true))
            return false;
        if (AsyncReadbackRequests* requests = ReadbackRequests())
            AttachReadbackCallback(*requests, requests->RequestBuffer(r.buffer, r.size, r.offset), r.callback);
        return true;
    }
    case kCommandReadbackTexture:
    {
        ReadbackTextureRecord r;
        if (!ReadRecord(r, true))
            return false;
        if (AsyncReadbackRequests* requests = ReadbackRequests())
            AttachReadbackCallback(*requests, requests->RequestTexture(r.texture, r.region), r.callback);
        return true;
    }
    case kCommandBlit:
    {
        BlitRecord r;
        if (!ReadRecord(r))
            return false;
        IssueBlit(r);
        return true;
    }
    default:
        return true;
    }
}

void CommandBufferRun::IssueBlit(const BlitRecord& r)
{
    CommandBufferBlit blit;
    uint32_t source = TextureOfReference(r.source);
    if (source == 0)
    {
        GrabRenderTexture* found = nullptr;
        if (!m_State.GetAndCheckRT(r.sourceTarget.type, r.sourceTarget.name, "Blit source", found))
            return;
        source = found != nullptr ? uint32_t(found->textureID) : 0u;
    }
    blit.source = source != 0 ? LookupTextureByID(TextureID(source)) : nullptr;
    if (!RenderTextureOf(r.destination, r.destinationTarget, "Blit destination", blit.destination))
        return;
    if (r.material >= 0)
    {
        blit.material = Material(r.material);
        if (blit.material == nullptr)
            return;
    }
    blit.pass = r.pass;
    std::memcpy(blit.scale, r.scale, sizeof(blit.scale));
    std::memcpy(blit.offset, r.offset, sizeof(blit.offset));
    m_State.execution.environment->Blit(m_Pass, blit);
    changedTargets = true;
}

void CommandBufferRun::IssuePluginTextureUpdate(const PluginTextureUpdateRecord& r)
{
    if (r.version == 1)
    {
        TextureUpdateParamsV1 params;
        params.textureID = r.textureID;
        params.userData = r.userData;
        m_Device.IssuePluginCustomTextureUpdate(r.callback, reinterpret_cast<GfxTextureUpdateParams*>(&params));
    }
    else if (r.version == 2)
    {
        TextureUpdateParamsV2 params;
        params.textureID = r.textureID;
        params.userData = r.userData;
        m_Device.IssuePluginCustomTextureUpdate(r.callback, reinterpret_cast<GfxTextureUpdateParams*>(&params));
    }
    else
        LogStringOnce(FormatString("RenderingCommandBuffer: unknown texture update parameters version %d in %s", int(r.version), m_Buffer.name.c_str()), kError);
}

AsyncReadbackRequests* CommandBufferRun::ReadbackRequests() const
{
    AsyncReadbackRequests* requests = GetAsyncReadbackRequests();
    if (requests == nullptr)
        LogStringOnce(FormatString("RenderingCommandBuffer: asynchronous read-back is not available; the request in %s was skipped", m_Buffer.name.c_str()),
                      kScriptingWarning);
    return requests;
}

void CommandBufferRun::AttachReadbackCallback(AsyncReadbackRequests& requests, const AsyncReadbackHandle& request, uint32_t callback)
{
    if (request.node == nullptr)
        requests.InvokeWithFailure(callback);
    else
        requests.SetCallback(request, callback);
}

// Takes a load action 2 (don't care) and a store action 3 over into the surface; other values keep
// the surface's own.
void TakeOverCommandActions(RenderSurfaceBase* surface, uint8_t load, uint8_t store)
{
    if (surface == nullptr)
        return;
    if (load == 2)
        surface->loadAction = load;
    if (store == 3)
        surface->storeAction = store;
}

bool CommandBufferRun::ExecuteTargets(uint32_t kind)
{
    switch (kind)
    {
    case kCommandSetRenderTarget:
    {
        SetRenderTargetRecord r;
        if (!ReadRecord(r))
            return false;
        RenderTexture* texture = nullptr;
        if (!RenderTextureOf(r.object, r.target, "SetRenderTarget", texture))
            return true;
        if (texture != nullptr && texture->Create())
        {
            TakeOverCommandActions(texture->GetColorSurface(), r.actions[0], r.actions[1]);
            TakeOverCommandActions(texture->GetDepthSurface(), r.actions[2], r.actions[3]);
        }
        RenderTexture::SetActive(texture, r.mip, r.face, r.slice);
        changedTargets = true;
        return true;
    }
    case kCommandSetRenderTargets:
    {
        SetRenderTargetsRecord r;
        if (!ReadRecord(r))
            return false;
        const int count = std::clamp(r.count, 0, 8);
        RenderSurfaceBase* colors[8] = {};
        RenderTexture* first = nullptr;
        bool found = count > 0;
        for (int i = 0; i < count && found; ++i)
        {
            RenderTexture* texture = nullptr;
            found = RenderTextureOf(r.objects[i], CommandTargetID{r.types[i], r.names[i]}, "SetRenderTarget color buffer", texture);
            if (texture != nullptr && texture->Create())
            {
                colors[i] = texture->GetColorSurface();
                TakeOverCommandActions(colors[i], r.colorLoad[i], r.colorStore[i]);
            }
            else
                colors[i] = m_Device.GetBackBufferColorSurface();
            if (i == 0)
                first = texture;
        }
        RenderTexture* depthTexture = nullptr;
        found = found && RenderTextureOf(r.depthObject, r.depth, "SetRenderTarget depth buffer", depthTexture);
        if (!found)
            return true;
        RenderSurfaceBase* depth = depthTexture != nullptr && depthTexture->Create() ? depthTexture->GetDepthSurface() : m_Device.GetBackBufferDepthSurface();
        if (depthTexture != nullptr)
            TakeOverCommandActions(depth, r.depthLoad, r.depthStore);
        RenderTexture::SetActive(count, colors, depth, first, r.mip, r.face, r.slice, 0);
        changedTargets = true;
        return true;
    }
    case kCommandRandomWriteTexture:
    {
        RandomWriteTextureRecord r;
        if (!ReadRecord(r))
            return false;
        RenderTexture* texture = nullptr;
        if (!RenderTextureOf(r.object, r.target, "SetRWTexture target", texture))
            return true;
        TextureID id = 0;
        if (texture != nullptr && !texture->IsRandomWrite())
            LogStringOnce(FormatString("CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget because it does not have random write enabled",
                                       texture->GetName()),
                          kError);
        else if (texture != nullptr && texture->Create())
            id = texture->GetTextureID();
        m_Device.SetRandomWriteTargetTexture(r.index, id);
        return true;
    }
    case kCommandConvertTexture:
    {
        ConvertTextureRecord r;
        if (!ReadRecord(r))
            return false;
        Texture* source = TextureObjectOfReference(r.source);
        Texture* destination = TextureObjectOfReference(r.destination);
        if (source != nullptr && destination != nullptr)
            ::ConvertTexture(source, r.sourceElement, destination, r.destinationElement);
        return true;
    }
    case kCommandShadowSampling:
    {
        ShadowSamplingRecord r;
        if (!ReadRecord(r))
            return false;
        RenderTexture* texture = nullptr;
        if (!RenderTextureOf(r.object, r.target, "Shadowmap", texture) || texture == nullptr || texture->GetRenderTextureDesc().colorFormat != kRTFormatShadowMap)
            return true;
        shadowSampled.emplace_back(PPtr<RenderTexture>(texture), texture->GetSettings().m_FilterMode);
        texture->SetShadowSamplingMode(r.mode);
        if (r.mode == 1)
            texture->SetFilterMode(0);
        return true;
    }
    case kCommandGenerateMips:
    {
        int32_t id = 0;
        if (!ReadRecord(id))
            return false;
        if (RenderTexture* texture = RenderTextureOfID(id))
            texture->GenerateMips();
        return true;
    }
    case kCommandResolve:
    {
        int32_t ids[2] = {};
        if (!ReadRecord(ids))
            return false;
        RenderTexture* texture = RenderTextureOfID(ids[0]);
        if (texture == nullptr)
            return true;
        if (ids[1] == 0)
            texture->ResolveAntiAliasedSurface();
        else if (RenderTexture* target = RenderTextureOfID(ids[1]))
            texture->ResolveAntiAliasedSurface(*target);
        return true;
    }
    case kCommandPluginBlit:
    {
        PluginBlitRecord r;
        if (!ReadRecord(r, true))
            return false;
        // {type, name, instance ID}: a non-zero instance ID names the texture directly.
        GfxPluginEventParams params{};
        GrabRenderTexture* found = nullptr;
        int32_t mips = 1;
        if (r.source[2] != 0)
            params.value = m_State.execution.environment->ResolveTexture(r.source[2], mips);
        else if (!m_State.GetAndCheckRT(r.source[0], r.source[1], "Plugin Custom Blit Source", found))
            return true;
        else if (found != nullptr)
            params.value = uint64_t(uint32_t(found->textureID));
        RenderTexture* destination = nullptr;
        if (r.destination[2] != 0)
            destination = RenderTextureOfID(r.destination[2]);
        else if (!RenderTextureOf(-1, CommandTargetID{r.destination[0], r.destination[1]}, "Plugin Custom Blit Destination", destination))
            return true;
        params.surface = destination != nullptr && destination->Create() ? destination->GetColorSurface() : m_Device.GetBackBufferColorSurface();
        params.extra[0] = r.command;
        params.extra[1] = uint64_t(r.values[0]) | (uint64_t(r.values[1]) << 32);
        m_Device.IssuePluginEvent(reinterpret_cast<GfxPluginCallback>(r.callback), &params);
        return true;
    }
    default:
        return true;
    }
}
} // namespace

bool CommandBufferEnvironment::ResolveMaterial(int32_t instanceID, CommandBufferMaterial& out)
{
    Material* material = PPtr<Material>::FromInstanceID(instanceID).Resolve();
    if (material == nullptr)
        return false;
    out.shader = material->GetShader();
    const ShaderLabShader* runtime = out.shader != nullptr ? out.shader->GetShaderLabShader() : nullptr;
    out.passCount = runtime != nullptr && size_t(runtime->activeSubShader) < runtime->subShaders.size()
                        ? int32_t(runtime->subShaders[size_t(runtime->activeSubShader)]->passes.size())
                        : 0;
    out.data = material->AcquireSharedMaterialData();
    out.properties = &out.data->m_Properties;
    out.keywords = out.data->m_Keywords;
    out.enablesInstancing = out.data->m_InstancingVariants;
    out.name = material->GetName();
    out.material = material;
    return true;
}

void CommandBufferEnvironment::Blit(ShaderPassContext& context, const CommandBufferBlit& blit)
{
    const Vector2f scale(blit.scale[0], blit.scale[1]);
    const Vector2f offset(blit.offset[0], blit.offset[1]);
    if (blit.material != nullptr && blit.material->material == nullptr)
        return;
    if (blit.material == nullptr)
    {
        BlitTexture(context, blit.source, blit.destination, 0, scale, offset, kBlitSetRenderTarget);
        return;
    }
    // Messages of a command-buffer blit do not name the material.
    uint32_t flags = kBlitSetRenderTarget;
    if (blit.material->material->HasProperty(GetShaderPropertyID("_MainTex")))
        flags |= kBlitSetMainTexture;
    BlitWithShader(context, blit.source, blit.destination, 0, *blit.material->material, "(Unknown material)", blit.pass, flags, -1, scale, offset);
}

int32_t CommandBufferEnvironment::ApplyPass(const CommandBufferMaterial& material, int pass, ShaderPassContext& context, ShaderLabSubProgram* out[6])
{
    ShaderLabShader* runtime = material.shader != nullptr ? material.shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || size_t(runtime->activeSubShader) >= runtime->subShaders.size() || material.data == nullptr)
        return -1;
    ShaderLabSubShader& subShader = *runtime->subShaders[size_t(runtime->activeSubShader)];
    if (pass < 0 || size_t(pass) >= subShader.passes.size())
        return -1;
    return ApplyPassForMaterial(*material.data, *subShader.passes[size_t(pass)], context, material.shader, out);
}

ComputeShader* CommandBufferEnvironment::ResolveComputeShader(int32_t instanceID)
{
    return PPtr<ComputeShader>::FromInstanceID(instanceID).Resolve();
}

uint32_t CommandBufferEnvironment::ResolveTexture(int32_t instanceID, int32_t& mipCount)
{
    Texture* texture = PPtr<Texture>::FromInstanceID(instanceID).Resolve();
    mipCount = texture != nullptr ? texture->GetMipLevelCount() : 1;
    return texture != nullptr ? uint32_t(texture->GetTextureID()) : 0u;
}

CommandBufferState::CommandBufferState(const RenderingCommandBuffer& source, const CommandBufferExecution& run)
    : buffer(source), execution(run), temporaries(run.temporaries != nullptr ? run.temporaries : &ownTemporaries)
{
}

CommandBufferState::~CommandBufferState()
{
    for (const CommandBufferTemporary& pair : ownTemporaries)
        if (execution.pool != nullptr)
            execution.pool->ReleaseTemporary(pair.texture);
    for (CommandBufferMaterial& material : materials)
        if (material.data != nullptr)
            material.data->Release();
}

void CommandBufferState::Prepare()
{
    CommandBufferEnvironment& environment = *execution.environment;
    for (int32_t id : buffer.textures)
    {
        int32_t mips = 1;
        textures.push_back(environment.ResolveTexture(id, mips));
        textureMips.push_back(mips);
    }
    for (int32_t id : buffer.renderTargets)
        renderTargets.push_back(PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    materials.resize(buffer.materials.size());
    materialResolved.resize(buffer.materials.size());
    for (size_t i = 0; i < buffer.materials.size(); ++i)
        materialResolved[i] = environment.ResolveMaterial(buffer.materials[i], materials[i]);
    for (int i = 0; i < 20; ++i)
        builtinTargets[i] = environment.GetCameraTarget(i);
    if (execution.target != nullptr)
        builtinTargets[2] = execution.target;
    for (const CommandBufferRendererEntry& entry : buffer.renderers)
    {
        const bool hasMaterial = entry.materialIndex >= 0 && size_t(entry.materialIndex) < materials.size() && materialResolved[size_t(entry.materialIndex)];
        const CommandBufferMaterial* material = hasMaterial ? &materials[size_t(entry.materialIndex)] : nullptr;
        if ((entry.flags & 1) && material != nullptr && !material->enablesInstancing)
        {
            LogStringOnce(FormatString("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't enable instancing.", material->name.c_str()), kError);
            rendererNodes.push_back(-1);
            continue;
        }
        rendererNodes.push_back(material != nullptr && execution.nodes != nullptr ? environment.MakeRenderNode(entry, material, *execution.nodes) : -1);
    }
    m_SetUp = true;
}

bool CommandBufferState::GetAndCheckRT(int32_t type, int32_t name, const char* command, GrabRenderTexture*& texture)
{
    if (!m_SetUp)
    {
        ErrorString(FormatString("CommandBufferState %s GetAndCheckRT called while command buffer is not setup for execution", buffer.name.c_str()).c_str());
        return false;
    }
    if (type == 1)
    {
        texture = execution.environment->GetActiveRenderTexture();
        return true;
    }
    if (type >= 2 && type <= 19)
    {
        texture = builtinTargets[type];
        if (texture != nullptr || type == 2)
            return true;
        LogStringOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", type, buffer.name.c_str(), command), kError);
        return false;
    }
    if (name == -1)
        return true;
    CommandBufferTemporary* pair = FindTempRTPair(name);
    if (pair != nullptr && pair->texture != nullptr)
    {
        texture = pair->texture;
        return true;
    }
    texture = nullptr;
    LogStringOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)", ShaderPropertyName{name}.GetName(), buffer.name.c_str(), command),
                  kError);
    return false;
}

CommandBufferTemporary* CommandBufferState::FindTempRTPair(int32_t name)
{
    if (!m_SetUp)
    {
        ErrorString(FormatString("CommandBufferState %s FindTempRTPair %s called while command buffer is not setup for execution", buffer.name.c_str(),
                                 ShaderPropertyName{name}.GetName())
                        .c_str());
        return nullptr;
    }
    for (CommandBufferTemporary& pair : *temporaries)
        if (pair.name == name)
            return &pair;
    return nullptr;
}

void ExecuteCommandBuffer(const RenderingCommandBuffer& buffer, const CommandBufferExecution& execution)
{
    if (buffer.GetStream().empty() || execution.device == nullptr || execution.pass == nullptr)
        return;
    CommandBufferEnvironment defaults;
    CommandBufferExecution run = execution;
    if (run.environment == nullptr)
        run.environment = &defaults;
    CommandBufferState state(buffer, run);
    state.Prepare();

    GfxDevice& device = *run.device;
    ShaderPassContext& pass = *run.pass;
    float bias = 0.0f, slope = 0.0f;
    device.GetGlobalDepthBias(bias, slope);
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    RenderSurfaceBase* colors[8] = {};
    RenderSurfaceBase* depth = nullptr;
    const int targetCount = std::clamp(device.GetActiveRenderSurfaces(colors, &depth), 0, 8);
    RenderTexture* activeTexture = RenderTexture::GetActive();
    const int cubeFace = device.GetActiveCubemapFace();
    const int32_t inBuffer = pass.firstWord;
    pass.firstWord = 1;
    device.SetQueryEventTag(buffer.queueValue);

    CommandBufferRun commands(state);
    commands.Run();

    if (buffer.queueValue != 3)
        device.SetQueryEventTag(3);
    if (!run.restore)
        return;
    for (auto it = commands.shadowSampled.rbegin(); it != commands.shadowSampled.rend(); ++it)
    {
        if (RenderTexture* texture = it->first.Resolve())
        {
            texture->SetShadowSamplingMode(0);
            texture->SetFilterMode(it->second);
        }
    }
    if (commands.changedTargets && targetCount > 0)
        RenderTexture::SetActive(targetCount, colors, depth, activeTexture, 0, cubeFace, 0, 0);
    pass.firstWord = inBuffer;
    device.SetGlobalDepthBias(bias, slope);
    if (commands.changedScissor)
    {
        if (scissor)
            device.SetScissorRect(scissorRect);
        else
            device.DisableScissor();
    }
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    RefreshDeviceClipPlanes(device);
}

void ExecuteCommandBuffersForEvent(const CommandBufferEventLists& lists, int event, int32_t mask, const CommandBufferExecution& execution)
{
    if (event < 0 || event >= lists.GetEventCount())
        return;
    const std::vector<RenderingCommandBuffer*>& buffers = lists.GetBuffers(event);
    const std::vector<int32_t>& masks = lists.GetMasks(event);
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        if ((masks[i] & mask) == 0)
            continue;
        // A buffer for another queue tags the point where it starts with an empty query.
        if (buffers[i]->queueValue != 3 && execution.device != nullptr)
        {
            if (GpuQueryRecord* record = TakeGpuQueryRecord())
            {
                execution.device->BeginQuery(record, 1);
                execution.device->SetQueryEventTag(buffers[i]->queueValue);
                execution.device->EndQuery(record, 0);
                ReleaseGpuQueryRecord(record, *execution.device);
            }
        }
        // With fences, the other queue's work waits on what this queue issued before it.
        GpuFencePool* fences = buffers[i]->queueValue != 3 && execution.device != nullptr ? GetGpuFencePool() : nullptr;
        GpuFence* fence = fences != nullptr ? fences->CreateFence() : nullptr;
        if (fence != nullptr)
            execution.device->InsertGPUFence(fence, kGPUFenceStagePixelProcessing);
        ExecuteCommandBuffer(*buffers[i], execution);
        if (fence != nullptr)
            execution.device->WaitOnGPUFence(fence, kGPUFenceStagePixelProcessing);
    }
}
