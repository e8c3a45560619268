#include "engine/core/appinfo/AdsIdHandler.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"

static RuntimeStatic<AdsIdHandler> s_AdsIdHandler(kMemManager);

AdsIdHandler* GetAdsIdHandler()
{
    return s_AdsIdHandler.Get();
}

bool FetchAdsIdFromHost(AdsIdHandler& handler)
{
    handler.SetAnswer(core::string(kMemString), false);
    return true;
}

AdsIdHandler::AdsIdHandler()
    : m_Identifier(kMemString), m_TrackingEnabled(false), m_ErrorText(kMemString), m_First(nullptr), m_Last(nullptr), m_ListenerCount(0)
{
}

AdsIdHandler::~AdsIdHandler()
{
    FreeListenerNodes();
}

void AdsIdHandler::SetAnswer(const core::string& identifier, bool trackingEnabled)
{
    m_Identifier = identifier;
    m_TrackingEnabled = trackingEnabled;
}

bool AdsIdHandler::Request(IAdsIdListener* listener)
{
    {
        Mutex::AutoLock lock(m_Lock);
        ListenerNode* node = static_cast<ListenerNode*>(REDER_MALLOC_ALIGNED(kMemDefault, sizeof(ListenerNode), 16));
        *node = {m_Last, nullptr, listener};
        if (m_Last != nullptr)
            m_Last->next = node;
        else
            m_First = node;
        m_Last = node;
        ++m_ListenerCount;
    }
    if (FetchAdsIdFromHost(*this))
        NotifyListeners();
    return true;
}

void AdsIdHandler::NotifyListeners()
{
    Mutex::AutoLock lock(m_Lock);
    for (ListenerNode* node = m_First; node != nullptr; node = node->next)
        node->listener->OnAdsIdReceived(m_Identifier, m_TrackingEnabled, m_ErrorText);
    FreeListenerNodes();
}

void AdsIdHandler::FreeListenerNodes()
{
    for (ListenerNode* node = m_First; node != nullptr;)
    {
        ListenerNode* next = node->next;
        REDER_FREE(kMemDefault, node);
        node = next;
    }
    m_First = m_Last = nullptr;
    m_ListenerCount = 0;
}
