// The OpenGL ES back end's one record of GL access: the table of GL entry points (looked up by
// name when the GL layer starts), the translation tables, and the cache of the GL state it last
// set, so that a setter whose value is already in place makes no GL call. Every GL call of the
// back end goes through it, on the thread where its context is current.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>
#include "engine/core/gles/ApiGLES.h"
#include "engine/gfx/gles/GLIncludes.h"

struct GLEntryPoints
{
#define GL_FN(name, result, parameters, arguments) result(GL_APIENTRY* name) parameters = nullptr;
#define GL_EXT_FN GL_FN
#include "engine/gfx/gles/GLEntryPoints.inl"
#undef GL_FN
#undef GL_EXT_FN
};
inline constexpr int kGLEntryPointCount = 228;
static_assert(sizeof(GLEntryPoints) == kGLEntryPointCount * sizeof(void*));
// The slot names in table order; slots filled only from extension names lack the gl prefix.
extern const char* const kGLEntryPointNames[kGLEntryPointCount];

// Looks a GL function up by its exact name; null when the GL lacks it. Tests install their own
// table; null restores the host's lookup.
using GLFunctionLoader = void* (*)(const char* name);
void SetGLFunctionLoader(GLFunctionLoader loader);
void* LoadGLFunction(const char* name);

// A GL object name with the context that owns it. Names of another context never reach GL.
inline constexpr uint64_t kNoGLContext = 0xDEADDEADDEADDEADull;
struct GLObjectName
{
    uint32_t name = 0;
    uint64_t context = ~0ull;
    bool operator==(const GLObjectName&) const = default;
};
// The current context of the calling thread as a handle (kNoGLContext when none).
uint64_t CurrentGLContextHandle();

struct ContextLevelInfo
{
    int32_t major;
    int32_t minor;
    uint32_t featureMask;
};
// Levels 1 to 12 only.
const ContextLevelInfo* GetContextLevelInfo(int level);
inline constexpr uint32_t kFeatureInstancing = 1u << 11;
inline constexpr uint32_t kFeatureGeometry = 1u << 12;
inline constexpr uint32_t kFeatureCompute = 1u << 14;
inline constexpr uint32_t kFeatureTessellation = 1u << 17;

enum GLCapability : uint32_t
{
    kGLBlend, kGLCullFace, kGLDebugOutput, kGLDebugOutputSynchronous, kGLDepthTest, kGLDither,
    kGLFramebufferSRGB, kGLLineSmooth, kGLMultisample, kGLPolygonOffsetFill, kGLPolygonOffsetLine,
    kGLRasterizerDiscard, kGLSampleAlphaToCoverage, kGLScissorTest, kGLStencilTest,
    kGLTextureCubeMapSeamless, kGLProgramPointSize, kGLDepthClamp, kGLCapabilityCount
};

// The engine's numbering of shader stages.
enum ShaderStageGLES : int
{
    kShaderStageVertexGLES, kShaderStageHullGLES, kShaderStageDomainGLES, kShaderStageGeometryGLES,
    kShaderStageFragmentGLES, kShaderStageComputeGLES, kShaderStageCountGLES
};

enum BufferTarget : uint32_t
{
    kElementArrayBuffer, kArrayBuffer, kCopyWriteBuffer, kCopyReadBuffer, kDispatchIndirectBuffer,
    kDrawIndirectBuffer, kUniformBuffer, kTransformFeedbackBuffer, kShaderStorageBuffer, kAtomicCounterBuffer
};

// The GL form of a stencil description.
struct GLStencilState
{
    bool enabled = false;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    GLenum frontFunc = GL_ALWAYS, frontFail = GL_KEEP, frontDepthFail = GL_KEEP, frontPass = GL_KEEP;
    GLenum backFunc = GL_ALWAYS, backFail = GL_KEEP, backDepthFail = GL_KEEP, backPass = GL_KEEP;
};

// What the state reset needs of the current context: its default framebuffer and vertex array.
struct GLContextDefaults
{
    GLObjectName defaultFramebuffer{0, 0};
    GLObjectName vertexArray{0, 0};
};

// Bit depths and sample counts of the framebuffer bound for drawing; 0 where not asked.
struct FramebufferBitsGLES
{
    int32_t red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    int32_t samples = 0, sampleBuffers = 0, coverageSamples = 0, coverageBuffers = 0;
};

// A blit rectangle: (x, y) to (x + width, y + height).
struct BlitRectGLES
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Blend and stencil descriptions converted to GL once, when the device makes a state object.
struct BlendTargetGL
{
    uint16_t source, destination, sourceAlpha, destinationAlpha, equation, equationAlpha;
    uint16_t flags;   // kBlendEquationMinMax, kBlendEquationAdvanced
};
inline constexpr uint16_t kBlendEquationMinMax = 0x1;
inline constexpr uint16_t kBlendEquationAdvanced = 0x2;
struct BlendStateGL
{
    BlendTargetGL targets[8];
    bool blendEnabled = false;
};
struct GfxBlendState;
struct GfxStencilState;
void ConvertBlendState(BlendStateGL& out, const GfxBlendState& description);
void ConvertStencilState(GLStencilState& out, const GfxStencilState& description);
GLenum CompareFunctionGL(uint32_t function);
inline constexpr uint64_t kAnyGLContext = ~0ull;
// Framebuffer pairs compare by name alone when both name the system framebuffer.
inline bool SameFramebuffer(GLObjectName a, GLObjectName b)
{
    return a.name == b.name && (a.name == 0 || a.context == b.context);
}

// A texture operand of CopyTextureImage.
struct GLTextureRegion
{
    uint32_t name = 0;
    GLenum target = GL_TEXTURE_2D;
    int32_t faceOrSlice = 0;
    int32_t level = 0;
    int32_t x = 0, y = 0, z = 0;
};

// The engine's sampling description of a texture.
struct TextureSamplingSettings
{
    int32_t dimension = 2;
    int32_t filter = 1;          // 0 point, 1 bilinear, 2 trilinear
    int32_t wrapU = 0, wrapV = 0, wrapW = 0;   // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t anisotropy = 1;
    float mipBias = 0.0f;
    bool hasMips = false;
    int32_t compareMode = 1;     // 0 depth compare on, 1 off, other values leave it
};

class FormatTablesGLES;
struct DeviceStateGLES;

class ApiGLESImpl final : public ApiGLES
{
public:
    ApiGLESImpl();
    ~ApiGLESImpl() override;
    ApiGLESImpl(const ApiGLESImpl&) = delete;
    ApiGLESImpl& operator=(const ApiGLESImpl&) = delete;

    // Loads the entry points, reads the extensions, fills the capabilities (which may lower the
    // level; written back) and the translation tables. The level's context must be current.
    void Init(int& level);
    void LoadStringEntryPoints();
    void LoadEntryPoints(int level);
    // The driver's extension names; the views point into the driver's strings.
    void GetExtensionNames(std::vector<std::string_view>& names);
    bool IsExtensionSupported(const char* name);
    // 0 vendor, 1 renderer, 2 version, 3 extensions.
    const char* GetDriverString(int which);
    // Drains the GL error queue, reporting at most eleven errors; true when there was none.
    bool CheckErrors(const char* label, const char* file, int line);
    // 0 flush, 1 finish.
    void Submit(int kind);
    bool SetCurrentContext(uint64_t handle);
    uint64_t GetCurrentContext() const { return currentContext; }
    void InsertDebugMessage(const char* text);
    // Object kinds: 0 buffer, 1 shader, 2 program, 3 vertex array, 4 query, 5 transform
    // feedback, 6 sampler, 7 texture, 8 renderbuffer, 9 framebuffer.
    void SetObjectLabel(int kind, uint32_t name, const char* label);
    void GetObjectLabel(int kind, uint32_t name, int32_t bufferSize, int32_t* length, char* buffer);
    const FormatTablesGLES& GetFormatTables() const { return *formatTables; }

    // The state cache.
    void Enable(GLCapability capability);
    void Disable(GLCapability capability);
    void UseProgram(uint32_t program, bool hasTessellation);
    void DeleteProgram(uint32_t& program);
    // which: 0 draw, 1 read.
    void BindFramebuffer(int which, GLObjectName framebuffer);
    GLObjectName GetFramebufferBinding(int which) const { return framebufferBindings[which]; }
    void ActiveTexture(uint32_t unit);
    void BindTexture(uint32_t name, GLenum target);
    void BindTextureOnUnit(uint32_t unit, uint32_t name, GLenum target);
    void UnbindTextureEverywhere(uint32_t name);
    void BindSampler(uint32_t unit, uint32_t sampler);
    GLenum BindBuffer(uint32_t buffer, BufferTarget kind);
    void UnbindBuffer(BufferTarget kind);
    void BindElementArrayBuffer(uint32_t buffer);
    void BindUniformBuffer(uint32_t index, uint32_t buffer);
    void BindTransformFeedbackBuffer(uint32_t index, uint32_t buffer);
    void BindShaderStorageBuffer(uint32_t index, uint32_t buffer);
    void BindAtomicCounterBuffer(uint32_t index, uint32_t buffer);
    void BindDrawIndirectBuffer(uint32_t buffer);
    void BindDispatchIndirectBuffer(uint32_t buffer);
    GLObjectName GenVertexArray();
    void BindVertexArray(GLObjectName array);
    bool IsVertexArray(GLObjectName array);
    void SetVertexAttrib(uint32_t index, uint32_t buffer, uint32_t format, uint32_t components, uint32_t stride, uint32_t offset) override;
    void DisableVertexAttrib(uint32_t index) override;
    void SetStencilState(const GLStencilState* state, uint32_t reference);
    // 0 off, 1 front, 2 back.
    void SetCullMode(uint32_t mode);
    void SetWireframe(bool on);
    void SetClipDistances(uint32_t mask);
    void SetPatchVertices(uint32_t count);
    int32_t GetInteger(GLenum name);
    // Puts GL and the cache back to known defaults for the current context.
    void ResetState(const GLContextDefaults& defaults);

    // Framebuffer objects and renderbuffers. Read-buffer selectors: 0 none, 1 leave as it is, 2
    // back, 3 to 10 colour attachments 0 to 7. Mask selectors: 0 colour, 1 depth, 2 stencil, 3
    // colour and depth.
    GLObjectName GenFramebuffer();
    // Moves the bindings that name the framebuffer to the fallback (to the system framebuffer
    // when the fallback is the framebuffer itself) before deleting it.
    void DeleteFramebuffer(GLObjectName& framebuffer, GLObjectName fallback);
    void BlitFramebuffer(GLObjectName source, uint32_t readSelector, GLObjectName destination, GLObjectName scratch,
                         const BlitRectGLES& sourceRect, const BlitRectGLES& destinationRect, uint32_t maskSelector);
    void BlitFramebufferSameSize(GLObjectName source, uint32_t readSelector, GLObjectName destination, int width, int height, uint32_t maskSelector);
    void DrawBuffers(GLObjectName framebuffer, int count, const GLenum* buffers);
    FramebufferBitsGLES GetFramebufferBits();
    uint32_t CreateRenderbuffer(int samples, uint32_t format, int width, int height);
    void DeleteRenderbuffer(uint32_t& name);

    // Draws, dispatches and clears. Topologies: 0 triangles, 1 strip, 2 quads (reach GL as points),
    // 3 lines, 4 line strip, 5 points. Index size 4 is 32-bit, any other 16-bit.
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances, int indexSize);
    void DrawArraysIndirect(int topology, uint32_t buffer, uintptr_t offset);
    void DrawElementsIndirect(int topology, uint32_t buffer, uintptr_t offset, int indexSize);
    void DrawTransformFeedback(int topology, int count);
    void DispatchCompute(uint32_t x, uint32_t y, uint32_t z);
    void DispatchComputeIndirect(uint32_t buffer, uintptr_t offset);
    // Sets the colour mask and clear values directly, outside the state cache.
    void Clear(GLbitfield mask, const float* color, bool alphaOnly, int stencil, float depth);

    // Texture objects.
    uint32_t GenTexture();
    uint32_t CreateTexture(GLenum target, uint32_t format, int mips, int samples, int width, int height, int depth);
    // Allocates storage on a new name; returns the levels allocated.
    int CreateTextureStorage(uint32_t name, GLenum target, uint32_t format, int mips, int samples, int width, int height, int depth);
    void DeleteTexture(uint32_t& name);
    void UploadTextureImage(uint32_t name, GLenum target, int faceOrSlice, uint32_t format, int level, int width, int height, int depth, int imageSize, const void* data);
    void UploadTextureRegion(uint32_t name, GLenum target, uint32_t format, int level, int x, int y, int z, int width, int height, int depth, int imageSize, const void* data);
    void CopyTextureImage(const GLTextureRegion& source, const GLTextureRegion& destination, int slices, int mips, int width, int height, int depth);
    void GenerateMipmaps(uint32_t name, GLenum target);
    // The texture must be bound. decode: 0 skip sRGB decoding, 1 decode.
    void SetTextureSamplerParams(GLenum target, const TextureSamplingSettings& settings, int decode);
    void SetTextureSwizzle(GLenum target, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    uint32_t CreateSampler(GLenum target, int filter, int wrapU, int wrapV, int wrapW, int anisotropy, bool decodeAllowed);
    void DeleteSampler(uint32_t& name);
    void AttachBufferToTexture(uint32_t texture, uint32_t format, uint32_t buffer);
    bool CreateSparseTexture(GLenum target, uint32_t format, int levels, int width, int height, int& pageWidth, int& pageHeight, int& sparseLevels);
    void TexPageCommitment(GLenum target, int level, int x, int y, int z, int width, int height, int depth, bool commit);
    GLenum GetTextureTarget(int dimension, uint32_t name) const;

    // GLSL shaders and programs. A failed check prints or logs the driver's log, deletes the object and sets the
    // caller's name to 0xFFFFFFFF, which the deleters then ignore like 0.
    uint32_t CompileShader(ShaderStageGLES stage, const char* source);
    bool CheckShader(uint32_t& shader);
    void DeleteShader(uint32_t& shader);
    // Attaches the non-zero shaders in argument order; does not link.
    uint32_t CreateProgramObject();
    uint32_t CreateProgram(uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry, uint32_t fragment);
    // Attached and linked; the caller reads the link status.
    uint32_t CreateComputeProgram(uint32_t shader);
    void LinkProgram(uint32_t program);
    int32_t GetProgramInteger(uint32_t program, GLenum name);
    bool CheckProgram(uint32_t& program);
    void DetachShaders(uint32_t program, uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry, uint32_t fragment);

    // Buffer objects; every operation binds the buffer to its kind first.
    uint32_t CreateBuffer(BufferTarget kind, int64_t size, const void* data, GLenum usage);
    void BufferData(uint32_t name, BufferTarget kind, int64_t size, const void* data, GLenum usage);
    void BufferSubData(uint32_t name, BufferTarget kind, int64_t offset, int64_t size, const void* data);
    void* MapBuffer(uint32_t name, BufferTarget kind, int64_t offset, int64_t length, GLbitfield access);
    void UnmapBuffer(uint32_t name, BufferTarget kind);
    void FlushMappedBuffer(uint32_t name, BufferTarget kind, int64_t offset, int64_t length);
    void CopyBuffer(uint32_t source, uint32_t destination, int64_t readOffset, int64_t writeOffset, int64_t size);
    void ClearBuffer(uint32_t name, BufferTarget kind, int64_t offset, int64_t length);
    // Drops the name from every cached binding first, so the cache never holds a deleted name.
    void DeleteBuffer(uint32_t& name);

    // Uniform upload for the engine's uniform cache.
    void glUniform1fv(int32_t location, int32_t count, const float* values) override { gl.glUniform1fv(location, count, values); }
    void glUniform2fv(int32_t location, int32_t count, const float* values) override { gl.glUniform2fv(location, count, values); }
    void glUniform3fv(int32_t location, int32_t count, const float* values) override { gl.glUniform3fv(location, count, values); }
    void glUniform4fv(int32_t location, int32_t count, const float* values) override { gl.glUniform4fv(location, count, values); }
    void glUniform1iv(int32_t location, int32_t count, const int32_t* values) override { gl.glUniform1iv(location, count, values); }
    void glUniform2iv(int32_t location, int32_t count, const int32_t* values) override { gl.glUniform2iv(location, count, values); }
    void glUniform3iv(int32_t location, int32_t count, const int32_t* values) override { gl.glUniform3iv(location, count, values); }
    void glUniform4iv(int32_t location, int32_t count, const int32_t* values) override { gl.glUniform4iv(location, count, values); }
    void glUniform1uiv(int32_t location, int32_t count, const uint32_t* values) override { gl.glUniform1uiv(location, count, values); }
    void glUniform2uiv(int32_t location, int32_t count, const uint32_t* values) override { gl.glUniform2uiv(location, count, values); }
    void glUniform3uiv(int32_t location, int32_t count, const uint32_t* values) override { gl.glUniform3uiv(location, count, values); }
    void glUniform4uiv(int32_t location, int32_t count, const uint32_t* values) override { gl.glUniform4uiv(location, count, values); }
    void glUniformMatrix3fv(int32_t location, int32_t count, bool transpose, const float* values) override { gl.glUniformMatrix3fv(location, count, transpose, values); }
    void glUniformMatrix4fv(int32_t location, int32_t count, bool transpose, const float* values) override { gl.glUniformMatrix4fv(location, count, transpose, values); }

    GLEntryPoints gl;
    std::unique_ptr<FormatTablesGLES> formatTables;
    // Set by the device that owns the record; the element-array binding marks its matrices dirty.
    DeviceStateGLES* deviceState = nullptr;

    // The cached GL state.
    struct VertexAttribRecord
    {
        uint32_t buffer = 0;
        uint16_t format = 0;
        uint16_t components = 0;
        uint32_t stride = 0xFFFFFFFF;
        uint64_t offset = 0;
        bool operator==(const VertexAttribRecord&) const = default;
    };
    uint32_t boundProgram = 0;
    uint32_t boundProgramHasTessellation = 0;
    GLObjectName framebufferBindings[2];
    uint32_t bufferBindings[106] = {};
    GLObjectName vertexArrayBinding;
    VertexAttribRecord vertexAttribs[15];
    GLObjectName defaultVertexArray;
    uint32_t enabledAttribMask = 0;
    uint32_t cullMode = 0;
    uint32_t patchVertices = 0;
    const GLStencilState* stencilRecord = nullptr;
    uint32_t stencilReference = 0;
    uint32_t capabilityBits = 0;
    bool wireframe = false;
    uint32_t clipDistanceMask = 0;
    uint32_t activeUnit = 0;
    uint32_t textureNames[32] = {};
    uint32_t textureTargets[32] = {};
    uint32_t samplerNames[32] = {};
    uint64_t currentContext = kNoGLContext;
    std::thread::id owner;
    bool cacheValid = false;

private:
    uint32_t ForeignContextFilter(GLObjectName object) const;
    void SetCapability(GLCapability capability, bool on);
};

// The record of the running device (set by ApiGLESImpl::Init).
extern ApiGLESImpl* gGL;
