#include "engine/serialize/TypeTreeReadTransfer.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/Object.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/StreamingInfo.h"
#include "engine/serialize/TypeTreeReadPlan.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
constexpr int32_t kNoCachedElement = 0x7FFFFFFF;

bool IsPlainBlock(const TypeTreeNode& node)
{
    return node.byteSize != -1 && (node.metaFlags & (kMetaAlign | kMetaAnyChildAligned)) == 0;
}

bool HasFixedSize(const TypeTreeNode& node)
{
    return node.byteSize != -1 && (node.metaFlags & kMetaAnyChildAligned) == 0;
}

// The least number of bytes the stored field can take.
uint64_t MinimumStoredSize(TypeTreeIterator node)
{
    const TypeTreeNode& stored = node.GetNode();
    if (HasFixedSize(stored))
        return uint64_t(stored.byteSize);
    if (node.IsArray())
        return 4;
    uint64_t size = 0;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
        size += MinimumStoredSize(child);
    return size;
}
} // namespace

void FailTransferRead(TypeTreeReadTransfer& transfer)
{
    transfer.Fail();
}

TypeTreeReadTransfer::TypeTreeReadTransfer(uint32_t flags, MemLabelId label, const FieldRenameRegistry* renames)
    : m_Flags(flags), m_Label(label), m_DataStart(0), m_Current(nullptr), m_CurrentArray(nullptr), m_Stack(kMemTempAlloc),
      m_ArrayStack(kMemTempAlloc), m_LastFieldRead(0), m_Renames(renames), m_Plan(nullptr), m_Step(nullptr),
      m_Copy(flags, label), m_TypelessPosition(0)
{
    m_Stack.assign_external(reinterpret_cast<StackEntry*>(m_InlineStack), 0, kInlineDepth);
    m_ArrayStack.assign_external(reinterpret_cast<ArrayRecord*>(m_InlineArrayStack), 0, kInlineDepth);
}

void TypeTreeReadTransfer::Setup(TypeTreeIterator storedRoot, CacheReaderBase* source, uint64_t dataStart, uint64_t byteSize, TypeTreeReadPlan* plan)
{
    m_StoredRoot = storedRoot;
    m_Plan = plan != nullptr && &plan->GetStoredTree() == storedRoot.GetTree() ? plan : nullptr;
    if (m_Plan != nullptr)
        m_Plan->Validate(m_Renames);
    m_DataStart = dataStart;
    m_Stack.clear();
    m_ArrayStack.clear();
    m_Current = nullptr;
    m_CurrentArray = nullptr;
    m_Reader.Init(source, dataStart, byteSize);
}

void TypeTreeReadTransfer::Push(TypeTreeIterator node, const char* expectedType, uint64_t position)
{
    m_Current = &m_Stack.emplace_back(StackEntry{node, expectedType, position, 1, position, node.FirstChild(), false, 0});
}

void TypeTreeReadTransfer::EndTransfer()
{
    m_Stack.pop_back();
    m_Current = m_Stack.empty() ? nullptr : &m_Stack.back();
    m_LastFieldRead = 1;
}

bool TypeTreeReadTransfer::IsRenamed(const char* fieldName, const char* storedName) const
{
    const char* classType = m_Current->expectedType;
    if (m_Renames != nullptr && m_Renames->IsOldName(classType, fieldName, storedName))
        return true;
    const FieldRenameRegistry* global = GetFieldRenameRegistry();
    return global != nullptr && global->IsOldName(classType, fieldName, storedName);
}

TypeTreeIterator TypeTreeReadTransfer::SearchStoredField(const char* name, uint64_t& position)
{
    // In stored order each field costs one comparison and one skip: the search starts at the
    // field matched last.
    position = m_Current->searchPosition;
    for (TypeTreeIterator child = m_Current->searchChild; !child.IsEnd(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return child;
        position = SkipStoredField(child, position);
    }
    position = m_Current->position;
    for (TypeTreeIterator child = m_Current->node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), name) == 0 || IsRenamed(name, child.Name()))
            return child;
        position = SkipStoredField(child, position);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeReadTransfer::WalkStart(TypeTreeIterator match, uint64_t& position) const
{
    // Siblings follow each other in the node array, so a later sibling lies at a higher index.
    if (!m_Current->searchChild.IsEnd() && m_Current->searchChild.GetIndex() <= match.GetIndex())
    {
        position = m_Current->searchPosition;
        return m_Current->searchChild;
    }
    position = m_Current->position;
    return m_Current->node.FirstChild();
}

uint64_t TypeTreeReadTransfer::PositionOfStoredField(TypeTreeIterator match, int64_t* fixedDistance)
{
    uint64_t position = 0;
    TypeTreeIterator child = WalkStart(match, position);
    const uint64_t start = position;
    bool fixed = true;
    for (; !child.IsEnd() && !(child == match); child = child.NextSibling())
    {
        fixed = fixed && HasFixedSize(child.GetNode());
        position = SkipStoredField(child, position);
    }
    if (fixedDistance != nullptr)
        *fixedDistance = fixed ? int64_t(position - start) : -1;
    return position;
}

StoredFieldMatch TypeTreeReadTransfer::BeginTransfer(const char* name, const char* expectedType, StoredValueConverter* converter,
                                                     bool acceptAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_LastFieldRead = 0;
    m_Step = nullptr;
    if (m_Current == nullptr)
    {
        if (std::strcmp(m_StoredRoot.Name(), name) != 0)
            AssertString("name != m_OldBaseType.Name()");
        Push(m_StoredRoot, expectedType, m_DataStart);
        return kStoredFieldSameType;
    }

    const uint32_t node = m_Current->node.GetIndex();
    const uint32_t request = m_Current->requests++;
    const uint32_t searchFrom = m_Current->searchChild.IsEnd() ? 0 : m_Current->searchChild.GetIndex();
    TypeTreeReadPlan::Step* step = m_Plan != nullptr ? m_Plan->Find(node, request, name, expectedType, acceptAnyType, searchFrom) : nullptr;
    TypeTreeIterator match;
    uint64_t position = 0;
    int64_t fixedDistance = -1;
    if (step != nullptr)
    {
        if (step->match < 0)
            return kStoredFieldAbsent;
        match = TypeTreeIterator(m_StoredRoot.GetTree(), uint32_t(step->match));
        if (step->fixedDistance >= 0)
        {
            WalkStart(match, position);
            position += uint64_t(step->fixedDistance);
        }
        else
            position = PositionOfStoredField(match, nullptr);
    }
    else
    {
        match = SearchStoredField(name, position);
        if (match.IsEnd())
        {
            if (m_Plan != nullptr)
                m_Plan->Record(node, request, {name, expectedType, acceptAnyType, searchFrom, -1, kStoredFieldAbsent, nullptr});
            return kStoredFieldAbsent;
        }
        if (m_Plan != nullptr)
            PositionOfStoredField(match, &fixedDistance);
    }
    m_Current->searchChild = match;
    m_Current->searchPosition = position;

    if (m_Current->node.IsArray() && !(match == m_Current->node.FirstChild()) && m_CurrentArray != nullptr)
    {
        // The element node: the array record says which element this is.
        ArrayRecord& array = *m_CurrentArray;
        int32_t element = array.nextElement++;
        const TypeTreeNode& stored = match.GetNode();
        if (IsPlainBlock(stored))
            position += uint64_t(element) * uint64_t(uint32_t(stored.byteSize));
        else
        {
            int32_t index = 0;
            if (array.cachedIndex != kNoCachedElement && element >= array.cachedIndex)
            {
                index = array.cachedIndex;
                position = array.cachedPosition;
            }
            for (; index < element && !m_Reader.HasFailed(); ++index)
                position = SkipStoredField(match, position);
            array.cachedIndex = element;
            array.cachedPosition = position;
        }
    }

    Push(match, expectedType, position);
    if (step != nullptr)
    {
        m_Step = step;
        if (converter != nullptr)
            *converter = step->converter;
        return step->kind;
    }
    const TypeTreeNode& stored = match.GetNode();
    StoredFieldMatch kind;
    StoredValueConverter found = nullptr;
    if (acceptAnyType || std::strcmp(match.TypeName(), expectedType) == 0)
        kind = stored.byteSize == -1 || !IsPlainBlock(stored) ? kStoredFieldSameType : kStoredFieldPlainBlock;
    else
    {
        kind = kStoredFieldConvert;
        found = FindStoredValueConverter(match.TypeName(), expectedType);
    }
    if (m_Plan != nullptr)
        m_Step = m_Plan->Record(node, request, {name, expectedType, acceptAnyType, searchFrom, int32_t(match.GetIndex()), kind, found, -1, fixedDistance});
    if (converter != nullptr)
        *converter = found;
    return kind;
}

int32_t TypeTreeReadTransfer::ReadStoredCount(uint64_t position)
{
    int32_t count = 0;
    m_Reader.ReadAt(&count, 4, position);
    if (m_Flags & kTransferSwapEndian)
        SwapEndianBytes(count);
    return count;
}

uint64_t TypeTreeReadTransfer::SkipStoredField(TypeTreeIterator node, uint64_t position)
{
    const TypeTreeNode& stored = node.GetNode();
    if (HasFixedSize(stored))
        position += uint64_t(uint32_t(stored.byteSize));
    else if (node.IsArray())
    {
        int32_t count = ReadStoredCount(position);
        position += 4;
        TypeTreeIterator element = node.FirstChild().NextSibling();
        uint64_t end = m_Reader.GetRangeEnd();
        uint64_t remaining = end > position ? end - position : 0;
        uint64_t least = std::max<uint64_t>(1, MinimumStoredSize(element));
        if (count < 0 || uint64_t(count) * least > remaining)
        {
            // A count the object's bytes cannot hold: the stored data is corrupt.
            m_Reader.ReportCorruption();
            m_Reader.MarkFailed();
            return end;
        }
        if (IsPlainBlock(element.GetNode()))
            position += uint64_t(count) * uint64_t(uint32_t(element.GetNode().byteSize));
        else
        {
            for (int32_t i = 0; i < count && !m_Reader.HasFailed(); ++i)
                position = SkipStoredField(element, position);
        }
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
            position = SkipStoredField(child, position);
    }
    if (stored.metaFlags & kMetaAlign)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

bool TypeTreeReadTransfer::BeginArrayTransfer(const char* name, const char* expectedType, int32_t& count)
{
    StoredFieldMatch field = BeginTransfer(name, expectedType, nullptr, false);
    if (field == kStoredFieldAbsent)
        return false;
    if (field == kStoredFieldConvert)
    {
        EndTransfer();
        return false;
    }
    StoredValueConverter converter = nullptr;
    StoredFieldMatch size = BeginTransfer("size", "int", &converter, false);
    if (size == kStoredFieldConvert && converter != nullptr)
        converter(&count, *this);
    else if (size != kStoredFieldAbsent && size != kStoredFieldConvert)
        ReadStoredValue(&count, 4);
    if (size != kStoredFieldAbsent)
        EndTransfer();

    // The count is checked against the stored layout of the elements before the class makes room.
    TypeTreeIterator element = m_Current->node.FirstChild().NextSibling();
    uint64_t first = m_Current->position + 4;
    uint64_t end = m_Reader.GetRangeEnd();
    uint64_t remaining = end > first ? end - first : 0;
    uint64_t least = element.IsEnd() ? 1 : std::max<uint64_t>(1, MinimumStoredSize(element));
    if (count < 0 || uint64_t(count) * least > remaining)
    {
        // Name the field rather than its "Array" node.
        const char* field = m_Stack.size() >= 2 && std::strcmp(name, "Array") == 0 ? m_Stack[m_Stack.size() - 2].node.Name() : name;
        core::string message = FormatString("Stored count %d of \"%s\" does not fit the %llu bytes that remain; the field is read as empty.", count,
                                            field, (unsigned long long)remaining);
        ErrorString(message.c_str());
        Fail();
        count = 0;
    }
    m_Current->countChecked = true;
    m_ArrayStack.push_back(ArrayRecord{0, 0, kNoCachedElement});
    m_CurrentArray = &m_ArrayStack.back();
    return true;
}

void TypeTreeReadTransfer::EndArrayTransfer()
{
    m_ArrayStack.pop_back();
    m_CurrentArray = m_ArrayStack.empty() ? nullptr : &m_ArrayStack.back();
    EndTransfer();
}

void TypeTreeReadTransfer::ReadStoredValue(void* destination, size_t width)
{
    m_Reader.ReadAt(destination, width, m_Current->position);
    if (m_Flags & kTransferSwapEndian)
        SwapEndianBytes(destination, width);
}

bool TypeTreeReadTransfer::StoredElementIs(const PlainElementLayout& layout) const
{
    if (m_Current == nullptr || !m_Current->node.IsArray())
        return false;
    TypeTreeIterator element = m_Current->node.FirstChild().NextSibling();
    if (element.IsEnd() || !IsPlainBlock(element.GetNode()))
        return false;
    // The element's subtree is the next nodes of the depth-first array.
    const TypeTree& tree = *element.GetTree();
    const dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    const uint32_t first = element.GetIndex();
    const uint32_t level = nodes[first].level;
    if (size_t(first) + size_t(layout.nodeCount) > nodes.size())
        return false;
    for (int i = 0; i < layout.nodeCount; ++i)
    {
        const TypeTreeNode& stored = nodes[first + uint32_t(i)];
        const PlainElementNode& expected = layout.nodes[i];
        if (uint32_t(stored.level) != level + expected.level || uint32_t(stored.byteSize) != expected.byteSize ||
            (stored.typeFlags & kTypeTreeArrayNode) != 0 || (stored.metaFlags & kMetaAlign) != 0 ||
            std::strcmp(tree.GetString(stored.name), expected.name) != 0 || std::strcmp(tree.GetString(stored.typeName), expected.typeName) != 0)
            return false;
    }
    // Nothing more below the element.
    return size_t(first) + size_t(layout.nodeCount) == nodes.size() || nodes[first + uint32_t(layout.nodeCount)].level <= level;
}

void TypeTreeReadTransfer::ReadPlainElements(void* data, size_t count, const PlainElementLayout& layout)
{
    const size_t elementSize = layout.nodes[0].byteSize;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    const uint64_t position = m_Current->position + 4;
    if (!(m_Flags & kTransferSwapEndian) || layout.swapWidth == 1)
    {
        m_Reader.ReadAt(bytes, count * elementSize, position);
        return;
    }
    if (layout.swapWidth != 0)
    {
        m_Reader.ReadSwappedAt(bytes, count * elementSize, position, layout.swapWidth);
        return;
    }
    m_Reader.ReadAt(bytes, count * elementSize, position);
    for (size_t i = 0; i < count; ++i, bytes += elementSize)
    {
        uint8_t* value = bytes;
        for (int node = 1; node < layout.nodeCount; ++node)
        {
            // Leaves are the nodes with no deeper node after them.
            const bool leaf = node + 1 == layout.nodeCount || layout.nodes[node + 1].level <= layout.nodes[node].level;
            if (!leaf)
                continue;
            SwapEndianBytes(value, layout.nodes[node].byteSize);
            value += layout.nodes[node].byteSize;
        }
    }
}

bool TypeTreeReadTransfer::BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t)
{
    StoredFieldMatch field = BeginTransfer(name, typeName, nullptr, false);
    if (field == kStoredFieldAbsent)
        return false;
    if (field == kStoredFieldConvert || !BeginArrayTransfer("Array", "Array", count))
    {
        EndTransfer();
        return false;
    }
    return true;
}

void TypeTreeReadTransfer::EndArray()
{
    EndArrayTransfer();
    EndTransfer();
}

void TypeTreeReadTransfer::TransferBytes(void* data, size_t size)
{
    StoredValueConverter converter = nullptr;
    StoredFieldMatch field = BeginTransfer("data", "char", &converter, false);
    if (field == kStoredFieldAbsent)
    {
        std::memset(data, 0, size);
        return;
    }
    if (field != kStoredFieldConvert && m_Current->node.GetNode().byteSize == 1)
    {
        m_Reader.ReadAt(data, size, m_Current->position);
        EndTransfer();
        return;
    }
    // Characters stored as another type are read one by one, each through the converter when
    // one is registered; one without a converter reads as zero.
    char* characters = static_cast<char*>(data);
    std::memset(data, 0, size);
    for (size_t i = 0; i < size; ++i)
    {
        if (i != 0 && (field = BeginTransfer("data", "char", &converter, false)) == kStoredFieldAbsent)
            return;
        if (field != kStoredFieldConvert)
            ReadStoredValue(characters + i, 1);
        else if (converter != nullptr)
            converter(characters + i, *this);
        EndTransfer();
    }
    if (size == 0)
        EndTransfer();
}

size_t TypeTreeReadTransfer::RemainingBytes() const
{
    if (m_Current != nullptr && m_Current->countChecked)
        return SIZE_MAX;
    uint64_t position = m_Current != nullptr ? m_Current->position : m_DataStart;
    return m_Reader.GetRangeEnd() > position ? size_t(m_Reader.GetRangeEnd() - position) : 0;
}

void TypeTreeReadTransfer::TransferTypeless(int32_t& size, const char* name, uint32_t)
{
    if (!BeginArrayTransfer(name, "TypelessData", size))
    {
        size = 0;
        return;
    }
    m_TypelessPosition = m_Current->position + 4;
    EndArrayTransfer();
}

void TypeTreeReadTransfer::TransferTypelessData(size_t size, void* data)
{
    if (size != 0 && data != nullptr)
        m_Reader.ReadAt(data, size, m_TypelessPosition);
}

void TypeTreeReadTransfer::TransferStreamingInfo(StreamingInfo& info, const char* name)
{
    StoredValueConverter converter = nullptr;
    StoredFieldMatch field = BeginTransfer(name, StreamingInfo::GetTypeString(), &converter, false);
    if (field == kStoredFieldAbsent)
        return;
    if (field != kStoredFieldConvert)
    {
        Transfer(info.offset, "offset");
        Transfer(info.size, "size");
        TransferString(*this, info.path, "path");
    }
    else if (converter != nullptr)
        converter(&info, *this);
    EndTransfer();
}

bool TypeTreeReadTransfer::BeginRoot(const Object& object)
{
    return BeginTransfer("Base", object.GetType()->className, nullptr, false) != kStoredFieldAbsent;
}

int8_t TypeTreeReadTransfer::KnownStoredLayout() const
{
    return m_Step->copy;
}

void TypeTreeReadTransfer::RecordStoredLayout(const TypeTree& running)
{
    m_Step->copy = TypeTreesEqual(m_Current->node, running.Root()) ? 1 : 0;
}

bool TypeTreeReadTransfer::ReadRootCopy(Object& object)
{
    // An object whose layout follows its own data (a script's fields) is compared object by object.
    if (m_Plan == nullptr || (m_Flags & kTransferSwapEndian) != 0 || object.HasScriptLayout() || m_Stack.size() != 1)
        return false;
    if (m_Plan->GetRootCopy() < 0)
    {
        TypeTree running(kMemTempAlloc);
        BuildRunningTypeTree(object, running, m_Flags | kTransferLayoutCheck);
        m_Plan->SetRootCopy(TypeTreesEqual(m_StoredRoot, running.Root()));
    }
    if (m_Plan->GetRootCopy() != 1)
        return false;
    m_Reader.SetPosition(m_DataStart);
    m_Copy.GetReader().Swap(m_Reader);
    object.BinaryRead(m_Copy);
    m_Copy.GetReader().Swap(m_Reader);
    return true;
}
