#include "api/web/UploadHandler.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace RederEngine::Networking
{
void UploadHandler::Release()
{
    InternalCall<icall::UploadHandler_Release>()(this);
}

void UploadHandler::ReleaseNative()
{
    if (m_Ptr == nullptr)
        return;
    Release();
    m_Ptr = nullptr;
}

void UploadHandler::Dispose()
{
    ReleaseNative();
    SuppressManagedFinalizer(this);
}

void UploadHandler::Finalize()
{
    try
    {
        ReleaseNative();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release an upload handler: ", thrown);
    }
}

void UploadHandler::InternalSetContentType(Ref<System::String> value)
{
    InternalCall<icall::UploadHandler_InternalSetContentType>()(this, {value.Get()});
}

void UploadHandlerRaw::ctor(Ref<System::Array<uint8_t>> data)
{
    if (data.Get() != nullptr && data->get_Length() == 0)
        ThrowNew<System::ArgumentException>(Str("Cannot create a data handler without payload data"), Str("data"));
    m_Ptr = Create(this, data);
}

void* UploadHandlerRaw::Create(Ref<UploadHandlerRaw> handler, Ref<System::Array<uint8_t>> data)
{
    return InternalCall<icall::UploadHandlerRaw_Create>()(handler.Get(), data.Get());
}

REDER_CLASS_BEGIN(UploadHandler, "RederEngine.Networking", "UploadHandler")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_METHOD(Dispose);
    REDER_METHOD(set_contentType);
    REDER_METHOD(SetContentType);
    REDER_METHOD(InternalSetContentType);
    REDER_INTERNAL_CALL_SITE(icall::UploadHandler_Release);
    REDER_INTERNAL_CALL_SITE(icall::UploadHandler_InternalSetContentType);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UploadHandlerRaw, "RederEngine.Networking", "UploadHandlerRaw")
    REDER_CONSTRUCTOR(void(Ref<System::Array<uint8_t>>));
    REDER_METHOD(Create);
    REDER_INTERNAL_CALL_SITE(icall::UploadHandlerRaw_Create);
REDER_CLASS_END()
} // namespace RederEngine::Networking
