// Answers requests for the device's advertising identifier and whether ad tracking is enabled,
// handing each answer to every listener that asked. A lazily created global: it exists between
// the run-time start-up and clean-up walks.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"

class IAdsIdListener
{
public:
    virtual void OnAdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& errorText) = 0;

protected:
    ~IAdsIdListener() = default;
};

class AdsIdHandler
{
public:
    AdsIdHandler();
    // Frees the waiting listeners' nodes without calling them.
    ~AdsIdHandler();
    AdsIdHandler(const AdsIdHandler&) = delete;
    AdsIdHandler& operator=(const AdsIdHandler&) = delete;

    // Registers the listener and, when the host answers at once, calls every waiting listener
    // in registration order (with the lock held, on this thread) and forgets them. Listeners
    // must not request from inside OnAdsIdReceived. Always true.
    bool Request(IAdsIdListener* listener);

    // The host's answer (FetchAdsIdFromHost); every answer overwrites the last.
    void SetAnswer(const core::string& identifier, bool trackingEnabled);
    const core::string& GetIdentifier() const { return m_Identifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }
    uint32_t GetListenerCount() const { return m_ListenerCount; }

private:
    struct ListenerNode
    {
        ListenerNode* previous;
        ListenerNode* next;
        IAdsIdListener* listener;
    };

    void NotifyListeners();
    void FreeListenerNodes();

    core::string m_Identifier;
    bool m_TrackingEnabled;
    core::string m_ErrorText; // nothing in the engine fills it
    ListenerNode* m_First;
    ListenerNode* m_Last;
    uint32_t m_ListenerCount;
    Mutex m_Lock;
};

// The host's advertising identity: stores its answer in the handler and answers whether it is
// complete at once. The Linux host has no advertising identifier and reports tracking disabled.
bool FetchAdsIdFromHost(AdsIdHandler& handler);

// Null before the run-time start-up walk and after the clean-up walk.
AdsIdHandler* GetAdsIdHandler();
