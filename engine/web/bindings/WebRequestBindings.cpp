#include "engine/web/bindings/WebRequestBindings.h"

#include <cstring>
#include <iterator>
#include <string>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/web/DownloadHandlerAssetBundle.h"
#include "engine/core/hash/Hash128.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/WebErrors.h"
#include "engine/web/bindings/DownloadHandlerAudioHelper.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace
{
constexpr const char* kWebRequestAssembly = "RederEngine.RederWebRequestModule.dll";

template<class T>
T& Self(System::Object* self)
{
    T* native = self != nullptr ? static_cast<T*>(GetCachedPtr(self)) : nullptr;
    if (native == nullptr)
        ThrowManagedException(NewArgumentNullException("_reder_self"));
    return *native;
}

// The native handler of a managed handler argument; null detaches.
template<class T>
T* HandlerArgument(System::Object* handler)
{
    return handler != nullptr ? static_cast<T*>(GetCachedPtr(handler)) : nullptr;
}

std::string ToUtf8(ManagedStringRef text)
{
    return text.Get() != nullptr ? std::string(text.ToCoreString().c_str()) : std::string();
}

System::String* ToManagedText(const std::string& text)
{
    return NewManagedStringWithLength(text.data(), int32_t(text.size()));
}

// ---- RederWebRequest
void* Create()
{
    return RederWebRequest::Create();
}

void Release(System::Object* self)
{
    Self<RederWebRequest>(self).Release();
}

System::Object* BeginRequest(System::Object* self)
{
    std::string message;
    RederWebRequestAsyncOperation* operation = BeginWebRequest(&Self<RederWebRequest>(self), message);
    if (operation == nullptr)
    {
        if (!message.empty())
            ThrowManagedException(NewManagedExceptionByName(GetCorlibImage(), "System", "InvalidOperationException", message.c_str()));
        return nullptr;
    }
    return WrapAsyncOperationAs(operation, kWebRequestAssembly, "RederEngine.Networking", "RederWebRequestAsyncOperation");
}

void Abort(System::Object* self) { Self<RederWebRequest>(self).Abort(); }
int32_t SetMethod(System::Object* self, int32_t method) { return Self<RederWebRequest>(self).SetMethod(method); }
int32_t SetCustomMethod(System::Object* self, ManagedStringRef method) { return Self<RederWebRequest>(self).SetCustomMethod(ToUtf8(method)); }
int32_t GetError(System::Object* self) { return int32_t(Self<RederWebRequest>(self).GetError()); }
System::String* GetUrl(System::Object* self) { return ToManagedText(Self<RederWebRequest>(self).GetUrl()); }
int32_t SetUrl(System::Object* self, ManagedStringRef url) { return Self<RederWebRequest>(self).SetUrl(ToUtf8(url)); }
int64_t GetResponseCode(System::Object* self) { return Self<RederWebRequest>(self).GetResponseCode(); }
bool IsExecuting(System::Object* self) { return Self<RederWebRequest>(self).GetState() == kWebRequestExecuting; }
bool IsModifiable(System::Object* self) { return Self<RederWebRequest>(self).GetState() == kWebRequestModifiable; }
bool IsDone(System::Object* self) { return Self<RederWebRequest>(self).IsDone(); }
bool IsNetworkError(System::Object* self) { return Self<RederWebRequest>(self).GetState() == kWebRequestNetworkError; }
bool IsHttpError(System::Object* self) { return Self<RederWebRequest>(self).GetState() == kWebRequestHttpError; }
float GetDownloadProgress(System::Object* self) { return Self<RederWebRequest>(self).GetDownloadProgress(); }
int32_t SetChunked(System::Object* self, bool chunked) { return Self<RederWebRequest>(self).SetChunkedTransfer(chunked); }

int32_t SetUploadHandler(System::Object* self, System::Object* handler)
{
    return Self<RederWebRequest>(self).SetUploadHandler(HandlerArgument<UploadHandler>(handler));
}

int32_t SetDownloadHandler(System::Object* self, System::Object* handler)
{
    return Self<RederWebRequest>(self).SetDownloadHandler(HandlerArgument<DownloadHandler>(handler));
}

System::String* WebErrorString(int32_t error)
{
    const char* text = GetWebErrorString(error);
    return text != nullptr ? NewManagedString(text) : nullptr;
}

System::String* HTTPStatusString(int64_t responseCode)
{
    return NewManagedString(GetHTTPStatusString(responseCode));
}

// ---- DownloadHandler
void ReleaseDownloadHandler(System::Object* self) { Self<DownloadHandler>(self).Release(); }
System::String* GetContentType(System::Object* self) { return ToManagedText(Self<DownloadHandler>(self).GetContentType()); }

System::ArrayBase* InternalGetByteArray(System::Object* handler)
{
    DownloadHandler* native = handler != nullptr ? static_cast<DownloadHandler*>(GetCachedPtr(handler)) : nullptr;
    if (native == nullptr)
        ThrowManagedException(NewManagedExceptionByName(GetCorlibImage(), "System", "NullReferenceException",
                                                        "DownloadHandler has already been destroyed"));
    uint64_t size = native->GetDataSize();
    const void* data = size != 0 ? native->GetData() : nullptr;
    if (size > uint64_t(INT32_MAX))
        ThrowManagedException(NewManagedExceptionByName(GetCorlibImage(), "System", "OutOfMemoryException",
                                                        "The downloaded data is too large for a byte array"));
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(data != nullptr ? int32_t(size) : 0);
    if (data != nullptr)
        std::memcpy(bytes->Data(), data, size_t(size));
    return bytes.Get();
}

void* CreateDownloadHandlerBuffer(System::Object* self)
{
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create();
    handler->SetManagedWrapper(self);
    return handler;
}

// ---- DownloadHandlerAssetBundle
void* CreateCachedAssetBundleHandler(System::Object* self, ManagedStringRef url, ManagedStringRef name, const icall::Hash128ABI* hash, uint32_t crc)
{
    Hash128 version;
    std::memcpy(version.bytes, hash->bytes, sizeof(version.bytes));
    DownloadHandlerAssetBundle* handler = new DownloadHandlerAssetBundle(url.ToCoreString(), name.ToCoreString(), version, crc);
    handler->SetManagedWrapper(self);
    return handler;
}

System::Object* GetDownloadedAssetBundle(System::Object* self)
{
    return GetOrCreateManagedObject(Self<DownloadHandlerAssetBundle>(self).GetAssetBundle());
}

// ---- WebRequestWWW
System::Object* CreateAudioClipUsingDH(System::Object* handler, ManagedStringRef url, bool threeD, bool stream, int32_t audioType)
{
    IAudio* audio = GetAudioModuleInterface();
    DownloadHandler* native = handler != nullptr ? static_cast<DownloadHandler*>(GetCachedPtr(handler)) : nullptr;
    if (audio == nullptr || native == nullptr)
        return nullptr;
    const std::string text = ToUtf8(url);
    // The clip keeps its own reference on the adapter; the creation reference goes here.
    DownloadHandlerAudioHelper* adapter = new DownloadHandlerAudioHelper(native, text);
    AudioClip* clip = audio->CreateAudioClipFromDownload(adapter, text.c_str(), threeD, stream, audioType);
    adapter->Release();
    return clip != nullptr ? GetOrCreateManagedObject(clip) : nullptr;
}

// ---- UploadHandler
void ReleaseUploadHandler(System::Object* self) { Self<UploadHandler>(self).Release(); }
void SetUploadContentType(System::Object* self, ManagedStringRef contentType) { Self<UploadHandler>(self).SetContentType(ToUtf8(contentType)); }

void* CreateUploadHandlerRaw(System::Object* self, System::ArrayBase* data)
{
    uint32_t length = data != nullptr ? ManagedArrayLength(data) : 0;
    UploadHandlerRaw* handler = UploadHandlerRaw::Create(length != 0 ? data->Data() : nullptr, length);
    handler->SetManagedWrapper(self);
    return handler;
}

// ---- CertificateHandler
void ReleaseCertificateHandler(System::Object* self) { Self<CertificateHandler>(self).Release(); }

std::string InvokeRedirectTo(const std::string& currentUrl, const std::string& location)
{
    static ManagedMethod* s_RedirectTo = FindManagedMethodOrLogError(kWebRequestAssembly, "RederEngineInternal", "WebRequestUtils", "RedirectTo");
    if (s_RedirectTo == nullptr)
        return std::string();
    ManagedMethodCall call(s_RedirectTo);
    call.AddString(currentUrl.c_str());
    call.AddString(location.c_str());
    call.SetLogExceptions(false);
    System::Object* exception = nullptr;
    System::Object* result = call.Invoke(&exception);
    if (exception != nullptr)
    {
        System::Exception* thrown = static_cast<System::Exception*>(exception);
        Ref<System::String> message = thrown->get_Message();
        ErrorString(("RederWebRequest redirect failed: " + (message.Get() != nullptr ? message->ToUtf8() : std::string())).c_str());
        return std::string();
    }
    return result != nullptr ? static_cast<System::String*>(result)->ToUtf8() : std::string();
}

void* CaptureScriptingRuntime()
{
    return IsRuntimeInitialized() ? GetManagedDomain() : nullptr;
}

std::string ManagedRedirectTarget(void* scriptingRuntime, const std::string& currentUrl, const std::string& location)
{
    // A request worker joins the runtime for the call and leaves it again; a thread that was
    // already attached (the main thread) stays so.
    const bool attach = scriptingRuntime != nullptr && !IsCurrentThreadAttached();
    if (attach)
        AttachThreadToRuntime(static_cast<ManagedDomain*>(scriptingRuntime));
    std::string target = InvokeRedirectTo(currentUrl, location);
    if (attach)
        DetachCurrentThreadFromManagedHeap();
    return target;
}
} // namespace

void InstallManagedRedirectResolver()
{
    SetWebRedirectResolver(&ManagedRedirectTarget, &CaptureScriptingRuntime);
}

void RegisterRederWebRequestInternalCalls()
{
    RegisterInternalCall<icall::RederWebRequest_Create>(&Create);
    RegisterInternalCall<icall::RederWebRequest_Release>(&Release);
    RegisterInternalCall<icall::RederWebRequest_BeginWebRequest>(&BeginRequest);
    RegisterInternalCall<icall::RederWebRequest_Abort>(&Abort);
    RegisterInternalCall<icall::RederWebRequest_SetMethod>(&SetMethod);
    RegisterInternalCall<icall::RederWebRequest_SetCustomMethod>(&SetCustomMethod);
    RegisterInternalCall<icall::RederWebRequest_GetError>(&GetError);
    RegisterInternalCall<icall::RederWebRequest_GetUrl>(&GetUrl);
    RegisterInternalCall<icall::RederWebRequest_SetUrl>(&SetUrl);
    RegisterInternalCall<icall::RederWebRequest_get_responseCode>(&GetResponseCode);
    RegisterInternalCall<icall::RederWebRequest_IsExecuting>(&IsExecuting);
    RegisterInternalCall<icall::RederWebRequest_get_isModifiable>(&IsModifiable);
    RegisterInternalCall<icall::RederWebRequest_get_isDone>(&IsDone);
    RegisterInternalCall<icall::RederWebRequest_get_isNetworkError>(&IsNetworkError);
    RegisterInternalCall<icall::RederWebRequest_get_isHttpError>(&IsHttpError);
    RegisterInternalCall<icall::RederWebRequest_GetDownloadProgress>(&GetDownloadProgress);
    RegisterInternalCall<icall::RederWebRequest_SetChunked>(&SetChunked);
    RegisterInternalCall<icall::RederWebRequest_SetUploadHandler>(&SetUploadHandler);
    RegisterInternalCall<icall::RederWebRequest_SetDownloadHandler>(&SetDownloadHandler);
    RegisterInternalCall<icall::RederWebRequest_GetWebErrorString>(&WebErrorString);
    RegisterInternalCall<icall::RederWebRequest_GetHTTPStatusString>(&HTTPStatusString);
}

void RegisterDownloadHandlerInternalCalls()
{
    RegisterInternalCall<icall::DownloadHandler_Release>(&ReleaseDownloadHandler);
    RegisterInternalCall<icall::DownloadHandler_GetContentType>(&GetContentType);
    RegisterInternalCall<icall::DownloadHandler_InternalGetByteArray>(&InternalGetByteArray);
    RegisterInternalCall<icall::DownloadHandlerBuffer_Create>(&CreateDownloadHandlerBuffer);
}

void RegisterUploadHandlerInternalCalls()
{
    RegisterInternalCall<icall::UploadHandler_Release>(&ReleaseUploadHandler);
    RegisterInternalCall<icall::UploadHandler_InternalSetContentType>(&SetUploadContentType);
    RegisterInternalCall<icall::UploadHandlerRaw_Create>(&CreateUploadHandlerRaw);
}

void RegisterCertificateHandlerInternalCalls()
{
    RegisterInternalCall<icall::CertificateHandler_Release>(&ReleaseCertificateHandler);
}

void RegisterDownloadHandlerAssetBundleInternalCalls()
{
    RegisterInternalCall<icall::DownloadHandlerAssetBundle_CreateCached_Injected>(&CreateCachedAssetBundleHandler);
    RegisterInternalCall<icall::DownloadHandlerAssetBundle_get_assetBundle>(&GetDownloadedAssetBundle);
}

void RegisterWebRequestWWWInternalCalls()
{
    RegisterInternalCall<icall::WebRequestWWW_InternalCreateAudioClipUsingDH>(&CreateAudioClipUsingDH);
}

const InternalCallClassEntry kWebRequestBindingClasses[] = {
    {"RederEngine.Networking.RederWebRequest", &RegisterRederWebRequestInternalCalls},
    {"RederEngine.Networking.DownloadHandler", &RegisterDownloadHandlerInternalCalls},
    {"RederEngine.Networking.UploadHandler", &RegisterUploadHandlerInternalCalls},
    {"RederEngine.Networking.CertificateHandler", &RegisterCertificateHandlerInternalCalls},
    {"RederEngine.Networking.DownloadHandlerAssetBundle", &RegisterDownloadHandlerAssetBundleInternalCalls},
    {"RederEngine.Networking.WebRequestWWW", &RegisterWebRequestWWWInternalCalls},
};
const size_t kWebRequestBindingClassCount = std::size(kWebRequestBindingClasses);
