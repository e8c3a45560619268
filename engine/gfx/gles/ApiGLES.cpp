#include "engine/gfx/gles/ApiGLES.h"
#include <cstring>
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GLExtensions.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/HostGLES.h"

ApiGLESImpl* gGL = nullptr;

const char* const kGLEntryPointNames[kGLEntryPointCount] = {
#define GL_FN(name, result, parameters, arguments) #name,
#define GL_EXT_FN GL_FN
#include "engine/gfx/gles/GLEntryPoints.inl"
#undef GL_FN
#undef GL_EXT_FN
};

namespace
{
GLFunctionLoader s_GLFunctionLoader = nullptr;

constexpr ContextLevelInfo kContextLevels[12] = {
    {2, 0, 0xE3}, {3, 0, 0xFEB}, {3, 1, 0x10CFEB}, {3, 1, 0x10CFEB},
    {3, 2, 0x1FFF}, {3, 3, 0x1FFF}, {4, 0, 0x1FFF}, {4, 1, 0x133FFF},
    {4, 2, 0x133FFF}, {4, 3, 0x13FFFF}, {4, 4, 0x13FFFF}, {4, 5, 0x13FFFF},
};

constexpr int kMaxReportedGLErrors = 10;

const char* GLErrorText(GLenum error)
{
    switch (error)
    {
        case 0x500: return "GL_INVALID_ENUM: enum argument out of range";
        case 0x501: return "GL_INVALID_VALUE: Numeric argument out of range";
        case 0x502: return "GL_INVALID_OPERATION: Operation illegal in current state";
        case 0x503: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
        case 0x504: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
        case 0x505: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
        case 0x506: return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
        default: return "Unknown error";
    }
}

void LogGLError(const char* label, const char* text, const char* file, int line)
{
    std::string message = label != nullptr ? std::string(label) + ": " + text : std::string(text);
    DebugStringToFile(message.c_str(), file, line, kAssert);
}

// Stores the function of the first name the GL has into an empty slot.
template <typename Slot>
void LoadIfEmpty(Slot& slot, const char* name)
{
    if (slot == nullptr)
        slot = reinterpret_cast<Slot>(LoadGLFunction(name));
}

template <typename Slot>
void LoadIfFound(Slot& slot, const char* name)
{
    if (void* function = LoadGLFunction(name))
        slot = reinterpret_cast<Slot>(function);
}
} // namespace

void SetGLFunctionLoader(GLFunctionLoader loader)
{
    s_GLFunctionLoader = loader;
}

void* LoadGLFunction(const char* name)
{
    return s_GLFunctionLoader != nullptr ? s_GLFunctionLoader(name) : HostLookupGLFunction(name);
}

uint64_t CurrentGLContextHandle()
{
    HostGLContext context = HostCurrentEAGLContext();
    return context != nullptr ? uint64_t(reinterpret_cast<uintptr_t>(context)) : kNoGLContext;
}

const ContextLevelInfo* GetContextLevelInfo(int level)
{
    return level >= 1 && level <= 12 ? &kContextLevels[level - 1] : nullptr;
}

ApiGLESImpl::ApiGLESImpl() : formatTables(std::make_unique<FormatTablesGLES>()), owner(std::this_thread::get_id())
{
    framebufferBindings[0] = framebufferBindings[1] = GLObjectName{0, ~0ull};
}

ApiGLESImpl::~ApiGLESImpl()
{
    if (gGL == this)
        gGL = nullptr;
}

void ApiGLESImpl::Init(int& level)
{
    currentContext = CurrentGLContextHandle();
    gGL = this;
    GetGraphicsCapsGLES().contextLevel = uint32_t(level);
    LoadStringEntryPoints();
    std::vector<std::string_view> extensions;
    GetExtensionNames(extensions);
    ParseExtensionNames(extensions);
    LoadEntryPoints(level);
    InitGLESGraphicsCaps(*this, GetGraphicsCaps(), level, extensions);
    formatTables->Fill(GetGraphicsCaps(), GetGraphicsCapsGLES(), level);
    for (uint32_t& target : textureTargets)
        target = GL_TEXTURE_2D;
}

void ApiGLESImpl::LoadStringEntryPoints()
{
    gl.glGetString = reinterpret_cast<decltype(gl.glGetString)>(LoadGLFunction("glGetString"));
    gl.glGetIntegerv = reinterpret_cast<decltype(gl.glGetIntegerv)>(LoadGLFunction("glGetIntegerv"));
    gl.glGetStringi = reinterpret_cast<decltype(gl.glGetStringi)>(LoadGLFunction("glGetStringi"));
}

void ApiGLESImpl::LoadEntryPoints(int level)
{
    void** slots = reinterpret_cast<void**>(&gl);
    for (int i = 0; i < kGLEntryPointCount; ++i)
    {
        const char* name = kGLEntryPointNames[i];
        if (std::strncmp(name, "gl", 2) == 0 && std::strcmp(name, "glTexStorage2DMultisample") != 0)
            slots[i] = LoadGLFunction(name);
    }

    if (HasGLExtension(kGL_ARB_draw_buffers_blend))
    {
        LoadIfEmpty(gl.glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        LoadIfEmpty(gl.glBlendEquationi, "glBlendEquationiARB");
        LoadIfEmpty(gl.glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }
    LoadIfFound(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    LoadIfEmpty(gl.FramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    LoadIfEmpty(gl.FramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    LoadIfEmpty(gl.ResolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");

    const bool es = level >= 1 && level <= 4;
    LoadIfEmpty(gl.DebugMessageControl, es ? "glDebugMessageControlKHR" : "glDebugMessageControl");
    LoadIfEmpty(gl.DebugMessageCallback, es ? "glDebugMessageCallbackKHR" : "glDebugMessageCallback");
    LoadIfEmpty(gl.DebugMessageInsert, es ? "glDebugMessageInsertKHR" : "glDebugMessageInsert");
    LoadIfEmpty(gl.ObjectLabel, es ? "glObjectLabelKHR" : "glObjectLabel");
    LoadIfEmpty(gl.GetObjectLabel, es ? "glGetObjectLabelKHR" : "glGetObjectLabel");
    LoadIfEmpty(gl.PushDebugGroup, es ? "glPushDebugGroupKHR" : "glPushDebugGroup");
    LoadIfEmpty(gl.PopDebugGroup, es ? "glPopDebugGroupKHR" : "glPopDebugGroup");
    LoadIfEmpty(gl.glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    LoadIfEmpty(gl.glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    LoadIfEmpty(gl.glLabelObjectEXT, "glLabelObjectEXT");
    LoadIfEmpty(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT");

    LoadIfEmpty(gl.glGenQueries, "glGenQueriesEXT");
    LoadIfEmpty(gl.glDeleteQueries, "glDeleteQueriesEXT");
    LoadIfEmpty(gl.glBeginQuery, "glBeginQueryEXT");
    LoadIfEmpty(gl.glEndQuery, "glEndQueryEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    if (level == 3 || level == 4)
        LoadIfEmpty(gl.glTexBuffer, "glTexBufferEXT");
    if (level >= 10)
        LoadIfEmpty(gl.glTexBuffer, "glTexBuffer");
    if (level >= 10 || HasGLExtension(kGL_ARB_texture_view))
        LoadIfEmpty(gl.glTextureView, "glTextureView");
    else if (HasGLExtension(kGL_OES_texture_view))
        LoadIfEmpty(gl.glTextureView, "glTextureViewOES");
    else if (HasGLExtension(kGL_EXT_texture_view))
        LoadIfEmpty(gl.glTextureView, "glTextureViewEXT");

    if (HasGLExtension(kGL_OES_texture_3D))
    {
        LoadIfEmpty(gl.glTexImage3D, "glTexImage3DOES");
        LoadIfEmpty(gl.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (HasGLExtension(kGL_OES_vertex_array_object))
    {
        LoadIfEmpty(gl.glBindVertexArray, "glBindVertexArrayOES");
        LoadIfEmpty(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        LoadIfEmpty(gl.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (HasGLExtension(kGL_EXT_draw_buffers))
        LoadIfEmpty(gl.glDrawBuffers, "glDrawBuffersEXT");
    else if (HasGLExtension(kGL_NV_draw_buffers))
        LoadIfEmpty(gl.glDrawBuffers, "glDrawBuffersNV");
    if (HasGLExtension(kGL_NV_read_buffer))
        LoadIfEmpty(gl.glReadBuffer, "glReadBufferNV");
    if (HasGLExtension(kGL_NV_framebuffer_blit))
        LoadIfEmpty(gl.glBlitFramebuffer, "glBlitFramebufferNV");
    if (HasGLExtension(kGL_EXT_discard_framebuffer))
        LoadIfEmpty(gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (HasGLExtension(kGL_EXT_map_buffer_range))
    {
        LoadIfEmpty(gl.glMapBufferRange, "glMapBufferRangeEXT");
        LoadIfEmpty(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        LoadIfEmpty(gl.glUnmapBuffer, "glUnmapBufferOES");
        LoadIfEmpty(gl.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (HasGLExtension(kGL_OES_mapbuffer))
    {
        LoadIfEmpty(gl.MapBuffer, "glMapBufferOES");
        LoadIfEmpty(gl.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (HasGLExtension(kGL_OES_get_program_binary))
    {
        LoadIfEmpty(gl.glGetProgramBinary, "glGetProgramBinaryOES");
        LoadIfEmpty(gl.glProgramBinary, "glProgramBinaryOES");
    }
    if (HasGLExtension(kGL_OES_copy_image))
        LoadIfEmpty(gl.glCopyImageSubData, "glCopyImageSubDataOES");
    else if (HasGLExtension(kGL_EXT_copy_image))
        LoadIfEmpty(gl.glCopyImageSubData, "glCopyImageSubDataEXT");
    if (HasGLExtension(kGL_OES_tessellation_shader))
        LoadIfEmpty(gl.glPatchParameteri, "glPatchParameteriOES");
    else if (HasGLExtension(kGL_EXT_tessellation_shader))
        LoadIfEmpty(gl.glPatchParameteri, "glPatchParameteriEXT");
    if (HasGLExtension(kGL_OES_draw_elements_base_vertex))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (HasGLExtension(kGL_EXT_draw_elements_base_vertex))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (HasGLExtension(kGL_ARB_sparse_texture))
        LoadIfEmpty(gl.TexPageCommitment, "glTexPageCommitmentARB");
    else if (HasGLExtension(kGL_EXT_sparse_texture))
        LoadIfEmpty(gl.TexPageCommitment, "glTexPageCommitmentEXT");
    if (HasGLExtension(kGL_EXT_texture_storage))
    {
        LoadIfEmpty(gl.glTexStorage2D, "glTexStorage2DEXT");
        LoadIfEmpty(gl.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (HasGLExtension(kGL_KHR_blend_equation_advanced))
        LoadIfEmpty(gl.BlendBarrier, "glBlendBarrierKHR");
    else if (HasGLExtension(kGL_NV_blend_equation_advanced))
        LoadIfEmpty(gl.BlendBarrier, "glBlendBarrierNV");
    if (level >= 2 && level <= 4 && HasGLExtension(kGL_OVR_multiview))
    {
        LoadIfEmpty(gl.glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR");
        if (HasGLExtension(kGL_OVR_multiview_multisampled_render_to_texture))
            LoadIfEmpty(gl.glFramebufferTextureMultisampleMultiviewOVR, "glFramebufferTextureMultisampleMultiviewOVR");
    }
    LoadIfEmpty(gl.glTexImage2DMultisample, "glTexImage2DMultisample");
    LoadIfEmpty(gl.glTexStorage2DMultisample, "glTexStorage2DMultisample");
    if (HasGLExtension(kGL_ARB_direct_state_access))
        LoadIfEmpty(gl.glGetTextureParameteriv, "glGetTextureParameteriv");
}

void ApiGLESImpl::GetExtensionNames(std::vector<std::string_view>& names)
{
    names.clear();
    if (HasCommandLineSwitch("no-extensions"))
        return;
    const int level = int(GetGraphicsCapsGLES().contextLevel);
    const char* renderer = GetDriverString(1);
    const bool adreno3 = level >= 1 && level <= 4 && renderer != nullptr && std::strncmp(renderer, "Adreno (TM) 3", 13) == 0;
    if (level == 1 || adreno3)
    {
        const char* text = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (text == nullptr)
            return;
        // Splits at every blank, as the driver wrote it.
        const char* start = text;
        for (const char* p = text;; ++p)
        {
            if (*p == ' ' || *p == 0)
            {
                names.emplace_back(start, size_t(p - start));
                if (*p == 0)
                    break;
                start = p + 1;
            }
        }
        return;
    }
    const int count = GetInteger(GL_NUM_EXTENSIONS);
    names.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        const char* name = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name != nullptr)
            names.emplace_back(name, std::strlen(name));
    }
}

bool ApiGLESImpl::IsExtensionSupported(const char* name)
{
    if (HasCommandLineSwitch("no-extensions"))
        return false;
    if (GetGraphicsCapsGLES().contextLevel == 1)
    {
        const char* text = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (text == nullptr)
            return false;
        const char* found = std::strstr(text, name);
        if (found == nullptr)
            return false;
        const char after = found[std::strlen(name)];
        return after == ' ' || after == 0;
    }
    const int count = GetInteger(GL_NUM_EXTENSIONS);
    for (int i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

const char* ApiGLESImpl::GetDriverString(int which)
{
    return reinterpret_cast<const char*>(gl.glGetString(GLenum(GL_VENDOR + which)));
}

bool ApiGLESImpl::CheckErrors(const char* label, const char* file, int line)
{
    if (gl.glGetError == nullptr)
        return true;
    for (int reported = 0;; ++reported)
    {
        if (reported > kMaxReportedGLErrors)
        {
            PrintConsole("GLES: error count exceeds %i, stop reporting errors\n", kMaxReportedGLErrors);
            return false;
        }
        const GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR)
            return reported == 0;
        LogGLError(label, GLErrorText(error), file, line);
    }
}

void ApiGLESImpl::Submit(int kind)
{
    if (kind == 0)
        gl.glFlush();
    else if (kind == 1)
        gl.glFinish();
}

bool ApiGLESImpl::SetCurrentContext(uint64_t handle)
{
    if (handle == kNoGLContext)
        return false;
    currentContext = handle;
    return true;
}

void ApiGLESImpl::InsertDebugMessage(const char* text)
{
    if (GetGraphicsCapsGLES().useKHRDebug)
        gl.DebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0, GL_DEBUG_SEVERITY_NOTIFICATION, -1, text);
}

void ApiGLESImpl::SetObjectLabel(int kind, uint32_t name, const char* label)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.hasDebugLabel)
        return;
    const GLenum space = formatTables->GetLabelNamespace(kind);
    if (caps.useKHRDebug)
        gl.ObjectLabel(space, name, -1, label);
    else
        gl.glLabelObjectEXT(space, name, 0, label);
}

void ApiGLESImpl::GetObjectLabel(int kind, uint32_t name, int32_t bufferSize, int32_t* length, char* buffer)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.hasDebugLabel)
        return;
    const GLenum space = formatTables->GetLabelNamespace(kind);
    if (caps.useKHRDebug)
        gl.GetObjectLabel(space, name, bufferSize, length, buffer);
    else
        gl.glGetObjectLabelEXT(space, name, bufferSize, length, buffer);
}

GLenum ApiGLESImpl::GetTextureTarget(int dimension, uint32_t) const
{
    return TextureTargetOfDimension(dimension);
}
