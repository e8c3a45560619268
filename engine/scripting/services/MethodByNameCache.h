// The cache of instance methods by name that SendMessage and animation events use: (class, name)
// to the method found in the class or its bases, a miss (null) included. Emptied before the
// scripting domain unloads, since classes and methods go with it.
#pragma once
#include <cstdint>

struct ManagedClass;
struct ManagedMethod;

ManagedMethod* FindMethodCached(ManagedClass* klass, const char* name);
void ClearMethodByNameCache();
// How many searches the cache made since start (misses of the cache itself).
uint64_t GetMethodByNameCacheSearchCount();
// The 32-bit hash of a method name that the cache keys on, exposed so that tests can build
// colliding names.
uint32_t HashMethodName(const char* name);
