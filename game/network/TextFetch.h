// The text download behind NetDispatcher::StartDownload: yields the web request until it has
// finished, then calls back once with its text, or with null when it failed.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"

// A finished web request, standing in until the web requests arrive.
class WWW final : public System::Object
{
    REDER_CLASS(WWW, System::Object);
    Ref<System::String> get_text() { return text; }
    Ref<System::String> get_error() { return error; }
    Ref<System::String> text;
    Ref<System::String> error;
};

class TextFetch final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    REDER_CLASS(TextFetch, System::Object);

    static Ref<TextFetch> Start(const Ref<WWW>& request, const Ref<System::ActionOf<System::String>>& callback);
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    // NotSupportedException.
    void Reset() override;
    void Dispose() override {}

    int32_t state; // 0 not started, 1 waiting for the request, -1 finished
    Ref<System::Object> current;
    Ref<WWW> request;
    Ref<System::ActionOf<System::String>> callback;
};
