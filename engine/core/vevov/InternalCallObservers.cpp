#include "engine/core/vevov/InternalCallObservers.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/startup/RuntimeInitialize.h"

// Used on the main thread during start-up, like the internal-call registration itself. Growable:
// the registration has no limit, so neither has the list of those who watch it.
static dynamic_array<InternalCallObserver> InternalCallObserverList;

void CleanupInternalCallObserverList(void*)
{
    InternalCallObserverList.clear_and_free();
}

static RuntimeInitializeAndCleanup s_InternalCallObserverListCleanup(nullptr, CleanupInternalCallObserverList, 1);

void AddInternalCallObserver(InternalCallObserver observer)
{
    InternalCallObserverList.push_back(observer);
}

void RemoveInternalCallObserver(InternalCallObserver observer)
{
    for (size_t i = 0; i < InternalCallObserverList.size(); ++i)
    {
        if (InternalCallObserverList[i] == observer)
        {
            InternalCallObserverList.erase(InternalCallObserverList.begin() + i);
            return;
        }
    }
}

void NotifyInternalCallRegistered(const char* name, const void* function)
{
    // By index: an observer may add another while it is told.
    for (size_t i = 0; i < InternalCallObserverList.size(); ++i)
        InternalCallObserverList[i](name, function);
}
