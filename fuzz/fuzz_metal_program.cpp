// Metal GPU program blobs as shader assets carry them: the optional header, the entry-point name
// and the source, compiled on the stand-in, with and without an attachment remap. The first byte
// picks the stage; seeds come from reder-shader-pack's blob writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "engine/gfx/HostPresent.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/MetalApi.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/metal/MetalStandIn.h"
#include "tools/shaders/ShaderPackWriter.h"

// The harness has no host to present to; the device library refers to it all the same.
void HostNotifyPresent(const RederFrameStats*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        const std::string source = "struct In { float4 pos [[attribute(0)]]; };\n"
                                   "vertex float4 vert(In input [[stage_in]]) { return input.pos; }\n"
                                   "fragment half4 frag() { return half4(1); }\n"
                                   "[[patch(triangle, 3)]] vertex float4 tess(In input [[stage_in]]) { return input.pos; }\n"
                                   "kernel void patchKernel(uint id [[thread_position_in_grid]]) {}\n";
        for (const char* entry : {"vert", "frag", "tess"})
        {
            const std::string blob = std::string(1, entry[0] == 'f' ? '\1' : '\0') + MakeMetalProgramBlob(entry, source);
            WriteFuzzSeed(entry, blob.data(), blob.size());
        }
        std::exit(0);
    }
    MetalStandInSetProfile(MetalDeviceProfile());
    MetalStandInSetValidation(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    void* pool = objc_autoreleasePoolPush();
    GpuProgram* program = CreateGpuProgramMetal((data[0] & 1) != 0 ? 24 : 23, data + 1, size - 1);
    static_cast<GpuProgramMetal*>(program)->GetFunction(0x7654321076543210ull);
    delete program;
    objc_autoreleasePoolPop(pool);
    return 0;
}
