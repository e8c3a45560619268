// Reachability calculations: which managed objects can be reached from given roots and from the
// statics of every class. Every other attached thread stays stopped from Begin to End, so the
// calling thread must not allocate managed memory or take locks in between, and neither may the
// report function. Each object is visited at most once per calculation and reported in batches
// of at most 64, filtered by class (the filter class or one derived from it; null reports all).
#pragma once
#include <cstdint>

struct ManagedClass;
struct ManagedReachability;
namespace System { class Object; }

using ManagedReachabilityReport = void (*)(System::Object** objects, int32_t count, void* userData);
using ManagedReachabilityNotice = void (*)(void* userData);

inline constexpr int32_t kManagedReachabilityBatch = 64;

// Calls beforeStop, then stops the other attached threads. expectedObjectCount sizes the working
// lists (at least 1000 entries).
ManagedReachability* BeginManagedReachability(ManagedClass* filter, int32_t expectedObjectCount, ManagedReachabilityReport report, void* userData,
    ManagedReachabilityNotice afterRestart, ManagedReachabilityNotice beforeStop);
void ManagedReachabilityFromRoot(System::Object* root, ManagedReachability* calculation);
void ManagedReachabilityFromStatics(ManagedReachability* calculation);
// Reports what is left, restarts the other threads, calls afterRestart and frees the calculation.
void EndManagedReachability(ManagedReachability* calculation);
