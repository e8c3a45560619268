// RederEngine.Networking.CertificateHandler: a script's say on a server certificate. The base
// refuses every certificate; no native handler is made for it.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine::Networking
{
class CertificateHandler : public System::Object
{
    REDER_CLASS(CertificateHandler, System::Object);

    virtual bool ValidateCertificate(Ref<System::Array<uint8_t>>) { return false; }
    bool ValidateCertificateNative(Ref<System::Array<uint8_t>> certificateData) { return ValidateCertificate(certificateData); }
    void Dispose();
    void Release();

    void* m_Ptr;
};
} // namespace RederEngine::Networking
