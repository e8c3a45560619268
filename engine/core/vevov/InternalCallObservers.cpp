#include "engine/core/vevov/InternalCallObservers.h"
#include "engine/core/callbacks/CallbackArray.h"

// Used on the main thread during start-up, like the internal-call registration itself.
static constinit CallbackArray<const char*, const void*> InternalCallObserverList;

void AddInternalCallObserver(InternalCallObserver observer)
{
    InternalCallObserverList.RegisterCallback(observer);
}

void RemoveInternalCallObserver(InternalCallObserver observer)
{
    InternalCallObserverList.UnregisterCallback(observer);
}

void NotifyInternalCallRegistered(const char* name, const void* function)
{
    InternalCallObserverList.InvokeCallbacks(name, function);
}
