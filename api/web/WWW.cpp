#include "api/web/WWW.h"

#include <cctype>
#include <string>
#include <thread>
#include "api/core/Debug.h"
#include "api/web/DownloadHandlerAssetBundle.h"
#include "engine/web/bindings/WebRequestABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
namespace
{
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

bool StartsWithFileScheme(const std::string& url)
{
    static const char kScheme[] = "file:";
    if (url.size() < sizeof(kScheme) - 1)
        return false;
    for (size_t i = 0; i < sizeof(kScheme) - 1; ++i)
        if (char(std::tolower(static_cast<unsigned char>(url[i]))) != kScheme[i])
            return false;
    return true;
}
} // namespace

void WWW::Start(Ref<Networking::RederWebRequest> request)
{
    _uwr = request;
    _uwr->Send();
}

void WWW::ctor(Ref<System::String> url)
{
    Start(Networking::RederWebRequest::CreateGet(url));
}

void WWW::ctor(Ref<System::String> url, Ref<System::Array<uint8_t>> postData)
{
    Ref<Networking::RederWebRequest> request = New<Networking::RederWebRequest>(url, Str("POST"));
    request->set_chunkedTransfer(false);
    Ref<Networking::UploadHandlerRaw> upload = New<Networking::UploadHandlerRaw>(postData);
    upload->set_contentType(Str(kFormContentType));
    request->set_uploadHandler(upload);
    request->set_downloadHandler(New<Networking::DownloadHandlerBuffer>());
    Start(request);
}

void WWW::ctor(Ref<System::String> url, Ref<System::String> name, Hash128 version, uint32_t crc)
{
    CachedAssetBundle cached;
    cached.ctor(name, version);
    Start(Networking::RederWebRequestAssetBundle::GetAssetBundle(url, cached, crc));
}

Ref<WWW> WWW::LoadCached(Ref<System::String> url, Hash128 version, uint32_t crc)
{
    return New<WWW>(url, System::String::get_Empty(), version, crc);
}

Ref<WWW> WWW::LoadCached(Ref<System::String> url, Hash128 version)
{
    return LoadCached(url, version, 0u);
}

bool WWW::get_isDone()
{
    return _uwr->get_isDone();
}

bool WWW::get_stillWaiting()
{
    return _uwr.Get() != nullptr && !_uwr->get_isDone();
}

float WWW::get_progress()
{
    float progress = _uwr->get_downloadProgress();
    return progress > 0.0f ? progress : 0.0f;
}

Ref<System::String> WWW::get_url()
{
    return _uwr->get_url();
}

bool WWW::WaitForLocalFile()
{
    if (_uwr->get_isDone())
        return true;
    if (StartsWithFileScheme(get_url()->ToUtf8()))
    {
        // Local reads finish on a worker without the main thread.
        while (!_uwr->get_isDone())
            std::this_thread::yield();
        return true;
    }
    Debug::LogError(Str("You are trying to load data from a www stream which has not completed the download yet.\n"
                        "You need to yield the download or wait until isDone returns true."));
    return false;
}

Ref<System::Array<uint8_t>> WWW::get_bytes()
{
    if (!WaitForLocalFile() || _uwr->get_isNetworkError() || _uwr->get_downloadHandler().Get() == nullptr)
        return System::Array<uint8_t>::New(0);
    Ref<System::Array<uint8_t>> data = _uwr->get_downloadHandler()->get_data();
    return data.Get() != nullptr ? data : System::Array<uint8_t>::New(0);
}

Ref<System::String> WWW::get_text()
{
    if (!WaitForLocalFile() || _uwr->get_isNetworkError() || _uwr->get_downloadHandler().Get() == nullptr)
        return System::String::get_Empty();
    return _uwr->get_downloadHandler()->get_text();
}

Ref<System::String> WWW::get_error()
{
    if (!_uwr->get_isDone())
        return nullptr;
    if (_uwr->get_isNetworkError())
        return _uwr->get_error();
    int64_t code = _uwr->get_responseCode();
    if (code < 400)
        return nullptr;
    std::string text = std::to_string(code) + " " + Networking::RederWebRequest::GetHTTPStatusString(code)->ToUtf8();
    return System::String::FromUtf8(text.data(), int32_t(text.size()));
}

Ref<AssetBundle> WWW::get_assetBundle()
{
    if (_assetBundle.Get() != nullptr)
        return _assetBundle;
    if (!WaitForLocalFile() || _uwr->get_isNetworkError())
        return nullptr;
    if (Ref<Networking::DownloadHandlerAssetBundle> cached = As<Networking::DownloadHandlerAssetBundle>(_uwr->get_downloadHandler()))
    {
        _assetBundle = cached->get_assetBundle();
        return _assetBundle;
    }
    Ref<System::Array<uint8_t>> bytes = get_bytes();
    if (bytes->get_Length() == 0)
        return nullptr;
    _assetBundle = AssetBundle::LoadFromMemory(bytes);
    return _assetBundle;
}

Ref<RederEngine::Object> WWW::CreateAudioClip(bool threeD, bool stream, int32_t audioType)
{
    return Networking::WebRequestWWW::InternalCreateAudioClipUsingDH(_uwr->get_downloadHandler(), _uwr->get_url(), threeD, stream, audioType);
}

Ref<AudioClip> WWW::CreateAudioClip()
{
    return Cast<AudioClip>(CreateAudioClip(false, false, 0));
}

Ref<RederEngine::Object> Networking::WebRequestWWW::InternalCreateAudioClipUsingDH(Ref<DownloadHandler> handler, Ref<System::String> url, bool threeD,
                                                                                  bool stream, int32_t audioType)
{
    return static_cast<RederEngine::Object*>(
        InternalCall<icall::WebRequestWWW_InternalCreateAudioClipUsingDH>()(handler.Get(), {url.Get()}, threeD, stream, audioType));
}

void WWW::Dispose()
{
    if (_uwr.Get() == nullptr)
        return;
    _uwr->Dispose();
    _uwr = nullptr;
}

REDER_CLASS_BEGIN(WWW, "RederEngine", "WWW")
    REDER_FIELD_ACCESS(_uwr, kFieldPrivate);
    REDER_FIELD_ACCESS(_assetBundle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::Array<uint8_t>>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::String>, Hash128, uint32_t));
    REDER_STATIC_METHOD_SIGNATURE(LoadCached, Ref<WWW>(Ref<System::String>, Hash128, uint32_t));
    REDER_STATIC_METHOD_SIGNATURE(LoadCached, Ref<WWW>(Ref<System::String>, Hash128));
    REDER_METHOD(get_isDone);
    REDER_METHOD(get_stillWaiting);
    REDER_METHOD(get_progress);
    REDER_METHOD(get_url);
    REDER_METHOD(get_bytes);
    REDER_METHOD(get_text);
    REDER_METHOD(get_error);
    REDER_METHOD(get_assetBundle);
    REDER_METHOD_SIGNATURE(CreateAudioClip, Ref<RederEngine::Object>(bool, bool, int32_t));
    REDER_METHOD_SIGNATURE(CreateAudioClip, Ref<AudioClip>());
    REDER_METHOD(Dispose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Networking::WebRequestWWW, "RederEngine.Networking", "WebRequestWWW")
    REDER_METHOD(InternalCreateAudioClipUsingDH);
    REDER_INTERNAL_CALL_SITE(icall::WebRequestWWW_InternalCreateAudioClipUsingDH);
REDER_CLASS_END()
} // namespace RederEngine
