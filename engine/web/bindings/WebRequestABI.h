// Internal calls of the web request module (RederEngine.Networking): the request, its download,
// upload and certificate handlers. Each managed object's first field holds its native object;
// an instance call on a null object or a null address raises
// System.ArgumentNullException("_reder_self").
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
class ArrayBase;
class String;
} // namespace System

#define REDER_WEB_CALL(Class, Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine.Networking." #Class "::" #Name, Parameters, __VA_ARGS__)

namespace icall
{
// ---- RederEngine.Networking.RederWebRequest
// A new native request, or null while the web request module is not initialised.
REDER_WEB_CALL(RederWebRequest, Create, "()", void*());
REDER_WEB_CALL(RederWebRequest, Release, "()", void(System::Object* self));
// The managed RederWebRequestAsyncOperation; null for an aborted request. A request sent
// before raises System.InvalidOperationException.
REDER_WEB_CALL(RederWebRequest, BeginWebRequest, "()", System::Object*(System::Object* self));
REDER_WEB_CALL(RederWebRequest, Abort, "()", void(System::Object* self));
// The setters answer a web error code: 0, or 31 once the request has been sent.
REDER_WEB_CALL(RederWebRequest, SetMethod, "(RederEngine.Networking.RederWebRequest/RederWebRequestMethod)",
               int32_t(System::Object* self, int32_t method));
REDER_WEB_CALL(RederWebRequest, SetCustomMethod, "(System.String)", int32_t(System::Object* self, ManagedStringRef method));
REDER_WEB_CALL(RederWebRequest, GetError, "()", int32_t(System::Object* self));
REDER_WEB_CALL(RederWebRequest, GetUrl, "()", System::String*(System::Object* self));
REDER_WEB_CALL(RederWebRequest, SetUrl, "(System.String)", int32_t(System::Object* self, ManagedStringRef url));
REDER_WEB_CALL(RederWebRequest, get_responseCode, "()", int64_t(System::Object* self));
REDER_WEB_CALL(RederWebRequest, IsExecuting, "()", bool(System::Object* self));
REDER_WEB_CALL(RederWebRequest, get_isModifiable, "()", bool(System::Object* self));
REDER_WEB_CALL(RederWebRequest, get_isDone, "()", bool(System::Object* self));
REDER_WEB_CALL(RederWebRequest, get_isNetworkError, "()", bool(System::Object* self));
REDER_WEB_CALL(RederWebRequest, get_isHttpError, "()", bool(System::Object* self));
REDER_WEB_CALL(RederWebRequest, GetDownloadProgress, "()", float(System::Object* self));
REDER_WEB_CALL(RederWebRequest, SetChunked, "(System.Boolean)", int32_t(System::Object* self, bool chunked));
// A null handler detaches the current one.
REDER_WEB_CALL(RederWebRequest, SetUploadHandler, "(RederEngine.Networking.UploadHandler)",
               int32_t(System::Object* self, System::Object* handler));
REDER_WEB_CALL(RederWebRequest, SetDownloadHandler, "(RederEngine.Networking.DownloadHandler)",
               int32_t(System::Object* self, System::Object* handler));
// Null outside the codes 2 to 38.
REDER_WEB_CALL(RederWebRequest, GetWebErrorString, "(RederEngine.Networking.RederWebRequest/RederWebRequestError)",
               System::String*(int32_t error));
REDER_WEB_CALL(RederWebRequest, GetHTTPStatusString, "(System.Int64)", System::String*(int64_t responseCode));

// ---- RederEngine.Networking.DownloadHandler and DownloadHandlerBuffer
REDER_WEB_CALL(DownloadHandler, Release, "()", void(System::Object* self));
REDER_WEB_CALL(DownloadHandler, GetContentType, "()", System::String*(System::Object* self));
// A copy of the received bytes; System.NullReferenceException for a null or released handler.
REDER_WEB_CALL(DownloadHandler, InternalGetByteArray, "(RederEngine.Networking.DownloadHandler)",
               System::ArrayBase*(System::Object* handler));
REDER_WEB_CALL(DownloadHandlerBuffer, Create, "(RederEngine.Networking.DownloadHandlerBuffer)", void*(System::Object* self));

// ---- RederEngine.Networking.DownloadHandlerAssetBundle ("RederEngine.RederWebRequestAssetBundleModule.dll")
// A native handler that downloads into the bundle cache under (url, name, version).
REDER_WEB_CALL(DownloadHandlerAssetBundle, CreateCached_Injected,
               "(RederEngine.Networking.DownloadHandlerAssetBundle,System.String,System.String,RederEngine.Hash128&,System.UInt32)",
               void*(System::Object* self, ManagedStringRef url, ManagedStringRef name, const Hash128ABI* hash, uint32_t crc));
// The downloaded bundle, or null; System.ArgumentNullException("_reder_self") without a handler.
REDER_WEB_CALL(DownloadHandlerAssetBundle, get_assetBundle, "()", System::Object*(System::Object* self));

// ---- RederEngine.Networking.UploadHandler and UploadHandlerRaw
REDER_WEB_CALL(UploadHandler, Release, "()", void(System::Object* self));
REDER_WEB_CALL(UploadHandler, InternalSetContentType, "(System.String)", void(System::Object* self, ManagedStringRef contentType));
// Keeps a copy of the bytes (none for a null array).
REDER_WEB_CALL(UploadHandlerRaw, Create, "(RederEngine.Networking.UploadHandlerRaw,System.Byte[])",
               void*(System::Object* self, System::ArrayBase* data));

// ---- RederEngine.Networking.WebRequestWWW ("RederEngine.RederWebRequestWWWModule.dll")
// An audio clip streamed from the handler's download, or null without an audio system.
REDER_WEB_CALL(WebRequestWWW, InternalCreateAudioClipUsingDH, "(RederEngine.Networking.DownloadHandler,System.String,System.Boolean,System.Boolean,RederEngine.AudioType)",
               System::Object*(System::Object* handler, ManagedStringRef url, bool threeD, bool stream, int32_t audioType));

// ---- RederEngine.Networking.CertificateHandler
REDER_WEB_CALL(CertificateHandler, Release, "()", void(System::Object* self));
} // namespace icall

#undef REDER_WEB_CALL
