// RederEngine.WWW: the older one-object download. The constructor sends the request; the object
// is yielded until the request is done, then read as bytes, text or an asset bundle.
#pragma once
#include <cstdint>
#include "api/assetbundle/AssetBundle.h"
#include "api/audio/AudioClip.h"
#include "api/core/Hash128.h"
#include "api/core/YieldInstructions.h"
#include "api/web/RederWebRequest.h"

namespace RederEngine
{
class WWW final : public ScriptedYieldInstruction
{
    REDER_CLASS(WWW, ScriptedYieldInstruction);

    // GET into a buffer.
    void ctor(Ref<System::String> url);
    // POST of the bytes as a form; an empty array is refused (ArgumentException).
    void ctor(Ref<System::String> url, Ref<System::Array<uint8_t>> postData);
    // A bundle download through the bundle cache under the name and version.
    void ctor(Ref<System::String> url, Ref<System::String> name, Hash128 version, uint32_t crc);
    static Ref<WWW> LoadCached(Ref<System::String> url, Hash128 version, uint32_t crc);
    static Ref<WWW> LoadCached(Ref<System::String> url, Hash128 version);

    bool get_isDone();
    bool get_stillWaiting() override;
    // 0 until data arrives.
    float get_progress();
    Ref<System::String> get_url();
    // Empty until the download is done (a network download still running logs an error).
    Ref<System::Array<uint8_t>> get_bytes();
    Ref<System::String> get_text();
    // Null while running and for answers below 400.
    Ref<System::String> get_error();
    // Loaded once from the bytes and kept.
    Ref<AssetBundle> get_assetBundle();
    // A clip the audio system streams from the download (null without an audio system).
    Ref<RederEngine::Object> CreateAudioClip(bool threeD, bool stream, int32_t audioType);
    // The 2D, non-streamed form; a result that is not a clip raises an invalid cast.
    Ref<AudioClip> CreateAudioClip();
    void Dispose();

    Ref<Networking::RederWebRequest> _uwr;
    Ref<AssetBundle> _assetBundle;

private:
    bool WaitForLocalFile();
    void Start(Ref<Networking::RederWebRequest> request);
};
namespace Networking
{
class WebRequestWWW final : public System::Object
{
    REDER_CLASS(WebRequestWWW, System::Object);

    static Ref<RederEngine::Object> InternalCreateAudioClipUsingDH(Ref<DownloadHandler> handler, Ref<System::String> url, bool threeD, bool stream,
                                                                   int32_t audioType);
};
} // namespace Networking
} // namespace RederEngine
