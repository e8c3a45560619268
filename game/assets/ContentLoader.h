// The bundle loader, standing in until the game's asset loading arrives: bundles the tests mark
// ready, and loads that the test completes through the kept handlers.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

// What the game answers for the loader: requests to carry out and queries about content.
class IContentHandler
{
    REDER_INTERFACE(IContentHandler);
    virtual void HandleRequest(Ref<System::Object> request) = 0;
    virtual bool AnswerQuery(Ref<System::Object> query) = 0;
};

class ContentLoader final : public System::Object
{
    REDER_CLASS(ContentLoader, System::Object);
    struct Statics
    {
        Ref<ContentLoader> instance;
    };
    static Ref<ContentLoader> get_Instance();
    Ref<ContentLoader> SetNoticeHandler(Ref<System::Object> handler);
    bool IsBundleReady(Ref<System::String> bundleName) { return readyBundles && readyBundles->Contains(bundleName); }
    template<class T>
    void LoadAsset(Ref<System::String> bundleName, Ref<System::String> assetName, Ref<System::ActionOf<T>> loaded, Ref<System::ActionOf<float>> progress)
    {
        NoteLoad(bundleName, assetName);
        pendingLoaded = System::ActionOf<RederEngine::Object>::FromLambda([loaded](Ref<RederEngine::Object> asset) { loaded->Invoke(Cast<T>(asset)); });
        pendingProgress = progress;
    }

    Ref<System::Object> noticeHandler;
    Ref<IContentHandler> currentHandler;
    Ref<System::Collections::Generic::List<System::String>> readyBundles;
    Ref<System::ActionOf<RederEngine::Object>> pendingLoaded;
    Ref<System::ActionOf<float>> pendingProgress;

private:
    static void NoteLoad(const Ref<System::String>& bundleName, const Ref<System::String>& assetName);
};
