// GPU programs as the device sees them, and where they come from: the shaders subsystem installs
// the factory that makes the program class of a program type. Without one, every type is
// unrecognised.
#pragma once
#include <cstddef>
#include <cstdint>

class GpuProgramParameters;

class GpuProgram
{
public:
    explicit GpuProgram(int32_t type) : m_Type(type)
    {
        for (int32_t& slot : vertexInputSlots)
            slot = -1;
    }
    virtual ~GpuProgram() = default;
    int32_t GetType() const { return m_Type; }
    virtual bool IsSupported() const { return failed == 0; }

    int32_t stage = -1;         // as the back end numbers it
    uint8_t failed = 0;         // set by a back end whose program did not build
    uint8_t flag = 0;
    int32_t backEndValue = 1;
    int32_t vertexInputMask = -1;
    int32_t vertexInputSlots[14];
    // What the program reads; its constants are prepared from this when the program is bound.
    const GpuProgramParameters* parameters = nullptr;

private:
    int32_t m_Type;
};

// Programs are made with new; the device deletes them in DestroyGpuProgram.
typedef GpuProgram* (*GpuProgramFactory)(int32_t type, const char* source);
void SetGpuProgramFactory(GpuProgramFactory factory);
GpuProgramFactory GetGpuProgramFactory();
// Binary program data (Metal's blobs) goes to this factory with its size when one is installed.
typedef GpuProgram* (*GpuProgramBlobFactory)(int32_t type, const uint8_t* data, size_t size);
void SetGpuProgramBlobFactory(GpuProgramBlobFactory factory);
GpuProgramBlobFactory GetGpuProgramBlobFactory();
// The program of a type, or null after logging "GpuProgram creation error: shader program type is
// unrecognised".
GpuProgram* MakeGpuProgram(int32_t type, const char* source);
