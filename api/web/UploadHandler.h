// RederEngine.Networking.UploadHandler and UploadHandlerRaw: a web request's body. The managed
// object owns one reference on its native handler (m_Ptr) until disposed.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::Networking
{
class UploadHandler : public System::Object
{
    REDER_CLASS(UploadHandler, System::Object);

    void Dispose();
    void Finalize() override;
    void set_contentType(Ref<System::String> value) { SetContentType(value); }
    virtual void SetContentType(Ref<System::String> value) { InternalSetContentType(value); }
    void InternalSetContentType(Ref<System::String> value);
    void Release();

    void* m_Ptr;

private:
    // Releases the native handler once; the finaliser does this without suppressing itself.
    void ReleaseNative();
};

class UploadHandlerRaw final : public UploadHandler
{
    REDER_CLASS(UploadHandlerRaw, UploadHandler);

    // A copy of the bytes is sent; an empty array is refused (ArgumentException), null means no body.
    void ctor(Ref<System::Array<uint8_t>> data);
    static void* Create(Ref<UploadHandlerRaw> handler, Ref<System::Array<uint8_t>> data);
};
} // namespace RederEngine::Networking
