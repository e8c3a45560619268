#include "api/core/Resources.h"

#include "api/core/AsyncOperation.h"
#include "api/core/Object.h"
#include "engine/scripting/bindings/ResourcesABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Ref<Object> Resources::Load(Ref<System::String> path)
{
    return Load(path, static_cast<System::Type*>(ManagedClassTypeObject(RederEngine::Object::ClassOf())));
}

Ref<Object> Resources::Load(Ref<System::String> path, Ref<System::Type> systemTypeInstance)
{
    return static_cast<RederEngine::Object*>(InternalCall<icall::Resources_Load>()({path.Get()}, systemTypeInstance.Get()));
}

Ref<Object> Resources::GetBuiltinResource(Ref<System::Type> type, Ref<System::String> path)
{
    return static_cast<RederEngine::Object*>(InternalCall<icall::Resources_GetBuiltinResource>()(type.Get(), {path.Get()}));
}

Ref<AsyncOperation> Resources::UnloadUnusedAssets()
{
    return static_cast<AsyncOperation*>(InternalCall<icall::Resources_UnloadUnusedAssets>()());
}

REDER_CLASS_BEGIN(Resources, "RederEngine", "Resources")
    REDER_STATIC_METHOD_SIGNATURE(Load, Ref<RederEngine::Object>(Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(Load, Ref<RederEngine::Object>(Ref<System::String>, Ref<System::Type>));
    REDER_METHOD(GetBuiltinResource);
    REDER_INTERNAL_CALL_SITE(icall::Resources_Load);
    REDER_METHOD(UnloadUnusedAssets);
    REDER_INTERNAL_CALL_SITE(icall::Resources_GetBuiltinResource);
    REDER_INTERNAL_CALL_SITE(icall::Resources_UnloadUnusedAssets);
REDER_CLASS_END()
} // namespace RederEngine
