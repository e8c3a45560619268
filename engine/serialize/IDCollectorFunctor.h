// Collects an object and, transitively, every object reachable from it through strong references
// (meta flag 0x40). Weak references are reported to the functor but not followed.
#pragma once
#include <cstdint>
#include <set>
#include "engine/core/containers/DynamicArray.h"
#include "engine/serialize/PPtrRemapTransfer.h"

class Object;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& ids) : m_IDs(ids) {}

    // Answers the ID unchanged; a strongly referenced object not yet collected is added and its
    // own references are walked.
    int32_t MapInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    std::set<int32_t>& m_IDs;
    // Objects still to walk: long chains are walked in a loop, not by recursion.
    dynamic_array<Object*> m_Pending{kMemTempAlloc};
    bool m_Walking = false;
};

void CollectReferencedObjects(Object& object, std::set<int32_t>& ids);
