// A game script that fetches one URL when it starts and says on the console how it ended:
// "fetch CODE TEXT" for any response (an HTTP error too), "fetch error ERROR" when none came.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/web/RederWebRequest.h"

class WebFetch : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WebFetch, RederEngine::MonoBehaviour);

    Ref<System::String> url;

    void Start();
    void Update();

private:
    Ref<RederEngine::Networking::RederWebRequest> m_Request;
    bool m_Reported;
};
