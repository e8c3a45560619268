// An object's serialized fields as a tree of values laid out by the class's type tree: the
// generic writer reads a freshly made object's bytes into it, sets fields by their transfer names
// and writes the bytes back, so any class that transfers its fields can be written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/serialize/TypeTree.h"
#include "tools/bundle/FieldValue.h"

class Object;

struct FieldNode
{
    uint32_t type = 0;               // the node's index in the tree
    std::vector<uint8_t> value;      // a plain value's bytes
    std::vector<FieldNode> children; // a structure's fields, or an array's elements
};

// Answers the instance ID that a reference value names, given the referenced class of the field
// ("GameObject", "Transform", "Material", a script class ...); false with a message.
using ReferenceResolver = std::function<bool(const FieldValue& value, const std::string& className, int32_t& instanceID, std::string& error)>;

class ObjectFields
{
public:
    ObjectFields() = default;
    ObjectFields(const ObjectFields&) = delete;
    ObjectFields& operator=(const ObjectFields&) = delete;

    // The object's fields as it writes them in memory (references as instance IDs).
    bool Read(Object& object, std::string& error);
    // Fills the object from the fields.
    bool Write(Object& object, std::string& error) const;

    bool Decode(const dynamic_array<uint8_t>& bytes, std::string& error);
    void Encode(dynamic_array<uint8_t>& bytes) const;

    // Sets the field at a dotted path ("m_Offset.x", "m_Materials.0"); false with a message that
    // names the path and, for a missing field, the fields there are.
    bool Assign(const std::string& path, const FieldValue& value, const ReferenceResolver& resolve, std::string& error);

    TypeTree& Tree() { return m_Tree; }
    const FieldNode& Root() const { return m_Root; }

private:
    TypeTree m_Tree{kMemTempAlloc};
    FieldNode m_Root;
};

// "name: type" of every field below the node, one a line, indented by depth (arrays as
// "name: type[]"), as --list-classes prints them.
void DescribeFields(TypeTreeIterator node, int depth, std::string& text);
