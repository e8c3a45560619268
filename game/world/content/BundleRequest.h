// Content requests for bundles and files, and the bundle file's load.
#pragma once
#include "api/assetbundle/AssetBundle.h"
#include "game/world/content/ContentSources.h"
#include "game/framework/operations/ContentResult.h"

// A bundle that waits for its direct dependencies before it resolves.
class BundleRequest final : public ContentResult<RederEngine::AssetBundle>
{
    REDER_CLASS(BundleRequest, ContentResult<RederEngine::AssetBundle>);
    // Resolves at once when every dependency is in, else holds the bundle until they are.
    void SetResult(const Ref<RederEngine::AssetBundle>& bundle);
    void DependencyDone();
    Ref<System::String> get_Error();

    int32_t dependencyCount;
    int32_t dependenciesDone;
    Ref<RederEngine::AssetBundle> heldBundle;
    bool holding;
    Ref<OnDemandResourceRequest> odrRequest;
    Ref<System::String> error;
};

// A file's local path once it has arrived.
class FileRequest final : public ContentResult<System::String>
{
    REDER_CLASS(FileRequest, ContentResult<System::String>);
    Ref<System::String> get_Error();
    Ref<OnDemandResourceRequest> odrRequest;
    Ref<System::String> error;
};

// Opens a bundle file through the engine's asynchronous load (loading priority 1).
class BundleFileOperation final : public ContentOperation
{
    REDER_CLASS(BundleFileOperation, ContentOperation);
    void StartFromFile(const Ref<System::String>& path);
    // Done once the engine's load is, whether or not the file opened as a bundle.
    bool Update() override;
    float get_Progress() override { return request ? request->get_progress() : 0.0f; }
    Ref<RederEngine::AssetBundle> get_Bundle();
    Ref<System::String> ToString() override;

    Ref<RederEngine::AssetBundleCreateRequest> request;
    Ref<System::String> name;
};
