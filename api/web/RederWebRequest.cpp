#include "api/web/RederWebRequest.h"

#include <string>
#include "api/web/WebRequestUtils.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace RederEngine::Networking
{
void RederWebRequest::ctor(Ref<System::String> url, Ref<System::String> method)
{
    m_Ptr = InternalCall<icall::RederWebRequest_Create>()();
    m_DisposeCertificateHandlerOnDispose = true;
    m_DisposeDownloadHandlerOnDispose = true;
    m_DisposeUploadHandlerOnDispose = true;
    set_url(url);
    set_method(method);
}

void RederWebRequest::ctor(Ref<System::String> url, Ref<System::String> method, Ref<DownloadHandler> downloadHandler, Ref<UploadHandler> uploadHandler)
{
    ctor(url, method);
    set_downloadHandler(downloadHandler);
    set_uploadHandler(uploadHandler);
}

Ref<RederWebRequest> RederWebRequest::CreateGet(Ref<System::String> url)
{
    return New<RederWebRequest>(url, Str("GET"), New<DownloadHandlerBuffer>(), Ref<UploadHandler>());
}

void RederWebRequest::CheckModifiable()
{
    if (!get_isModifiable())
        ThrowNew<System::InvalidOperationException>(Str("RederWebRequest has already been sent; its settings can no longer be changed"));
}

void RederWebRequest::CheckSetterResult(int32_t code)
{
    if (code == 0)
        return;
    Ref<System::String> message = GetWebErrorString(code);
    ThrowNew<System::InvalidOperationException>(message.Get() != nullptr ? message : Str("Unknown Error"));
}

Ref<System::String> RederWebRequest::get_url()
{
    return InternalCall<icall::RederWebRequest_GetUrl>()(this);
}

void RederWebRequest::set_url(Ref<System::String> value)
{
    CheckModifiable();
    Ref<System::String> url = RederEngineInternal::WebRequestUtils::NormalizeUrl(value, Str(RederEngineInternal::kWebRequestLocalBase));
    CheckSetterResult(InternalCall<icall::RederWebRequest_SetUrl>()(this, {url.Get()}));
}

void RederWebRequest::set_method(Ref<System::String> value)
{
    CheckModifiable();
    if (System::String::IsNullOrEmpty(value))
        ThrowNew<System::ArgumentException>(Str("Cannot set a RederWebRequest's method to an empty or null string"), Str("value"));
    Ref<System::String> upper = value->ToUpperInvariant();
    static const char* const kMethods[] = {"GET", "POST", "PUT", "HEAD"};
    for (int32_t code = 0; code < 4; ++code)
    {
        if (System::String::Equals(upper, Str(kMethods[code])))
        {
            CheckSetterResult(InternalCall<icall::RederWebRequest_SetMethod>()(this, code));
            return;
        }
    }
    CheckSetterResult(InternalCall<icall::RederWebRequest_SetCustomMethod>()(this, {upper.Get()}));
}

void RederWebRequest::set_chunkedTransfer(bool value)
{
    CheckModifiable();
    CheckSetterResult(InternalCall<icall::RederWebRequest_SetChunked>()(this, value));
}

void RederWebRequest::set_downloadHandler(Ref<DownloadHandler> value)
{
    CheckModifiable();
    CheckSetterResult(InternalCall<icall::RederWebRequest_SetDownloadHandler>()(this, value.Get()));
    m_DownloadHandler = value;
}

void RederWebRequest::set_uploadHandler(Ref<UploadHandler> value)
{
    CheckModifiable();
    CheckSetterResult(InternalCall<icall::RederWebRequest_SetUploadHandler>()(this, value.Get()));
    m_UploadHandler = value;
}

Ref<System::String> RederWebRequest::get_error()
{
    if (!get_isNetworkError() && !get_isHttpError())
        return nullptr;
    if (get_isHttpError())
    {
        int64_t code = get_responseCode();
        std::string text = "HTTP/1.1 " + std::to_string(code) + " " + GetHTTPStatusString(code)->ToUtf8();
        return System::String::FromUtf8(text.data(), int32_t(text.size()));
    }
    return GetWebErrorString(InternalCall<icall::RederWebRequest_GetError>()(this));
}

int64_t RederWebRequest::get_responseCode() { return InternalCall<icall::RederWebRequest_get_responseCode>()(this); }
bool RederWebRequest::get_isDone() { return InternalCall<icall::RederWebRequest_get_isDone>()(this); }
bool RederWebRequest::get_isNetworkError() { return InternalCall<icall::RederWebRequest_get_isNetworkError>()(this); }
bool RederWebRequest::get_isHttpError() { return InternalCall<icall::RederWebRequest_get_isHttpError>()(this); }
bool RederWebRequest::get_isModifiable() { return InternalCall<icall::RederWebRequest_get_isModifiable>()(this); }

float RederWebRequest::get_downloadProgress()
{
    if (!InternalCall<icall::RederWebRequest_IsExecuting>()(this) && !get_isDone())
        return -1.0f;
    return InternalCall<icall::RederWebRequest_GetDownloadProgress>()(this);
}

Ref<RederWebRequestAsyncOperation> RederWebRequest::Send()
{
    Ref<RederWebRequestAsyncOperation> operation =
        static_cast<RederWebRequestAsyncOperation*>(InternalCall<icall::RederWebRequest_BeginWebRequest>()(this));
    if (operation.Get() != nullptr)
        operation->m_webRequest = this;
    return operation;
}

void RederWebRequest::Abort()
{
    InternalCall<icall::RederWebRequest_Abort>()(this);
}

void RederWebRequest::ReleaseNative()
{
    if (m_DisposeDownloadHandlerOnDispose && m_DownloadHandler.Get() != nullptr)
        m_DownloadHandler->Dispose();
    if (m_DisposeUploadHandlerOnDispose && m_UploadHandler.Get() != nullptr)
        m_UploadHandler->Dispose();
    if (m_DisposeCertificateHandlerOnDispose && m_CertificateHandler.Get() != nullptr)
        m_CertificateHandler->Dispose();
    if (m_Ptr == nullptr)
        return;
    Abort();
    InternalCall<icall::RederWebRequest_Release>()(this);
    m_Ptr = nullptr;
}

void RederWebRequest::Dispose()
{
    ReleaseNative();
    SuppressManagedFinalizer(this);
}

void RederWebRequest::Finalize()
{
    try
    {
        ReleaseNative();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a web request: ", thrown);
    }
}

Ref<System::String> RederWebRequest::GetWebErrorString(int32_t error)
{
    return InternalCall<icall::RederWebRequest_GetWebErrorString>()(error);
}

Ref<System::String> RederWebRequest::GetHTTPStatusString(int64_t responseCode)
{
    return InternalCall<icall::RederWebRequest_GetHTTPStatusString>()(responseCode);
}

REDER_CLASS_BEGIN(RederWebRequest, "RederEngine.Networking", "RederWebRequest")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_DownloadHandler, kFieldAssembly);
    REDER_FIELD_ACCESS(m_UploadHandler, kFieldAssembly);
    REDER_FIELD_ACCESS(m_CertificateHandler, kFieldAssembly);
    REDER_FIELD_ACCESS(m_DisposeCertificateHandlerOnDispose, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DisposeDownloadHandlerOnDispose, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DisposeUploadHandlerOnDispose, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::String>, Ref<DownloadHandler>, Ref<UploadHandler>));
    REDER_METHOD(CreateGet);
    REDER_METHOD(get_url);
    REDER_METHOD(set_url);
    REDER_METHOD(set_method);
    REDER_METHOD(set_chunkedTransfer);
    REDER_METHOD(get_downloadHandler);
    REDER_METHOD(set_downloadHandler);
    REDER_METHOD(get_uploadHandler);
    REDER_METHOD(set_uploadHandler);
    REDER_METHOD(get_certificateHandler);
    REDER_METHOD(get_error);
    REDER_METHOD(get_responseCode);
    REDER_METHOD(get_isDone);
    REDER_METHOD(get_isNetworkError);
    REDER_METHOD(get_isHttpError);
    REDER_METHOD(get_isModifiable);
    REDER_METHOD(get_downloadProgress);
    REDER_METHOD(get_disposeDownloadHandlerOnDispose);
    REDER_METHOD(set_disposeDownloadHandlerOnDispose);
    REDER_METHOD(get_disposeUploadHandlerOnDispose);
    REDER_METHOD(set_disposeUploadHandlerOnDispose);
    REDER_METHOD(get_disposeCertificateHandlerOnDispose);
    REDER_METHOD(set_disposeCertificateHandlerOnDispose);
    REDER_METHOD(Send);
    REDER_METHOD(Abort);
    REDER_METHOD(Dispose);
    REDER_METHOD(GetWebErrorString);
    REDER_METHOD(GetHTTPStatusString);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_Create);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_Release);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_BeginWebRequest);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_Abort);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_SetMethod);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_SetCustomMethod);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_GetError);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_GetUrl);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_SetUrl);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_get_responseCode);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_IsExecuting);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_get_isModifiable);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_get_isDone);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_get_isNetworkError);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_get_isHttpError);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_GetDownloadProgress);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_SetChunked);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_SetUploadHandler);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_SetDownloadHandler);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_GetWebErrorString);
    REDER_INTERNAL_CALL_SITE(icall::RederWebRequest_GetHTTPStatusString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederWebRequestAsyncOperation, "RederEngine.Networking", "RederWebRequestAsyncOperation")
    REDER_FIELD_ACCESS(m_webRequest, kFieldPrivate);
    REDER_METHOD(get_webRequest);
REDER_CLASS_END()
} // namespace RederEngine::Networking
