#include "tools/bundle/ObjectFields.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include "engine/objects/Object.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
// Objects are edited in their in-memory form: references as instance IDs, ownership links kept.
const uint32_t kEditFlags = 0;

bool IsPlain(TypeTreeIterator node)
{
    return !node.IsArray() && node.FirstChild().IsEnd();
}

bool IsReference(TypeTreeIterator node)
{
    return std::strncmp(node.TypeName(), "PPtr<", 5) == 0;
}

// "PPtr<$Hero>" -> "Hero".
std::string ReferencedClass(TypeTreeIterator node)
{
    std::string name = node.TypeName() + 5;
    if (!name.empty() && name.back() == '>')
        name.pop_back();
    if (!name.empty() && name.front() == '$')
        name.erase(0, 1);
    return name;
}

size_t Align4(size_t position)
{
    return (position + 3) & ~size_t(3);
}

bool DecodeNode(TypeTreeIterator node, const dynamic_array<uint8_t>& bytes, size_t& position, FieldNode& out, std::string& error)
{
    out.type = node.GetIndex();
    const TypeTreeNode& stored = node.GetNode();
    if (node.IsArray())
    {
        int32_t count = 0;
        if (position + 4 > bytes.size())
        {
            error = "the object's bytes end inside an array";
            return false;
        }
        std::memcpy(&count, bytes.data() + position, 4);
        position += 4;
        if (count < 0 || size_t(count) > bytes.size() - position + 1)
        {
            error = "the object's bytes hold a bad array size";
            return false;
        }
        TypeTreeIterator element = node.FirstChild().NextSibling();
        out.children.resize(size_t(count));
        for (FieldNode& child : out.children)
            if (!DecodeNode(element, bytes, position, child, error))
                return false;
    }
    else if (node.FirstChild().IsEnd())
    {
        const size_t size = size_t(std::max(stored.byteSize, 0));
        if (position + size > bytes.size())
        {
            error = "the object's bytes end inside a field";
            return false;
        }
        out.value.assign(bytes.begin() + position, bytes.begin() + position + size);
        position += size;
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        {
            out.children.emplace_back();
            if (!DecodeNode(child, bytes, position, out.children.back(), error))
                return false;
        }
    }
    if (stored.metaFlags & kMetaAlign)
        position = Align4(position);
    return true;
}

void EncodeNode(const TypeTree& tree, const FieldNode& node, dynamic_array<uint8_t>& bytes)
{
    TypeTreeIterator type(&tree, node.type);
    if (type.IsArray())
    {
        const int32_t count = int32_t(node.children.size());
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&count);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    bytes.insert(bytes.end(), node.value.data(), node.value.data() + node.value.size());
    for (const FieldNode& child : node.children)
        EncodeNode(tree, child, bytes);
    if (type.GetNode().metaFlags & kMetaAlign)
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
}

// A new array element: zeros, empty arrays.
FieldNode DefaultNode(TypeTreeIterator node)
{
    FieldNode out;
    out.type = node.GetIndex();
    if (node.IsArray())
        return out;
    if (node.FirstChild().IsEnd())
    {
        out.value.assign(size_t(std::max(node.GetNode().byteSize, 0)), 0);
        return out;
    }
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        out.children.push_back(DefaultNode(child));
    return out;
}

std::string FieldList(TypeTreeIterator node)
{
    std::string list;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        list += (list.empty() ? "" : ", ") + std::string(child.Name());
    return list.empty() ? "none" : list;
}

// The array that a "vector"/"string" style wrapper holds, or the node itself.
TypeTreeIterator ArrayOf(TypeTreeIterator node, FieldNode*& field)
{
    if (!node.IsArray() && !node.FirstChild().IsEnd() && node.FirstChild().IsArray() && node.FirstChild().NextSibling().IsEnd())
    {
        field = &field->children[0];
        return node.FirstChild();
    }
    return node;
}

bool SetPlain(TypeTreeIterator node, FieldNode& field, const FieldValue& value, std::string& error)
{
    const std::string type = node.TypeName();
    const size_t size = field.value.size();
    if (value.kind != FieldValue::kNumber && value.kind != FieldValue::kBool)
    {
        error = "expects a number (" + type + "), got " + value.KindName();
        return false;
    }
    if (type == "float" || type == "double")
    {
        const double number = value.kind == FieldValue::kBool ? (value.boolean ? 1.0 : 0.0) : std::strtod(value.text.c_str(), nullptr);
        if (size == 4)
        {
            const float f = float(number);
            if (!std::isfinite(f))
            {
                error = "'" + value.text + "' does not fit a float";
                return false;
            }
            std::memcpy(field.value.data(), &f, 4);
        }
        else
            std::memcpy(field.value.data(), &number, size);
        return true;
    }
    int64_t integer = value.boolean ? 1 : 0;
    uint64_t unsignedInteger = uint64_t(integer);
    const bool isSigned = type == "int" || type == "char" || type == "long long" || type == "short" || type[0] == 'S';
    if (value.kind == FieldValue::kNumber)
    {
        errno = 0;
        char* end = nullptr;
        if (isSigned)
            integer = std::strtoll(value.text.c_str(), &end, 0), unsignedInteger = uint64_t(integer);
        else if (value.text[0] != '-')
            unsignedInteger = std::strtoull(value.text.c_str(), &end, 0), integer = int64_t(unsignedInteger);
        if (end == nullptr || *end != '\0' || errno != 0)
        {
            error = "expects " + std::string(type == "bool" ? "true or false" : isSigned ? "a whole number" : "a whole number from 0") +
                    " (" + type + "), got " + value.text;
            return false;
        }
    }
    bool fits = true;
    if (type == "bool")
        fits = unsignedInteger <= 1;
    else if (size < 8 && isSigned)
        fits = integer >= -(int64_t(1) << (size * 8 - 1)) && integer < (int64_t(1) << (size * 8 - 1));
    else if (size < 8)
        fits = unsignedInteger < (uint64_t(1) << (size * 8));
    if (!fits)
    {
        error = "'" + value.text + "' does not fit " + type;
        return false;
    }
    std::memcpy(field.value.data(), &unsignedInteger, size); // little-endian: the low bytes
    return true;
}

bool SetNode(TypeTreeIterator node, FieldNode& field, const FieldValue& value, const ReferenceResolver& resolve, std::string& error)
{
    if (IsReference(node))
    {
        int32_t id = 0;
        if (value.kind == FieldValue::kReference)
        {
            if (!resolve(value, ReferencedClass(node), id, error))
                return false;
        }
        else if (value.kind != FieldValue::kNull)
        {
            error = "expects a reference (" + std::string(node.TypeName()) + "), got " + value.KindName();
            return false;
        }
        // In memory: the instance ID in the file ID's place, path ID 0.
        std::memcpy(field.children[0].value.data(), &id, 4);
        std::memset(field.children[1].value.data(), 0, field.children[1].value.size());
        return true;
    }
    if (IsPlain(node))
        return SetPlain(node, field, value, error);
    if (std::strcmp(node.TypeName(), "string") == 0)
    {
        if (value.kind != FieldValue::kString)
        {
            error = "expects a string, got " + std::string(value.KindName());
            return false;
        }
        FieldNode* chars = &field;
        TypeTreeIterator array = ArrayOf(node, chars);
        TypeTreeIterator element = array.FirstChild().NextSibling();
        chars->children.clear();
        for (char c : value.text)
        {
            chars->children.push_back(DefaultNode(element));
            chars->children.back().value[0] = uint8_t(c);
        }
        return true;
    }
    FieldNode* arrayField = &field;
    if (value.kind == FieldValue::kArray && ArrayOf(node, arrayField).IsArray())
    {
        FieldNode* elements = &field;
        TypeTreeIterator array = ArrayOf(node, elements);
        TypeTreeIterator element = array.FirstChild().NextSibling();
        elements->children.clear();
        for (size_t i = 0; i < value.items.size(); ++i)
        {
            elements->children.push_back(DefaultNode(element));
            if (!SetNode(element, elements->children.back(), value.items[i], resolve, error))
            {
                error = "item " + std::to_string(i) + " " + error;
                return false;
            }
        }
        return true;
    }
    if (node.IsArray())
    {
        error = "expects an array, got " + std::string(value.KindName());
        return false;
    }
    if (value.kind == FieldValue::kArray && !node.FirstChild().IsEnd())
    {
        // A structure takes a list of its fields' values in order: [name, 3] for {name, id}.
        size_t count = 0;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
            ++count;
        if (value.items.size() != count)
        {
            error = "expects " + std::string(node.TypeName()) + " as " + std::to_string(count) + " values (" + FieldList(node) + "), got " +
                    std::to_string(value.items.size());
            return false;
        }
        size_t index = 0;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling(), ++index)
            if (!SetNode(child, field.children[index], value.items[index], resolve, error))
            {
                error = std::string(child.Name()) + " " + error;
                return false;
            }
        return true;
    }
    // A structure of plain numbers takes a tuple, in field order; a structure of one field takes
    // that field's value.
    std::vector<std::pair<TypeTreeIterator, FieldNode*>> leaves;
    size_t index = 0;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling(), ++index)
        leaves.emplace_back(child, &field.children[index]);
    if (value.kind != FieldValue::kTuple && leaves.size() == 1)
        return SetNode(leaves[0].first, *leaves[0].second, value, resolve, error);
    bool allPlain = true;
    for (const auto& leaf : leaves)
        allPlain = allPlain && IsPlain(leaf.first);
    if (value.kind != FieldValue::kTuple || !allPlain || value.items.size() != leaves.size())
    {
        const std::string expected = allPlain ? " as a tuple of " + std::to_string(leaves.size()) + " numbers (" + FieldList(node) + ")"
                                              : " (fields " + FieldList(node) + ")";
        const std::string got = value.kind == FieldValue::kTuple ? "a tuple of " + std::to_string(value.items.size()) : value.KindName();
        error = "expects " + std::string(node.TypeName()) + expected + ", got " + got;
        return false;
    }
    for (size_t i = 0; i < leaves.size(); ++i)
        if (!SetPlain(leaves[i].first, *leaves[i].second, value.items[i], error))
        {
            error = std::string(leaves[i].first.Name()) + " " + error;
            return false;
        }
    return true;
}
} // namespace

bool ObjectFields::Read(Object& object, std::string& error)
{
    m_Tree.Reset();
    BuildRunningTypeTree(object, m_Tree, kEditFlags);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteObjectToBytes(object, bytes, kEditFlags))
    {
        error = "cannot write the object's fields";
        return false;
    }
    return Decode(bytes, error);
}

bool ObjectFields::Write(Object& object, std::string& error) const
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Encode(bytes);
    if (!ReadObjectFromBytes(object, bytes, kEditFlags))
    {
        error = "the object does not read its fields back";
        return false;
    }
    return true;
}

bool ObjectFields::Decode(const dynamic_array<uint8_t>& bytes, std::string& error)
{
    m_Root = FieldNode();
    size_t position = 0;
    return DecodeNode(m_Tree.Root(), bytes, position, m_Root, error);
}

void ObjectFields::Encode(dynamic_array<uint8_t>& bytes) const
{
    bytes.clear();
    EncodeNode(m_Tree, m_Root, bytes);
}

bool ObjectFields::Assign(const std::string& path, const FieldValue& value, const ReferenceResolver& resolve, std::string& error)
{
    TypeTreeIterator node = m_Tree.Root();
    FieldNode* field = &m_Root;
    std::string walked;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos)
            dot = path.size();
        const std::string name = path.substr(start, dot - start);
        start = dot + 1;
        FieldNode* elements = field;
        TypeTreeIterator array = ArrayOf(node, elements);
        if (array.IsArray() && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
        {
            const size_t index = std::strtoul(name.c_str(), nullptr, 10);
            if (index >= elements->children.size())
            {
                error = "'" + walked + "' has " + std::to_string(elements->children.size()) + " items, no item " + name;
                return false;
            }
            node = array.FirstChild().NextSibling();
            field = &elements->children[index];
        }
        else
        {
            size_t index = 0;
            TypeTreeIterator child = node.FirstChild();
            for (; !child.IsEnd() && (node.IsArray() || name != child.Name()); child = child.NextSibling())
                ++index;
            if (child.IsEnd())
            {
                error = "no field '" + (walked.empty() ? name : walked + "." + name) + "'; the fields" + (walked.empty() ? "" : " of " + walked) +
                        " are: " + FieldList(node);
                return false;
            }
            node = child;
            field = &field->children[index];
        }
        walked += (walked.empty() ? "" : ".") + name;
    }
    if (!SetNode(node, *field, value, resolve, error))
    {
        error = "'" + path + "' " + error;
        return false;
    }
    return true;
}

void DescribeFields(TypeTreeIterator node, int depth, std::string& text)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
    {
        TypeTreeIterator shown = child;
        std::string suffix;
        FieldNode unused;
        FieldNode* unusedField = &unused;
        unused.children.resize(1);
        TypeTreeIterator array = ArrayOf(child, unusedField);
        const bool isString = std::strcmp(child.TypeName(), "string") == 0;
        if (array.IsArray() && !isString)
        {
            shown = array.FirstChild().NextSibling();
            suffix = "[]";
        }
        text += std::string(size_t(depth) * 2 + 2, ' ') + child.Name() + ": " + shown.TypeName() + suffix + "\n";
        if (!isString && !IsReference(shown) && !shown.FirstChild().IsEnd() && !shown.IsArray())
            DescribeFields(shown, depth + 1, text);
    }
}
