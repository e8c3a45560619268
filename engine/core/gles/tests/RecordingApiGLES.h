// Test double of the back end's GL table: records every call as a line of text.
#pragma once
#include <string>
#include <vector>
#include "engine/core/gles/ApiGLES.h"

class RecordingApiGLES : public ApiGLES
{
public:
    std::vector<std::string> calls;
    std::vector<const void*> data; // the value pointer of each uniform call

    void glUniform1fv(int32_t l, int32_t n, const float* v) override { Uniform("glUniform1fv", l, n, v); }
    void glUniform2fv(int32_t l, int32_t n, const float* v) override { Uniform("glUniform2fv", l, n, v); }
    void glUniform3fv(int32_t l, int32_t n, const float* v) override { Uniform("glUniform3fv", l, n, v); }
    void glUniform4fv(int32_t l, int32_t n, const float* v) override { Uniform("glUniform4fv", l, n, v); }
    void glUniform1iv(int32_t l, int32_t n, const int32_t* v) override { Uniform("glUniform1iv", l, n, v); }
    void glUniform2iv(int32_t l, int32_t n, const int32_t* v) override { Uniform("glUniform2iv", l, n, v); }
    void glUniform3iv(int32_t l, int32_t n, const int32_t* v) override { Uniform("glUniform3iv", l, n, v); }
    void glUniform4iv(int32_t l, int32_t n, const int32_t* v) override { Uniform("glUniform4iv", l, n, v); }
    void glUniform1uiv(int32_t l, int32_t n, const uint32_t* v) override { Uniform("glUniform1uiv", l, n, v); }
    void glUniform2uiv(int32_t l, int32_t n, const uint32_t* v) override { Uniform("glUniform2uiv", l, n, v); }
    void glUniform3uiv(int32_t l, int32_t n, const uint32_t* v) override { Uniform("glUniform3uiv", l, n, v); }
    void glUniform4uiv(int32_t l, int32_t n, const uint32_t* v) override { Uniform("glUniform4uiv", l, n, v); }
    void glUniformMatrix3fv(int32_t l, int32_t n, bool transpose, const float* v) override
    {
        Uniform(transpose ? "glUniformMatrix3fv(transposed)" : "glUniformMatrix3fv", l, n, v);
    }
    void glUniformMatrix4fv(int32_t l, int32_t n, bool transpose, const float* v) override
    {
        Uniform(transpose ? "glUniformMatrix4fv(transposed)" : "glUniformMatrix4fv", l, n, v);
    }
    void SetVertexAttrib(uint32_t index, uint32_t buffer, uint32_t format, uint32_t dimension, uint32_t stride, uint32_t offset) override
    {
        calls.push_back("bind " + std::to_string(index) + " buffer " + std::to_string(buffer) + " format " + std::to_string(format) + " dim " +
                        std::to_string(dimension) + " stride " + std::to_string(stride) + " offset " + std::to_string(offset));
    }
    void DisableVertexAttrib(uint32_t index) override { calls.push_back("disable " + std::to_string(index)); }

private:
    void Uniform(const char* name, int32_t location, int32_t count, const void* values)
    {
        calls.push_back(std::string(name) + " " + std::to_string(location) + " " + std::to_string(count));
        data.push_back(values);
    }
};
