// The engine's side of bundle file and asset loads, and downloads the test finishes itself, for
// the content loader's tests and the tests of its callers.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/audio/AudioClip.h"
#include "game/world/content/ContentSources.h"

namespace GameTests
{
class ScriptedDownload final : public System::Object, public IContentDownload
{
    REDER_CLASS(ScriptedDownload, System::Object);
    bool get_isDone() override { return done; }
    Ref<System::String> get_error() override { return error; }
    float get_progress() override { return progress; }
    Ref<System::Array<uint8_t>> get_bytes() override { return bytes; }
    Ref<RederEngine::AssetBundle> get_assetBundle() override { return bundle; }
    Ref<RederEngine::AudioClip> GetAudioClip() override { return clip; }
    void Dispose() override { disposed = true; }
    void Succeed(const std::string& body);
    void Fail(const char* text);

    Ref<System::String> url;
    bool cached;
    RederEngine::Hash128 hash;
    bool done;
    Ref<System::String> error;
    float progress;
    Ref<System::Array<uint8_t>> bytes;
    Ref<RederEngine::AssetBundle> bundle;
    Ref<RederEngine::AudioClip> clip;
    bool disposed;
};

// Internal calls resolve once per process, so every test that loads bundles or assets goes
// through these doubles.
struct ContentDouble
{
    // Asset loads from a bundle without assets of its own follow these values.
    struct LooseLoads
    {
        bool isDone = false;
        float progress = 0.0f;
        int32_t priority = -1;
        std::string requestedName;
        Rooted<RederEngine::Object> asset;
    };
    static LooseLoads& Loose();
    // Enters the internal calls and forgets earlier bundles, loads and downloads.
    static void Install();
    // A live bundle whose asset load of the name answers the object (an empty name: no assets).
    static Ref<RederEngine::AssetBundle> MakeBundle(const char* name = "", const Ref<RederEngine::Object>& asset = nullptr);
    // A live manifest listing each name with its direct dependencies and (when given) its hash.
    static Ref<RederEngine::AssetBundleManifest> MakeManifest(const std::map<std::string, std::vector<std::string>>& dependencies,
                                                              const std::map<std::string, RederEngine::Hash128>& hashes = {});
    // The bundle that a file path opens as; a path without one does not open.
    static void ServeFile(const std::string& path, const Ref<RederEngine::AssetBundle>& bundle);
    // Every file load so far, in order.
    static std::vector<std::string> OpenedPaths();
    // Marks the file loads done (they answer their bundle, or none); one path, or all.
    static void FinishFileLoads();
    static void FinishFileLoad(const std::string& path);
    static void SetFileProgress(float progress);
    static Ref<ContentDownloadMaker> DownloadMaker();
    // Time.realtimeSinceStartup answers this.
    static void SetRealtime(float seconds);
    static int32_t DownloadCount();
    // A live audio clip whose length answers the seconds.
    static Ref<RederEngine::AudioClip> MakeClip(float seconds);
    static Ref<ScriptedDownload> Download(int32_t index);
};
} // namespace GameTests
