// ContentOperation: the base of the content loader's operations, which the loader starts once and
// polls until done. It holds the engine operation being waited on, if any; finishing raises
// Completed. This is the small base the typed requests need; the loader grows it.
#pragma once
#include "api/assetbundle/AssetBundle.h"
#include "api/core/AsyncOperation.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class ContentOperation : public System::Object
{
    REDER_CLASS(ContentOperation, System::Object);

    virtual void Start() {}
    // True once the operation has finished: the engine operation's done state.
    virtual bool Update() { return operation && operation->get_isDone(); }
    virtual float get_Progress() { return operation ? operation->get_progress() : 0.0f; }
    virtual float get_Weight() { return 1.0f; }
    virtual void SetPriority(float) {}
    virtual void Finish();

    Ref<System::Action> Completed;
    Ref<RederEngine::AsyncOperation> operation;
};

// Hands out the bundle that a request loads from.
class BundleSource final : public DelegateOf<BundleSource, Ref<RederEngine::AssetBundle>()>
{
    REDER_CLASS(BundleSource, System::MulticastDelegate);
};
