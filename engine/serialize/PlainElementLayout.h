// Which array elements the reading transfers copy as one block. An element is plain when its
// Transfer lists only values of its own that lie back to back in memory, in the order they are
// stored, with no padding, alignment, bool or variable-size part: its stored bytes are then its
// memory (in the file's byte order), and an array of it reads in one copy and, when the byte
// orders differ, one pass of swaps. The layout is found once per element type by walking its
// Transfer with a probe that records where each value lies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/PrimitiveTypeNames.h"

struct PlainElementNode
{
    const char* name;     // the element itself: "data"
    const char* typeName;
    uint32_t byteSize;
    uint32_t level;       // 0: the element itself
};

struct PlainElementLayout
{
    static constexpr int kMaxNodes = 20;

    bool plain = true;
    int nodeCount = 0;
    // Every value (leaf) has this width, so a swap walks the whole array in one stride; 0 when the
    // widths are mixed and each element is swapped value by value.
    uint32_t swapWidth = 0;
    PlainElementNode nodes[kMaxNodes];
};

// A reading transfer that reads nothing: it checks that each value transferred lies at the next
// byte of the element.
class PlainElementProbe
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsBuildingTypeTree = false;

    PlainElementProbe(const void* element, PlainElementLayout& layout)
        : m_Element(static_cast<const uint8_t*>(element)), m_Layout(layout), m_Level(1), m_Next(0), m_MixedWidths(false)
    {
    }

    uint32_t GetFlags() const { return 0; }
    void SetVersion(int32_t) {}
    bool IsVersionSmallerOrEqual(int32_t) { return Refuse(); }

    template<class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
    {
        if (metaFlags & kMetaAlign)
            Refuse();
        if constexpr (std::is_same_v<T, bool> || !std::is_trivially_copyable_v<T>)
            Refuse();
        else if constexpr (std::is_arithmetic_v<T>)
        {
            if (reinterpret_cast<const uint8_t*>(&value) != m_Element + m_Next)
                Refuse();
            AddNode(name, PrimitiveTypeName<T>(), sizeof(T));
            m_MixedWidths = m_MixedWidths || (m_Next != 0 && m_Layout.swapWidth != sizeof(T));
            m_Layout.swapWidth = m_MixedWidths ? 0u : uint32_t(sizeof(T));
            m_Next += sizeof(T);
        }
        else
        {
            int node = AddNode(name, T::GetTypeString(), 0);
            uint32_t start = m_Next;
            ++m_Level;
            value.Transfer(*this);
            --m_Level;
            if (node >= 0)
                m_Layout.nodes[node].byteSize = m_Next - start;
        }
    }
    bool BeginArray(const char*, const char*, int32_t&, uint32_t = 0) { return Refuse(); }
    void EndArray() {}
    void TransferBytes(void*, size_t) { Refuse(); }
    size_t RemainingBytes() const { return 0; }
    void Align() { Refuse(); }
    void TransferTypeless(int32_t& size, const char*, uint32_t = 0)
    {
        size = 0;
        Refuse();
    }
    void TransferTypelessData(size_t, void*) { Refuse(); }

    uint32_t GetSize() const { return m_Next; }

private:
    bool Refuse()
    {
        m_Layout.plain = false;
        return false;
    }
    int AddNode(const char* name, const char* typeName, uint32_t byteSize)
    {
        if (m_Layout.nodeCount == PlainElementLayout::kMaxNodes)
        {
            Refuse();
            return -1;
        }
        m_Layout.nodes[m_Layout.nodeCount] = PlainElementNode{name, typeName, byteSize, m_Level};
        return m_Layout.nodeCount++;
    }

    const uint8_t* m_Element;
    PlainElementLayout& m_Layout;
    uint32_t m_Level;
    uint32_t m_Next;
    bool m_MixedWidths;
};

template<class T>
PlainElementLayout MakePlainElementLayout()
{
    PlainElementLayout layout;
    if constexpr (std::is_same_v<T, bool> || !std::is_trivially_copyable_v<T> || !std::is_default_constructible_v<T>)
        layout.plain = false;
    else if constexpr (std::is_arithmetic_v<T>)
    {
        layout.nodes[0] = PlainElementNode{"data", PrimitiveTypeName<T>(), uint32_t(sizeof(T)), 0};
        layout.nodeCount = 1;
        layout.swapWidth = sizeof(T);
    }
    else
    {
        layout.nodes[0] = PlainElementNode{"data", T::GetTypeString(), uint32_t(sizeof(T)), 0};
        layout.nodeCount = 1;
        T element{};
        PlainElementProbe probe(&element, layout);
        element.Transfer(probe);
        layout.plain = layout.plain && probe.GetSize() == sizeof(T);
    }
    return layout;
}

template<class T>
const PlainElementLayout& GetPlainElementLayout()
{
    static const PlainElementLayout layout = MakePlainElementLayout<T>();
    return layout;
}
