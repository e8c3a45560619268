#include "api/core/Shader.h"

#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
Ref<Shader> Shader::Find(Ref<System::String> name) { return static_cast<Shader*>(InternalCall<icall::Shader_Find>()(ManagedStringRef{name.Get()})); }
int32_t Shader::PropertyToID(Ref<System::String> name) { return InternalCall<icall::Shader_PropertyToID>()(ManagedStringRef{name.Get()}); }

REDER_CLASS_BEGIN(Shader, "RederEngine", "Shader")
    REDER_METHOD(Find);
    REDER_METHOD(PropertyToID);
    REDER_INTERNAL_CALL_SITE(icall::Shader_Find);
    REDER_INTERNAL_CALL_SITE(icall::Shader_PropertyToID);
REDER_CLASS_END()
} // namespace RederEngine
