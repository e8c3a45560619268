// What the uniform upload and attribute binding need of the OpenGL ES back end: its table of
// GL entry points (looked up by name at device start) and its cache of the GL state it last
// set. The back end implements this over its real function table; tests record the calls.
#pragma once
#include <cstdint>

class ApiGLES
{
public:
    virtual ~ApiGLES() = default;

    virtual void glUniform1fv(int32_t location, int32_t count, const float* values) = 0;
    virtual void glUniform2fv(int32_t location, int32_t count, const float* values) = 0;
    virtual void glUniform3fv(int32_t location, int32_t count, const float* values) = 0;
    virtual void glUniform4fv(int32_t location, int32_t count, const float* values) = 0;
    virtual void glUniform1iv(int32_t location, int32_t count, const int32_t* values) = 0;
    virtual void glUniform2iv(int32_t location, int32_t count, const int32_t* values) = 0;
    virtual void glUniform3iv(int32_t location, int32_t count, const int32_t* values) = 0;
    virtual void glUniform4iv(int32_t location, int32_t count, const int32_t* values) = 0;
    virtual void glUniform1uiv(int32_t location, int32_t count, const uint32_t* values) = 0;
    virtual void glUniform2uiv(int32_t location, int32_t count, const uint32_t* values) = 0;
    virtual void glUniform3uiv(int32_t location, int32_t count, const uint32_t* values) = 0;
    virtual void glUniform4uiv(int32_t location, int32_t count, const uint32_t* values) = 0;
    virtual void glUniformMatrix3fv(int32_t location, int32_t count, bool transpose, const float* values) = 0;
    virtual void glUniformMatrix4fv(int32_t location, int32_t count, bool transpose, const float* values) = 0;

    // Enables the attribute array and points it at the buffer (stride 0: a constant attribute);
    // calls that would set state already in effect are dropped by the cache.
    virtual void SetVertexAttrib(uint32_t index, uint32_t bufferName, uint32_t format, uint32_t dimension, uint32_t stride, uint32_t offset) = 0;
    // Disables the attribute array when the cache has it enabled.
    virtual void DisableVertexAttrib(uint32_t index) = 0;
};
