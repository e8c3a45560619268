#include "engine/gfx/gles/testing/FakeGL.h"
#include <algorithm>
#include <cstring>
#include "engine/gfx/gles/ApiGLES.h"

namespace
{
FakeGLDriver s_FakeGLDriver;

template <typename T>
T FakeGLDefault()
{
    if constexpr (std::is_void_v<T>)
        return;
    else
        return T{};
}

const GLubyte* FakeGLString(const std::string& text)
{
    return reinterpret_cast<const GLubyte*>(text.c_str());
}

const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    GLCallRecord{"glGetString"}(name);
    switch (name)
    {
        case GL_VENDOR: return FakeGLString(s_FakeGLDriver.vendor);
        case GL_RENDERER: return FakeGLString(s_FakeGLDriver.renderer);
        case GL_VERSION: return FakeGLString(s_FakeGLDriver.version);
        case GL_EXTENSIONS: return FakeGLString(s_FakeGLDriver.extensionString);
        default: return nullptr;
    }
}

const GLubyte* GL_APIENTRY FakeGetStringi(GLenum name, GLuint index)
{
    GLCallRecord{"glGetStringi"}(name, index);
    if (name != GL_EXTENSIONS || index >= s_FakeGLDriver.extensionList.size())
        return nullptr;
    return FakeGLString(s_FakeGLDriver.extensionList[index]);
}

void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* data)
{
    GLCallRecord{"glGetIntegerv"}(name, data);
    if (name == GL_NUM_EXTENSIONS)
    {
        *data = GLint(s_FakeGLDriver.extensionList.size());
        return;
    }
    auto found = s_FakeGLDriver.integers.find(name);
    if (found != s_FakeGLDriver.integers.end())
        *data = found->second;
}

GLenum GL_APIENTRY FakeGetError()
{
    GLCallRecord{"glGetError"}();
    if (s_FakeGLDriver.errors.empty())
        return GL_NO_ERROR;
    const GLenum error = s_FakeGLDriver.errors.front();
    s_FakeGLDriver.errors.pop_front();
    return error;
}

void FakeGenNames(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = s_FakeGLDriver.nextName++;
}
void GL_APIENTRY FakeGenTextures(GLsizei n, GLuint* names) { GLCallRecord{"glGenTextures"}(n, names); FakeGenNames(n, names); }
void GL_APIENTRY FakeGenSamplers(GLsizei n, GLuint* names) { GLCallRecord{"glGenSamplers"}(n, names); FakeGenNames(n, names); }
void GL_APIENTRY FakeGenVertexArrays(GLsizei n, GLuint* names) { GLCallRecord{"glGenVertexArrays"}(n, names); FakeGenNames(n, names); }
void GL_APIENTRY FakeGenFramebuffers(GLsizei n, GLuint* names) { GLCallRecord{"glGenFramebuffers"}(n, names); FakeGenNames(n, names); }
void GL_APIENTRY FakeGenRenderbuffers(GLsizei n, GLuint* names) { GLCallRecord{"glGenRenderbuffers"}(n, names); FakeGenNames(n, names); }

void GL_APIENTRY FakeGenBuffers(GLsizei n, GLuint* names) { GLCallRecord{"glGenBuffers"}(n, names); FakeGenNames(n, names); }
GLuint GL_APIENTRY FakeCreateShader(GLenum type) { GLCallRecord{"glCreateShader"}(type); return s_FakeGLDriver.nextName++; }
GLuint GL_APIENTRY FakeCreateProgram() { GLCallRecord{"glCreateProgram"}(); return s_FakeGLDriver.nextName++; }

void GL_APIENTRY FakeShaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length)
{
    GLCallRecord{"glShaderSource"}(shader, count, text, length);
    std::string joined;
    for (GLsizei i = 0; i < count; ++i)
        joined += text[i];
    s_FakeGLDriver.shaderSources.push_back(joined);
}

GLint FakeNextStatus(std::deque<GLint>& queue)
{
    if (queue.empty())
        return GL_TRUE;
    const GLint status = queue.front();
    queue.pop_front();
    return status;
}

void FakeInfoLog(const std::string& log, GLsizei bufSize, GLsizei* length, GLchar* out)
{
    const size_t n = std::min(log.size(), size_t(std::max(bufSize, 1) - 1));
    std::memcpy(out, log.data(), n);
    out[n] = '\0';
    if (length != nullptr)
        *length = GLsizei(n);
}

void GL_APIENTRY FakeGetShaderiv(GLuint shader, GLenum name, GLint* value)
{
    GLCallRecord{"glGetShaderiv"}(shader, name, value);
    if (name == GL_COMPILE_STATUS)
        *value = FakeNextStatus(s_FakeGLDriver.compileStatus);
    else if (name == GL_INFO_LOG_LENGTH)
        *value = s_FakeGLDriver.shaderLog.empty() ? 0 : GLint(s_FakeGLDriver.shaderLog.size() + 1);
}

void GL_APIENTRY FakeGetProgramiv(GLuint program, GLenum name, GLint* value)
{
    GLCallRecord{"glGetProgramiv"}(program, name, value);
    if (name == GL_LINK_STATUS)
        *value = FakeNextStatus(s_FakeGLDriver.linkStatus);
    else if (name == GL_INFO_LOG_LENGTH)
        *value = s_FakeGLDriver.programLog.empty() ? 0 : GLint(s_FakeGLDriver.programLog.size() + 1);
    else if (auto found = s_FakeGLDriver.programIntegers.find(name); found != s_FakeGLDriver.programIntegers.end())
        *value = found->second;
}

void GL_APIENTRY FakeGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* log)
{
    GLCallRecord{"glGetShaderInfoLog"}(shader, bufSize, length, log);
    FakeInfoLog(s_FakeGLDriver.shaderLog, bufSize, length, log);
}

void GL_APIENTRY FakeGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* log)
{
    GLCallRecord{"glGetProgramInfoLog"}(program, bufSize, length, log);
    FakeInfoLog(s_FakeGLDriver.programLog, bufSize, length, log);
}

void GL_APIENTRY FakeGetTexParameteriv(GLenum target, GLenum name, GLint* value)
{
    GLCallRecord{"glGetTexParameteriv"}(target, name, value);
    if (name == GL_TEXTURE_IMMUTABLE_FORMAT)
        *value = s_FakeGLDriver.immutableFormat;
}

void GL_APIENTRY FakeGetInternalformativ(GLenum target, GLenum format, GLenum name, GLsizei count, GLint* values)
{
    GLCallRecord{"glGetInternalformativ"}(target, format, name, count, values);
    if (name == GL_VIRTUAL_PAGE_SIZE_X_ARB)
        *values = s_FakeGLDriver.pageSize[0];
    else if (name == GL_VIRTUAL_PAGE_SIZE_Y_ARB)
        *values = s_FakeGLDriver.pageSize[1];
}

// Every other entry point: logged and otherwise empty.
#define GL_FN(name, result, parameters, arguments) \
    result GL_APIENTRY FakeGLStub_##name parameters { GLCallRecord{#name} arguments; return FakeGLDefault<result>(); }
#define GL_EXT_FN GL_FN
#include "engine/gfx/gles/GLEntryPoints.inl"
#undef GL_FN
#undef GL_EXT_FN

struct FakeGLEntry
{
    const char* name;
    void* function;
};
const FakeGLEntry kFakeGLEntries[] = {
    {"glGetString", reinterpret_cast<void*>(&FakeGetString)},
    {"glGetStringi", reinterpret_cast<void*>(&FakeGetStringi)},
    {"glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv)},
    {"glGetError", reinterpret_cast<void*>(&FakeGetError)},
    {"glGenTextures", reinterpret_cast<void*>(&FakeGenTextures)},
    {"glGenSamplers", reinterpret_cast<void*>(&FakeGenSamplers)},
    {"glGenVertexArrays", reinterpret_cast<void*>(&FakeGenVertexArrays)},
    {"glGenFramebuffers", reinterpret_cast<void*>(&FakeGenFramebuffers)},
    {"glGenRenderbuffers", reinterpret_cast<void*>(&FakeGenRenderbuffers)},
    {"glGetTexParameteriv", reinterpret_cast<void*>(&FakeGetTexParameteriv)},
    {"glGenBuffers", reinterpret_cast<void*>(&FakeGenBuffers)},
    {"glCreateShader", reinterpret_cast<void*>(&FakeCreateShader)},
    {"glCreateProgram", reinterpret_cast<void*>(&FakeCreateProgram)},
    {"glShaderSource", reinterpret_cast<void*>(&FakeShaderSource)},
    {"glGetShaderiv", reinterpret_cast<void*>(&FakeGetShaderiv)},
    {"glGetProgramiv", reinterpret_cast<void*>(&FakeGetProgramiv)},
    {"glGetShaderInfoLog", reinterpret_cast<void*>(&FakeGetShaderInfoLog)},
    {"glGetProgramInfoLog", reinterpret_cast<void*>(&FakeGetProgramInfoLog)},
    {"glGetInternalformativ", reinterpret_cast<void*>(&FakeGetInternalformativ)},
#define GL_FN(name, result, parameters, arguments) {#name, reinterpret_cast<void*>(&FakeGLStub_##name)},
#define GL_EXT_FN GL_FN
#include "engine/gfx/gles/GLEntryPoints.inl"
#undef GL_FN
#undef GL_EXT_FN
};
} // namespace

FakeGLDriver& GetFakeGL()
{
    return s_FakeGLDriver;
}

FakeGLDriver& ResetFakeGL()
{
    s_FakeGLDriver = FakeGLDriver{};
    s_FakeGLDriver.integers = {
        {GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0},
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32}, {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
        {GL_MAX_TEXTURE_SIZE, 4096}, {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 4096}, {GL_MAX_3D_TEXTURE_SIZE, 2048}, {GL_MAX_ARRAY_TEXTURE_LAYERS, 2048},
        {GL_MAX_RENDERBUFFER_SIZE, 4096}, {GL_MAX_DRAW_BUFFERS, 4}, {GL_MAX_SAMPLES, 4},
        {GL_MAX_VERTEX_ATTRIBS, 16}, {GL_MAX_UNIFORM_BLOCK_SIZE, 16384}, {GL_MAX_UNIFORM_BUFFER_BINDINGS, 24},
        {GL_MAX_VERTEX_UNIFORM_COMPONENTS, 1024}, {GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 4},
        {GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 8}, {GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 1}, {GL_MAX_IMAGE_UNITS, 4},
        {GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16},
    };
    GetGLCallLog() = GLCallLog{};
    return s_FakeGLDriver;
}

void* FakeGLLoader(const char* name)
{
    if (s_FakeGLDriver.absent.count(name) != 0)
        return nullptr;
    auto extra = s_FakeGLDriver.extraFunctions.find(name);
    if (extra != s_FakeGLDriver.extraFunctions.end())
        return extra->second;
    for (const FakeGLEntry& entry : kFakeGLEntries)
        if (std::strcmp(entry.name, name) == 0)
            return entry.function;
    return nullptr;
}

ScopedFakeGL::ScopedFakeGL() : driver(ResetFakeGL())
{
    SetGLFunctionLoader(&FakeGLLoader);
}

ScopedFakeGL::~ScopedFakeGL()
{
    SetGLFunctionLoader(nullptr);
}
