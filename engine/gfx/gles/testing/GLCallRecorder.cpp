#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include <algorithm>

namespace
{
GLEntryPoints s_RecordedGL;

#define GL_FN(name, result, parameters, arguments) \
    result GL_APIENTRY RecordedGL_##name parameters { GLCallRecord{#name} arguments; return s_RecordedGL.name arguments; }
#define GL_EXT_FN GL_FN
#include "engine/gfx/gles/GLEntryPoints.inl"
#undef GL_FN
#undef GL_EXT_FN

GLEntryPoints RecordingEntryPoints()
{
    GLEntryPoints table;
#define GL_FN(name, result, parameters, arguments) table.name = &RecordedGL_##name;
#define GL_EXT_FN GL_FN
#include "engine/gfx/gles/GLEntryPoints.inl"
#undef GL_FN
#undef GL_EXT_FN
    return table;
}
} // namespace

GLCallRecorder::GLCallRecorder(ApiGLESImpl& api) : m_Api(api), m_Real(api.gl)
{
    s_RecordedGL = api.gl;
    const GLEntryPoints recording = RecordingEntryPoints();
    void** slots = reinterpret_cast<void**>(&m_Api.gl);
    void* const* wrappers = reinterpret_cast<void* const*>(&recording);
    for (int i = 0; i < kGLEntryPointCount; ++i)
        if (slots[i] != nullptr)
            slots[i] = wrappers[i];
    GetGLCallLog().Clear();
}

GLCallRecorder::~GLCallRecorder()
{
    m_Api.gl = m_Real;
}

size_t GLCallLog::Count(const std::string& name) const
{
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const GLCall& call) { return call.name == name; }));
}

std::vector<GLCall> GLCallLog::Of(const std::string& name) const
{
    std::vector<GLCall> found;
    for (const GLCall& call : calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::vector<std::string> GLCallLog::Names() const
{
    std::vector<std::string> names;
    for (const GLCall& call : calls)
        names.push_back(call.name);
    return names;
}

GLCallLog& GetGLCallLog()
{
    static GLCallLog s_Log;
    return s_Log;
}
