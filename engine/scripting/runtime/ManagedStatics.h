// Static fields of managed classes. A class keeps them in one struct named Statics, registered
// with REDER_STATICS(); the storage is a root for the collector, made zero-filled on first use of
// the class, when the struct's `static void cctor(Statics&)` (if any) runs once.
//
//   struct Statics { int32_t liveCount; Ref<String> motto; static void cctor(Statics& s); };
//   ... StaticsOf<Hero>().liveCount++;
#pragma once
#include <vector>

struct ManagedClass;

// The class's static storage, initialised first if needed. A thread that reaches it again while
// its static constructor runs gets the storage as it is, as managed code does.
void* EnsureManagedStatics(ManagedClass* klass);
// Zero-fills every class's statics and forgets that they ran, so the next use initialises them
// again (tests start from a clean state).
void ResetManagedStatics();

// Every class whose statics have been made.
std::vector<ManagedClass*> GetClassesWithStatics();

template<class T>
typename T::Statics& StaticsOf()
{
    return *static_cast<typename T::Statics*>(EnsureManagedStatics(T::ClassOf()));
}
