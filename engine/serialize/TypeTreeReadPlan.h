// How the running class reads one stored type, worked out once per file: for every stored node,
// the fields the class asks for under it in the order it asks, each with the stored child it is
// and whether that child is copied, converted (through the converter found once) or absent. A
// field whose stored layout is the running one, node for node, is copied: read as the binary
// reader reads it, in one pass over its bytes; the whole object is when its root is. The first
// object of the type records the steps; the file's other objects of the type replay them without
// searching the tree by name, comparing types or looking up converters. A request that differs
// from the recorded step (another field, type or starting point) is searched for as usual and
// recorded in that step's place, so a plan never changes what a read finds.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

class FieldRenameRegistry;
class TypeTree;

struct TypeTreeReadStep
{
    // The request, compared by address: a text on the stack never takes a recorded step.
    const char* name = nullptr;
    const char* expectedType = nullptr;
    bool acceptAnyType = false;
    // The stored child the search started from; another starting point may find another child.
    uint32_t searchFrom = 0;
    // The matched stored child's node index; -1: the stored type has no such field.
    int32_t match = -1;
    StoredFieldMatch kind = kStoredFieldAbsent;
    StoredValueConverter converter = nullptr;
    // Whether the matched field's stored layout is the running one: -1 not known yet.
    int8_t copy = -1;
    // Bytes from where the search starts to the match when every field in between has a fixed
    // size; -1 when one varies and the way is walked.
    int64_t fixedDistance = -1;
};

class TypeTreeReadPlan
{
public:
    using Step = TypeTreeReadStep;

    TypeTreeReadPlan(const TypeTree& stored, MemLabelId label);
    TypeTreeReadPlan(const TypeTreeReadPlan&) = delete;
    TypeTreeReadPlan& operator=(const TypeTreeReadPlan&) = delete;

    const TypeTree& GetStoredTree() const { return *m_Tree; }
    // Forgets every step when the converters or the field renames changed since they were
    // recorded, or when a read brings other renames of its own.
    void Validate(const FieldRenameRegistry* renames);
    // The recorded step for the request'th request under the node, or null. Requests past the
    // recorded ones may repeat the last one (the elements of an array).
    Step* Find(uint32_t node, uint32_t request, const char* name, const char* expectedType, bool acceptAnyType, uint32_t searchFrom);
    // The recorded step (valid until the next one is recorded), or null when not kept.
    Step* Record(uint32_t node, uint32_t request, const Step& step);
    // Whether whole objects are copied: -1 not known yet.
    int8_t GetRootCopy() const { return m_RootCopy; }
    void SetRootCopy(bool copy) { m_RootCopy = copy ? 1 : 0; }

private:
    const TypeTree* m_Tree;
    MemLabelId m_Label;
    uint32_t m_Generation;
    const FieldRenameRegistry* m_Renames;
    int8_t m_RootCopy;
    dynamic_array<dynamic_array<Step>> m_Steps;
};

// The stored-value converters or the field renames changed: recorded plans are worked out again.
void InvalidateTypeTreeReadPlans();
