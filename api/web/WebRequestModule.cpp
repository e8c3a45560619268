#include "api/web/WebRequestModule.h"

#include "api/web/CertificateHandler.h"
#include "api/web/DownloadHandler.h"
#include "api/web/DownloadHandlerAssetBundle.h"
#include "api/web/RederWebRequest.h"
#include "api/web/UploadHandler.h"
#include "api/web/WWW.h"
#include "api/web/WebRequestUtils.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineWebRequestModule)
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::CertificateHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::DownloadHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::DownloadHandlerBuffer);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::RederWebRequest);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::RederWebRequestAsyncOperation);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::UploadHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::UploadHandlerRaw);
    REDER_ASSEMBLY_CLASS(RederEngineInternal::WebRequestUtils);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterRederEngineWebRequestWWWModule)
    REDER_ASSEMBLY_CLASS(RederEngine::WWW);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::WebRequestWWW);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterRederEngineWebRequestAssetBundleModule)
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::DownloadHandlerAssetBundle);
    REDER_ASSEMBLY_CLASS(RederEngine::Networking::RederWebRequestAssetBundle);
REDER_ASSEMBLY_END()
