// Running command buffers on the main-thread device: the per-execution state that resolves a
// buffer's materials, textures, renderers and temporary render textures, the command loop, and
// what is saved around a buffer and restored after it.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/batching/RenderingCommandBuffer.h"
#include "engine/shaders/ShaderKeywords.h"

class ComputeShader;
class GfxDevice;
class Material;
class Texture;
class GrabPassEnvironment;
class RenderTexture;
class Shader;
class ShaderLabSubProgram;
class ShaderPropertySheet;
class SharedMaterialData;
struct GrabRenderTexture;
struct ShaderPassContext;

// A material as a draw command uses it.
struct CommandBufferMaterial
{
    Shader* shader = nullptr;
    int32_t passCount = 0;
    SharedMaterialData* data = nullptr;   // one reference, dropped at clean-up
    const ShaderPropertySheet* properties = nullptr;
    ShaderKeywordSet keywords;
    bool enablesInstancing = false;
    core::string name;
    Material* material = nullptr;
};

// A blit command resolved: a null source copies the current target, a null destination is the
// back buffer, a null material makes a plain copy.
struct CommandBufferBlit
{
    Texture* source = nullptr;
    RenderTexture* destination = nullptr;
    const CommandBufferMaterial* material = nullptr;
    int32_t pass = -1;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
};

// What execution asks of materials, renderers, textures and the camera. The defaults resolve
// materials, compute shaders and textures by instance ID and know no camera and no renderers.
class CommandBufferEnvironment
{
public:
    virtual ~CommandBufferEnvironment() = default;
    virtual bool ResolveMaterial(int32_t instanceID, CommandBufferMaterial& out);
    // The vertex channels the applied pass reads, or -1 when it could not be applied.
    virtual int32_t ApplyPass(const CommandBufferMaterial& material, int pass, ShaderPassContext& context, ShaderLabSubProgram* out[6]);
    // The index of a node made for the entry in the queue, or -1.
    virtual int32_t MakeRenderNode(const CommandBufferRendererEntry&, const CommandBufferMaterial*, RenderNodeQueue&) { return -1; }
    virtual ComputeShader* ResolveComputeShader(int32_t instanceID);
    // 0 when the reference names no texture.
    virtual uint32_t ResolveTexture(int32_t instanceID, int32_t& mipCount);
    // The current camera's built-in render texture of a type (0-19); null without a camera.
    virtual GrabRenderTexture* GetCameraTarget(int) { return nullptr; }
    virtual GrabRenderTexture* GetActiveRenderTexture() { return nullptr; }
    // Draws through the image-filter blits into the destination, made the active target.
    virtual void Blit(ShaderPassContext& context, const CommandBufferBlit& blit);
};

struct CommandBufferTemporary
{
    int32_t name;
    GrabRenderTexture* texture;
};

// What one execution runs against: the device, the pass context whose sheet receives the global
// values, the render-node queue, the temporary-texture pool and, optionally, the caller's list of
// temporaries and the execution's target.
struct CommandBufferExecution
{
    GfxDevice* device = nullptr;
    ShaderPassContext* pass = nullptr;
    RenderNodeQueue* nodes = nullptr;
    GrabPassEnvironment* pool = nullptr;
    CommandBufferEnvironment* environment = nullptr;
    std::vector<CommandBufferTemporary>* temporaries = nullptr;
    GrabRenderTexture* target = nullptr;
    bool restore = true;
};

class CommandBufferState
{
public:
    CommandBufferState(const RenderingCommandBuffer& buffer, const CommandBufferExecution& execution);
    ~CommandBufferState();
    CommandBufferState(const CommandBufferState&) = delete;
    CommandBufferState& operator=(const CommandBufferState&) = delete;

    // Resolves the buffer's references and makes the renderers' nodes.
    void Prepare();
    bool IsSetUp() const { return m_SetUp; }
    bool GetAndCheckRT(int32_t type, int32_t name, const char* command, GrabRenderTexture*& texture);
    CommandBufferTemporary* FindTempRTPair(int32_t name);

    const RenderingCommandBuffer& buffer;
    const CommandBufferExecution& execution;
    std::vector<CommandBufferTemporary>* temporaries;
    std::vector<CommandBufferTemporary> ownTemporaries;
    GrabRenderTexture* builtinTargets[20] = {};
    std::vector<RenderTexture*> renderTargets;
    std::vector<uint32_t> textures;
    std::vector<int32_t> textureMips;
    std::vector<CommandBufferMaterial> materials;
    std::vector<bool> materialResolved;
    std::vector<int32_t> rendererNodes;

private:
    bool m_SetUp = false;
};

void ExecuteCommandBuffer(const RenderingCommandBuffer& buffer, const CommandBufferExecution& execution);
// The buffers of one event whose mask shares a bit with the given one, in list order.
void ExecuteCommandBuffersForEvent(const CommandBufferEventLists& lists, int event, int32_t mask, const CommandBufferExecution& execution);
