#include "api/web/CertificateHandler.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace RederEngine::Networking
{
void CertificateHandler::Release()
{
    InternalCall<icall::CertificateHandler_Release>()(this);
}

void CertificateHandler::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    Release();
    m_Ptr = nullptr;
}

REDER_CLASS_BEGIN(CertificateHandler, "RederEngine.Networking", "CertificateHandler")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_METHOD(ValidateCertificate);
    REDER_METHOD(ValidateCertificateNative);
    REDER_METHOD(Dispose);
    REDER_INTERNAL_CALL_SITE(icall::CertificateHandler_Release);
REDER_CLASS_END()
} // namespace RederEngine::Networking
