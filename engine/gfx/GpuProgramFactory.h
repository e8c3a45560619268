// GPU programs as the device sees them, and where they come from: the shaders subsystem installs
// the factory that makes the program class of a program type. Without one, every type is
// unrecognised.
#pragma once
#include <cstdint>

class GpuProgram
{
public:
    explicit GpuProgram(int32_t type) : m_Type(type) {}
    virtual ~GpuProgram() = default;
    int32_t GetType() const { return m_Type; }

private:
    int32_t m_Type;
};

// Programs are made with new; the device deletes them in DestroyGpuProgram.
typedef GpuProgram* (*GpuProgramFactory)(int32_t type, const char* source);
void SetGpuProgramFactory(GpuProgramFactory factory);
// The program of a type, or null after logging "GpuProgram creation error: shader program type is
// unrecognised".
GpuProgram* MakeGpuProgram(int32_t type, const char* source);
