#include "game/sample/WebFetch.h"

#include <cstdio>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"

void WebFetch::Start()
{
    m_Request = RederEngine::Networking::RederWebRequest::CreateGet(url);
    m_Request->Send();
}

void WebFetch::Update()
{
    if (m_Reported || m_Request.Get() == nullptr || !m_Request->get_isDone())
        return;
    m_Reported = true;
    if (m_Request->get_isNetworkError())
        std::printf("fetch error %s\n", m_Request->get_error()->ToUtf8().c_str());
    else
        std::printf("fetch %lld %s\n", static_cast<long long>(m_Request->get_responseCode()),
                    m_Request->get_downloadHandler()->get_text()->ToUtf8().c_str());
    std::fflush(stdout);
    m_Request->Dispose();
}

REDER_CLASS_BEGIN(WebFetch, "", "WebFetch")
    REDER_FIELD(url);
    REDER_FIELD_ACCESS(m_Request, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
