// The text download behind NetDispatcher::StartDownload: yields the web request until it has
// finished, then calls back once with its text, or with null when it failed.
#pragma once
#include "api/web/WWW.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"

class TextFetch final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    REDER_CLASS(TextFetch, System::Object);

    static Ref<TextFetch> Start(const Ref<RederEngine::WWW>& request, const Ref<System::ActionOf<System::String>>& callback);
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    // NotSupportedException.
    void Reset() override;
    void Dispose() override {}

    int32_t state; // 0 not started, 1 waiting for the request, -1 finished
    Ref<System::Object> current;
    Ref<RederEngine::WWW> request;
    Ref<System::ActionOf<System::String>> callback;
};
