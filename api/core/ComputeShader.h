// RederEngine.ComputeShader: an engine object whose kernels scripts find by name.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class ComputeShader final : public Object
{
    REDER_CLASS(ComputeShader, Object);

public:
    // The kernel's index; the engine raises System.ArgumentException "Kernel '<name>' not found."
    // for a name no kernel has.
    int32_t FindKernel(Ref<System::String> name);
};
} // namespace RederEngine
