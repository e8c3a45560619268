// RederEngine.Networking.RederWebRequest: one HTTP or local-file request as scripts make it, with
// its handlers, and the operation a coroutine waits on. The managed request owns one reference on
// its native request (m_Ptr) until disposed; setters fail loudly once it has been sent. The native
// side reads m_Ptr as the first field, so the request and its handlers carry no interface
// sub-object (Dispose is a plain method).
#pragma once
#include <cstdint>
#include "api/core/AsyncOperation.h"
#include "api/web/CertificateHandler.h"
#include "api/web/DownloadHandler.h"
#include "api/web/UploadHandler.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::Networking
{
class RederWebRequestAsyncOperation;

class RederWebRequest final : public System::Object
{
    REDER_CLASS(RederWebRequest, System::Object);

public:
    // RederWebRequestMethod
    static constexpr int32_t Get = 0;
    static constexpr int32_t Post = 1;
    static constexpr int32_t Put = 2;
    static constexpr int32_t Head = 3;

    void ctor(Ref<System::String> url, Ref<System::String> method);
    void ctor(Ref<System::String> url, Ref<System::String> method, Ref<DownloadHandler> downloadHandler, Ref<UploadHandler> uploadHandler);
    // GET into a new DownloadHandlerBuffer.
    static Ref<RederWebRequest> CreateGet(Ref<System::String> url);

    Ref<System::String> get_url();
    // Normalised first: a bare host gets "http://", a path resolves against "http://localhost/".
    void set_url(Ref<System::String> value);
    // "GET", "POST", "PUT" and "HEAD" in any case, or any other name upper-cased as a custom method.
    void set_method(Ref<System::String> value);
    void set_chunkedTransfer(bool value);
    Ref<DownloadHandler> get_downloadHandler() { return m_DownloadHandler; }
    void set_downloadHandler(Ref<DownloadHandler> value);
    Ref<UploadHandler> get_uploadHandler() { return m_UploadHandler; }
    void set_uploadHandler(Ref<UploadHandler> value);
    Ref<CertificateHandler> get_certificateHandler() { return m_CertificateHandler; }
    // Null unless the request ended in a network or an HTTP error.
    Ref<System::String> get_error();
    int64_t get_responseCode();
    bool get_isDone();
    bool get_isNetworkError();
    bool get_isHttpError();
    bool get_isModifiable();
    // -1 before the request is sent.
    float get_downloadProgress();
    bool get_disposeDownloadHandlerOnDispose() { return m_DisposeDownloadHandlerOnDispose; }
    void set_disposeDownloadHandlerOnDispose(bool value) { m_DisposeDownloadHandlerOnDispose = value; }
    bool get_disposeUploadHandlerOnDispose() { return m_DisposeUploadHandlerOnDispose; }
    void set_disposeUploadHandlerOnDispose(bool value) { m_DisposeUploadHandlerOnDispose = value; }
    bool get_disposeCertificateHandlerOnDispose() { return m_DisposeCertificateHandlerOnDispose; }
    void set_disposeCertificateHandlerOnDispose(bool value) { m_DisposeCertificateHandlerOnDispose = value; }

    // Null for an aborted request; System.InvalidOperationException when sent before.
    Ref<RederWebRequestAsyncOperation> Send();
    void Abort();
    void Dispose();
    void Finalize() override;

    static Ref<System::String> GetWebErrorString(int32_t error);
    static Ref<System::String> GetHTTPStatusString(int64_t responseCode);

    void* m_Ptr;
    Ref<DownloadHandler> m_DownloadHandler;
    Ref<UploadHandler> m_UploadHandler;
    Ref<CertificateHandler> m_CertificateHandler;
    bool m_DisposeCertificateHandlerOnDispose;
    bool m_DisposeDownloadHandlerOnDispose;
    bool m_DisposeUploadHandlerOnDispose;

private:
    void ReleaseNative();
    // Raises when the request was sent or the native setter answered an error.
    void CheckModifiable();
    void CheckSetterResult(int32_t code);
};

class RederWebRequestAsyncOperation final : public AsyncOperation
{
    REDER_CLASS(RederWebRequestAsyncOperation, AsyncOperation);

    Ref<RederWebRequest> get_webRequest() { return m_webRequest; }

    Ref<RederWebRequest> m_webRequest;
};
} // namespace RederEngine::Networking
