// Searches for managed methods along a class's bases. Filters are the MethodLookupOptions of
// FindManagedMethodInClass (ManagedLookup.h): 1 instance only, 2 static only, 4 no parameters,
// 8 this class only.
#pragma once
#include <cstdint>

struct ManagedClass;
struct ManagedMethod;

// The first method of that name, any parameter count, in the class or (unless filter 8) its
// bases, nearest first.
ManagedMethod* FindMethodInClassHierarchy(ManagedClass* klass, const char* name, uint32_t filter);
// The class and then its bases one by one, each alone, stopping before the stop class.
ManagedMethod* FindMethodInClassesBelow(const char* name, ManagedClass* klass, ManagedClass* stopClass);
// Walking up from the class: the first that is the stop class or not a generic definition.
ManagedClass* FirstNonGenericClassBelow(ManagedClass* klass, ManagedClass* stopClass);
