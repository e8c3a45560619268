#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/gles/ApiGLES.h"

namespace
{
constexpr uint32_t kDeletedGLSLName = 0xFFFFFFFF;

constexpr GLenum kShaderStageTypes[kShaderStageCountGLES] = {
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER,
};

bool IsLiveGLSLName(uint32_t name)
{
    return name != 0 && name != kDeletedGLSLName;
}
} // namespace

uint32_t ApiGLESImpl::CompileShader(ShaderStageGLES stage, const char* source)
{
    const GLuint shader = gl.glCreateShader(kShaderStageTypes[stage]);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

bool ApiGLESImpl::CheckShader(uint32_t& shader)
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(size_t(length) + 1, '\0');
        gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
        PrintConsole("%s\n", log.data());
    }
    else
        ErrorString("GLSL compilation failed, no infolog provided");
    DeleteShader(shader);
    return false;
}

void ApiGLESImpl::DeleteShader(uint32_t& shader)
{
    if (IsLiveGLSLName(shader))
        gl.glDeleteShader(shader);
    shader = kDeletedGLSLName;
}

uint32_t ApiGLESImpl::CreateProgramObject()
{
    return gl.glCreateProgram();
}

uint32_t ApiGLESImpl::CreateProgram(uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry, uint32_t fragment)
{
    const GLuint program = CreateProgramObject();
    for (uint32_t shader : {vertex, hull, domain, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

uint32_t ApiGLESImpl::CreateComputeProgram(uint32_t shader)
{
    const GLuint program = CreateProgramObject();
    gl.glAttachShader(program, shader);
    LinkProgram(program);
    return program;
}

void ApiGLESImpl::LinkProgram(uint32_t program)
{
    gl.glLinkProgram(program);
}

int32_t ApiGLESImpl::GetProgramInteger(uint32_t program, GLenum name)
{
    GLint value = 0;
    gl.glGetProgramiv(program, name, &value);
    return value;
}

bool ApiGLESImpl::CheckProgram(uint32_t& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(size_t(length) + 1, '\0');
        gl.glGetProgramInfoLog(program, length, nullptr, log.data());
        ErrorString(FormatString("-------- GLSL link error: %s\n\n", log.data()).c_str());
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    // Unbound first when it is current, so the cache keeps no deleted name.
    DeleteProgram(program);
    return false;
}

void ApiGLESImpl::DetachShaders(uint32_t program, uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry, uint32_t fragment)
{
    for (uint32_t shader : {vertex, hull, domain, geometry, fragment})
        if (shader != 0)
            gl.glDetachShader(program, shader);
}
