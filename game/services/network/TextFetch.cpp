#include "game/services/network/TextFetch.h"

#include "engine/scripting/runtime/ManagedException.h"

Ref<TextFetch> TextFetch::Start(const Ref<RederEngine::WWW>& request, const Ref<System::ActionOf<System::String>>& callback)
{
    Ref<TextFetch> fetch = New<TextFetch>();
    fetch->request = request;
    fetch->callback = callback;
    return fetch;
}

bool TextFetch::MoveNext()
{
    if (state == 0)
    {
        current = request;
        state = 1;
        return true;
    }
    if (state == 1)
    {
        state = -1;
        current = nullptr;
        Ref<System::String> error = request->get_error();
        const bool failed = error.Get() != nullptr && error->get_Length() > 0;
        callback->Invoke(failed ? nullptr : request->get_text());
    }
    return false;
}

void TextFetch::Reset()
{
    ThrowNew<System::NotSupportedException>();
}

REDER_CLASS_BEGIN(TextFetch, "", "TextFetch")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(request, kFieldPrivate);
    REDER_FIELD_ACCESS(callback, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(Reset);
    REDER_METHOD(Dispose);
REDER_CLASS_END()
