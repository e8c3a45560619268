// Helpers for the transform tests: trees of test GameObjects, block invariant checks and change
// systems that unregister themselves.
#pragma once
#include <vector>
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"

// A new active GameObject under parent (its local values kept as they are).
GameObject& NewChildGameObject(const char* name, GameObject& parent);
// Checks every invariant of the block of the tree that holds transform.
void ExpectBlockIsConsistent(Transform& transform);
uint32_t CountFreeEntries(const TransformHierarchy& hierarchy);
// The owners of the reported entries, in report order.
std::vector<Transform*> OwnersOf(const dynamic_array<TransformAccess>& accesses);

class ScopedChangeSystem
{
public:
    ScopedChangeSystem(const char* name, uint32_t kinds) : id(GetTransformChangeDispatch().RegisterSystem(name, kinds)) {}
    ScopedChangeSystem(const char* name, const TypeRecord* type, uint32_t kinds)
        : id(GetTransformChangeDispatch().RegisterSystemForTypes(name, type, kinds))
    {
    }
    ~ScopedChangeSystem() { GetTransformChangeDispatch().UnregisterSystem(id); }
    ScopedChangeSystem(const ScopedChangeSystem&) = delete;
    ScopedChangeSystem& operator=(const ScopedChangeSystem&) = delete;

    void Interest(Transform& transform, bool interested = true);
    bool IsInterested(Transform& transform) const;
    std::vector<Transform*> Gather();

    int32_t id;
};

// A hierarchy-change system whose callback records the reported owners of each call. Callbacks
// carry no user data, so systems alive at the same time need different recorder numbers (0-3).
class ScopedHierarchySystem
{
public:
    ScopedHierarchySystem(const char* name, uint32_t kinds, int recorder = 0);
    ~ScopedHierarchySystem();
    ScopedHierarchySystem(const ScopedHierarchySystem&) = delete;
    ScopedHierarchySystem& operator=(const ScopedHierarchySystem&) = delete;

    void Interest(Transform& transform, bool interested = true);

    int32_t id;
    std::vector<std::vector<Transform*>> calls;
};

class TransformTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { RegisterComponentTestClasses(); }
};
