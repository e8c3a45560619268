// ContentResult`1: a one-shot result that callers wait on. It is pending until Complete hands over
// the value; callbacks added before run then, in the order added, and callbacks added after run at
// once. While pending, its progress follows the inner operation it waits on.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "game/framework/operations/ContentOperation.h"

// System.InvalidOperationException naming the result's type.
[[noreturn]] void ThrowContentResultCompletedTwice(System::Object* result);

template<class T>
class ContentResult : public System::Object
{
    REDER_GENERIC_CLASS(ContentResult, System::Object);
    using Callback = System::ActionOf<T>;

    void ctor() { pending = true; }

    Ref<T> get_Value() { return value; }
    bool get_IsPending() const { return pending; }
    float get_Progress()
    {
        if (!pending)
            return 1.0f;
        return inner ? 0.9f * inner->get_Progress() : 0.0f;
    }

    // The first value stays: a second completion raises.
    void Complete(const Ref<T>& result)
    {
        if (!pending)
            ThrowContentResultCompletedTwice(this);
        value = result;
        inner = nullptr;
        pending = false;
        Ref<Callback> waiting = callbacks;
        callbacks = nullptr;
        if (waiting.Get() != nullptr)
            waiting->Invoke(value);
    }

    Ref<ContentResult> OnComplete(const Ref<Callback>& callback)
    {
        if (callback.Get() == nullptr)
            return this;
        if (pending)
            callbacks = System::CombineDelegates(callbacks, callback);
        else
            callback->Invoke(value);
        return this;
    }

    Ref<ContentResult> SetPriority(float priority)
    {
        if (pending && inner)
            inner->SetPriority(priority);
        return this;
    }

    Ref<T> value;
    bool pending;
    Ref<Callback> callbacks;
    Ref<ContentOperation> inner;
};

template<class T>
void ContentResult<T>::DescribeManagedClass(ManagedClassDescriber<ContentResult<T>>& d)
{
    d.template GenericArguments<T>().Name("", "ContentResult`1");
    REDER_FIELD_ACCESS(value, kFieldPrivate);
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD_ACCESS(callbacks, kFieldPrivate);
    REDER_FIELD_ACCESS(inner, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Value);
    REDER_METHOD(get_Progress);
    REDER_METHOD(Complete);
    REDER_METHOD(OnComplete);
    REDER_METHOD(SetPriority);
}

// Loads the named asset from the bundle at once when started.
template<class T>
class BundleAssetRequest : public ContentOperation
{
    REDER_GENERIC_CLASS(BundleAssetRequest, ContentOperation);

    void ctor(const Ref<BundleSource>& source, const Ref<System::String>& name)
    {
        bundleSource = source;
        assetName = name;
    }

    void Start() override
    {
        ContentOperation::Start();
        if (bundleSource.Get() != nullptr)
        {
            Ref<RederEngine::AssetBundle> bundle = bundleSource->Invoke();
            asset = As<T>(bundle->LoadAsset(assetName, RederEngine::TypeOfClass<T>()));
        }
        done = true;
    }
    bool Update() override { return done; }
    float get_Progress() override { return done ? 1.0f : 0.0f; }
    Ref<T> get_Asset() { return asset; }
    Ref<System::String> ToString() override { return System::String::Concat(Str("Bundle asset "), assetName); }

    Ref<BundleSource> bundleSource;
    Ref<System::String> assetName;
    bool done;
    Ref<T> asset;
};

template<class T>
void BundleAssetRequest<T>::DescribeManagedClass(ManagedClassDescriber<BundleAssetRequest<T>>& d)
{
    d.template GenericArguments<T>().Name("", "BundleAssetRequest`1");
    REDER_FIELD_ACCESS(bundleSource, kFieldPrivate);
    REDER_FIELD_ACCESS(assetName, kFieldPrivate);
    REDER_FIELD_ACCESS(done, kFieldPrivate);
    REDER_FIELD_ACCESS(asset, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<BundleSource>&, const Ref<System::String>&));
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_Progress);
    REDER_METHOD(get_Asset);
}

// Loads the named asset from a bundle through the engine's asynchronous load; done once the
// engine operation is. A missing bundle finishes it at once with no asset.
template<class T>
class AsyncAssetRequest : public ContentOperation
{
    REDER_GENERIC_CLASS(AsyncAssetRequest, ContentOperation);

    void ctor(const Ref<System::String>& name) { assetName = name; }

    using ContentOperation::Start;
    void Start(const Ref<RederEngine::AssetBundle>& bundle)
    {
        if (!bundle)
        {
            finished = true;
            return;
        }
        operation = bundle->LoadAssetAsync(assetName, RederEngine::TypeOfClass<T>());
        operation->set_priority(0);
    }
    bool Update() override
    {
        if (finished)
            return true;
        if (operation.Get() == nullptr)
            return false;
        return finished = operation->get_isDone();
    }
    float get_Progress() override { return operation ? operation->get_progress() : 0.0f; }
    // InvalidCastException when the loaded asset is not a T.
    Ref<T> get_Asset()
    {
        if (operation.Get() == nullptr)
            return nullptr;
        return Cast<T>(Cast<RederEngine::AssetBundleRequest>(operation)->get_asset());
    }
    Ref<System::String> ToString() override { return System::String::Concat(Str("Async asset "), assetName); }

    Ref<System::String> assetName;
    bool finished;
};

template<class T>
void AsyncAssetRequest<T>::DescribeManagedClass(ManagedClassDescriber<AsyncAssetRequest<T>>& d)
{
    d.template GenericArguments<T>().Name("", "AsyncAssetRequest`1");
    REDER_FIELD_ACCESS(assetName, kFieldPrivate);
    REDER_FIELD_ACCESS(finished, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::String>&));
    REDER_METHOD(Update);
    REDER_METHOD(get_Progress);
    REDER_METHOD(get_Asset);
}
