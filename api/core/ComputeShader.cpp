#include "api/core/ComputeShader.h"

#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
int32_t ComputeShader::FindKernel(Ref<System::String> name) { return InternalCall<icall::ComputeShader_FindKernel>()(this, {name.Get()}); }

REDER_CLASS_BEGIN(ComputeShader, "RederEngine", "ComputeShader")
    REDER_METHOD(FindKernel);
    REDER_INTERNAL_CALL_SITE(icall::ComputeShader_FindKernel);
REDER_CLASS_END()
} // namespace RederEngine
