#include "engine/core/vevov/InternalCallObservers.h"
#include "engine/core/callbacks/CallbackArray.h"

// Used on the main thread during start-up, like the internal-call registration itself.
static constinit CallbackArray<const char*, const void*> s_Observers;

void AddInternalCallObserver(InternalCallObserver observer)
{
    s_Observers.RegisterCallback(observer);
}

void RemoveInternalCallObserver(InternalCallObserver observer)
{
    s_Observers.UnregisterCallback(observer);
}

void NotifyInternalCallRegistered(const char* name, const void* function)
{
    s_Observers.InvokeCallbacks(name, function);
}
