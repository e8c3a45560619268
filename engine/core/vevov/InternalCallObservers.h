// Observers of internal-call registration: the scripting bridge reports every internal call it
// registers, and services that mirror the calls (the Vevov compiler service) listen.
#pragma once

typedef void (*InternalCallObserver)(const char* name, const void* function);

// The observer sees every internal call registered from then on.
void AddInternalCallObserver(InternalCallObserver observer);
void RemoveInternalCallObserver(InternalCallObserver observer);
// Called by the scripting bridge for each internal call it registers.
void NotifyInternalCallRegistered(const char* name, const void* function);
// The run-time clean-up (priority 1): empties the list and frees its storage.
void CleanupInternalCallObserverList(void* userData);
