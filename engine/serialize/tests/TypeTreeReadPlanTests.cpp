// Objects read through a stored type's plan read exactly as a search of the stored tree reads
// them: moved, renamed, converted, missing and branch-dependent fields, fields named from a
// reused buffer, and nested records stored in the running layout (copied) or another one.
#include <gtest/gtest.h>
#include <cstdio>
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/TypeTreeReadPlan.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
struct Point
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Point"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

// Stored under the same type name with one field fewer: not the stored layout.
struct FlatPoint
{
    float x = -1, y = -1;
    static const char* GetTypeString() { return "Point"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(y, "y");
        transfer.Transfer(x, "x");
    }
};

struct StoredItem
{
    int32_t mode = 0;
    float weight = 0;
    int32_t legacy = 0;
    Point near;
    Point far;
    core::string label{kMemTempAlloc};
    int32_t first = 0;
    int32_t second = 0;
    int32_t old = 0;
    int32_t slot0 = 0;
    static const char* GetTypeString() { return "Item"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(mode, "mode");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(legacy, "legacy");
        transfer.Transfer(near, "near");
        transfer.Transfer(far, "far");
        TransferString(transfer, label, "label");
        transfer.Align();
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.Transfer(old, "m_Old");
        transfer.Transfer(slot0, "slot0");
    }
};

// Reads the label first, the weight as a double, one of two fields by the stored mode, a
// renamed field, a field named in a buffer on the stack, and one the stored type lacks.
struct RunningItem
{
    core::string label{kMemTempAlloc};
    int32_t mode = -1;
    double weight = -1;
    Point near;
    FlatPoint far;
    int32_t picked = -1;
    int32_t renamed = -1;
    int32_t slots[2] = {-1, -1};
    int32_t missing = -7;
    static const char* GetTypeString() { return "Item"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferString(transfer, label, "label");
        transfer.Transfer(mode, "mode");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(near, "near");
        transfer.Transfer(far, "far");
        transfer.Transfer(picked, mode == 1 ? "first" : "second");
        transfer.Transfer(renamed, "m_New");
        char name[8];
        for (int i = 0; i < 2; ++i)
        {
            std::snprintf(name, sizeof(name), "slot%d", i);
            transfer.Transfer(slots[i], name);
        }
        transfer.Transfer(missing, "missing");
    }
};

StoredItem MakeStored(int32_t i)
{
    StoredItem stored;
    stored.mode = i % 2;
    stored.weight = 0.5f * float(i);
    stored.legacy = 1000 + i;
    stored.near = {float(i), float(i) + 0.25f, -float(i)};
    stored.far = {float(2 * i), float(3 * i), 9};
    stored.label = core::string(i % 3 == 0 ? "barrel" : "a longer crate label", kMemTempAlloc);
    stored.first = 10 + i;
    stored.second = 20 + i;
    stored.old = 30 + i;
    stored.slot0 = 40 + i;
    return stored;
}

void ExpectSameRead(const RunningItem& expected, const RunningItem& read, int32_t i)
{
    EXPECT_EQ(std::string(expected.label.c_str()), std::string(read.label.c_str())) << "object " << i;
    EXPECT_EQ(expected.mode, read.mode) << "object " << i;
    EXPECT_EQ(expected.weight, read.weight) << "object " << i;
    EXPECT_EQ(expected.near.x, read.near.x) << "object " << i;
    EXPECT_EQ(expected.near.y, read.near.y) << "object " << i;
    EXPECT_EQ(expected.near.z, read.near.z) << "object " << i;
    EXPECT_EQ(expected.far.x, read.far.x) << "object " << i;
    EXPECT_EQ(expected.far.y, read.far.y) << "object " << i;
    EXPECT_EQ(expected.picked, read.picked) << "object " << i;
    EXPECT_EQ(expected.renamed, read.renamed) << "object " << i;
    EXPECT_EQ(expected.slots[0], read.slots[0]) << "object " << i;
    EXPECT_EQ(expected.slots[1], read.slots[1]) << "object " << i;
    EXPECT_EQ(expected.missing, read.missing) << "object " << i;
}
} // namespace

TEST(TypeTreeReadPlan, ObjectsReadThroughAPlanAsThroughASearchInEitherByteOrder)
{
    FieldRenameRegistry renames(kMemTempAlloc);
    renames.Register("Item", "m_Old", "m_New");
    for (const bool swapped : {false, true})
    {
        StoredItem first = MakeStored(0);
        TypeTree tree;
        BuildTree(first, tree);
        TypeTreeReadPlan plan(tree, kMemTempAlloc);
        const uint32_t flags = swapped ? uint32_t(kTransferSwapEndian) : 0u;
        for (int32_t i = 0; i < 6; ++i)
        {
            StoredItem stored = MakeStored(i);
            dynamic_array<uint8_t> bytes = WriteBinary(stored);
            if (swapped)
                SwapObjectBytes(tree.Root(), bytes.data(), bytes.size());
            RunningItem searched;
            ReadThroughTree(searched, tree, bytes, flags, &renames);
            RunningItem planned;
            ReadThroughTree(planned, tree, bytes, flags, &renames, &plan);
            ExpectSameRead(searched, planned, i);
            // What the search finds, spelled out once per branch.
            EXPECT_EQ(planned.picked, i % 2 == 1 ? 10 + i : 20 + i);
            EXPECT_EQ(planned.renamed, 30 + i);
            EXPECT_EQ(planned.slots[0], 40 + i);
            EXPECT_EQ(planned.slots[1], -1);
            EXPECT_EQ(planned.near.y, float(i) + 0.25f);
            EXPECT_EQ(planned.far.y, float(3 * i));
            EXPECT_EQ(planned.weight, 0.5 * double(i));
        }
    }
}

TEST(TypeTreeReadPlan, ARenameRegisteredAfterThePlanWasMadeIsFound)
{
    StoredItem stored = MakeStored(3);
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(stored);
    TypeTreeReadPlan plan(tree, kMemTempAlloc);
    RunningItem before;
    ReadThroughTree(before, tree, bytes, 0, nullptr, &plan);
    EXPECT_EQ(before.renamed, -1);

    RegisterFieldRename("Item", "m_Old", "m_New");
    RunningItem after;
    ReadThroughTree(after, tree, bytes, 0, nullptr, &plan);
    EXPECT_EQ(after.renamed, 33);
}
