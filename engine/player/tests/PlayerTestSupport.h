// A fresh object model with the player's classes, and the transfer round trips of its records.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"
#include "engine/serialize/TypeTree.h"

class PlayerObjectTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

dynamic_array<uint8_t> WriteObject(Object& object);
// False when the read failed.
bool ReadObject(Object& object, const dynamic_array<uint8_t>& bytes);
void BuildObjectTree(Object& object, TypeTree& tree);
bool ReadObjectThroughTree(Object& object, const TypeTree& stored, const dynamic_array<uint8_t>& bytes);
// The first node of that field name below the root.
TypeTreeIterator FindField(const TypeTree& tree, const char* name);
