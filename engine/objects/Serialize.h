// How a serialisable class describes its fields. Each class writes its field list once, in
//   template<class TransferFunction> void Transfer(TransferFunction& transfer);
// and every transfer kind walks that list: binary write, binary read, reference remapping,
// type-tree build and type-tree read (the order of Object's virtual operations). The kinds
// themselves belong to the serialization library (engine/serialize); this header fixes what
// they offer and holds the helpers for strings, arrays and names.
//
// A transfer kind offers:
//   static constexpr bool kIsReading, kIsWriting, kIsRemapping, kIsBuildingTypeTree;
//   uint32_t GetFlags() const;                     the transfer options (TransferDeclare.h)
//   void SetVersion(int32_t version);              class version of the node being transferred
//   bool IsVersionSmallerOrEqual(int32_t version) const;
//                                                  the stored node is that old (type-tree reads only)
//   template<class T> void Transfer(T& value, const char* name, uint32_t metaFlags = 0);
//                                                  bool, int8_t, uint8_t, int16_t, uint16_t, int32_t,
//                                                  uint32_t, int64_t, uint64_t, float, double, or a
//                                                  class with GetTypeString() and Transfer;
//                                                  kMetaAlign pads the stream after the field
//   bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags = 0);
//                                                  writers pass the count, readers receive the stored one;
//                                                  false (and no EndArray) when the stored data lacks it.
//                                                  The elements follow as fields named "data".
//   void EndArray();                               an Align right after it pads the array's data
//   void TransferBytes(void* data, size_t size);   the bytes of a character array
//   size_t RemainingBytes() const;                 bytes left to read
//   void Align();                                  pads the stream to a multiple of 4 bytes
//   bool RemapInstanceID(int32_t& id);             remapping kind: true when a new ID was written back
// The serialization library's kinds also offer bulk bytes ("TypelessData"):
//   void TransferTypeless(int32_t& size, const char* name, uint32_t metaFlags = 0);
//                                                  the byte count (checked against the stored bytes)
//   void TransferTypelessData(size_t size, void* data);
//                                                  the bytes, once the class has made room for them
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/string/InternedString.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/serialize/StoredNameCache.h"

// Stops the object's read after a stored value proved bad: the serialization library's reading
// kinds give zeros from then on and the object's read is reported as failed. Other kinds ignore it.
void FailTransferRead(BinaryReadTransfer& transfer);
void FailTransferRead(TypeTreeReadTransfer& transfer);
template<class TransferFunction>
void FailTransferRead(TransferFunction&)
{
}

// A stored count must fit the bytes that remain before anything is allocated for it; a count
// that does not fails the object's read.
template<class TransferFunction>
bool IsStoredCountPlausible(TransferFunction& transfer, int32_t count, size_t minElementSize, const char* fieldName)
{
    if (count >= 0 && uint64_t(count) * minElementSize <= transfer.RemainingBytes())
        return true;
    core::string message = FormatString("Stored count %d of \"%s\" does not fit the %llu bytes that remain; the field is read as empty.",
                                        count, fieldName, (unsigned long long)transfer.RemainingBytes());
    ErrorString(message.c_str());
    FailTransferRead(transfer);
    return false;
}

// A "vector" field; plainCopies lets the reading kinds copy plain elements in one block, and
// keepElements resizes in place, so a field the stored elements lack keeps the element's value.
template<bool plainCopies, bool keepElements = false, class TransferFunction, class T, size_t Align>
bool TransferVectorField(TransferFunction& transfer, dynamic_array<T, Align>& array, const char* name, size_t minElementSize, uint32_t metaFlags)
{
    int32_t count = int32_t(array.size());
    if (!transfer.BeginArray(name, "vector", count, metaFlags))
        return false;
    if constexpr (TransferFunction::kIsReading)
    {
        bool plausible = IsStoredCountPlausible(transfer, count, minElementSize, name);
        if (!keepElements || !plausible)
            array.clear();
        if (plausible)
        {
            if constexpr (plainCopies && std::is_trivially_copyable_v<T> && requires { transfer.template CanReadPlainArray<T>(size_t(0)); })
            {
                if (transfer.template CanReadPlainArray<T>(size_t(count)))
                {
                    // Elements stored as they lie in memory: one copy instead of a read per element.
                    array.resize_uninitialized(size_t(count));
                    transfer.ReadPlainArray(array.data(), size_t(count));
                    transfer.EndArray();
                    transfer.Align();
                    return true;
                }
            }
            array.resize_initialized(size_t(count));
        }
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        T element{};
        transfer.Transfer(element, "data");
    }
    else
    {
        for (T& element : array)
            transfer.Transfer(element, "data");
    }
    transfer.EndArray();
    transfer.Align();
    return true;
}

// A "vector" field. minElementSize is the least number of stored bytes one element takes.
// False when the stored data lacks the field.
template<class TransferFunction, class T, size_t Align>
bool TransferArray(TransferFunction& transfer, dynamic_array<T, Align>& array, const char* name, size_t minElementSize, uint32_t metaFlags = 0)
{
    return TransferVectorField<true>(transfer, array, name, minElementSize, metaFlags);
}

// A "vector" field read by resizing the array to the stored count: the first elements stay and
// take the stored fields, new ones start as defaults, surplus ones are destroyed.
template<class TransferFunction, class T, size_t Align>
bool TransferArrayResizingInPlace(TransferFunction& transfer, dynamic_array<T, Align>& array, const char* name, size_t minElementSize,
                                  uint32_t metaFlags = 0)
{
    return TransferVectorField<false, true>(transfer, array, name, minElementSize, metaFlags);
}

// The same field always read one element at a time, to compare with the block copies.
template<class TransferFunction, class T, size_t Align>
bool TransferArrayElementByElement(TransferFunction& transfer, dynamic_array<T, Align>& array, const char* name, size_t minElementSize,
                                   uint32_t metaFlags = 0)
{
    return TransferVectorField<false>(transfer, array, name, minElementSize, metaFlags);
}

// A "string" field: a 32-bit length, the bytes, alignment to 4. False when the stored data lacks it.
template<class TransferFunction>
bool TransferString(TransferFunction& transfer, core::string& text, const char* name, uint32_t metaFlags = 0)
{
    int32_t length = int32_t(text.size());
    if (!transfer.BeginArray(name, "string", length, metaFlags))
        return false;
    if constexpr (TransferFunction::kIsReading)
    {
        text.Resize(0);
        if (IsStoredCountPlausible(transfer, length, 1, name))
        {
            text.Resize(size_t(length));
            transfer.TransferBytes(text.MutableData(), size_t(length));
        }
    }
    else
    {
        // Writers write the bytes; type trees get the character node.
        transfer.TransferBytes(const_cast<char*>(text.data()), size_t(length));
    }
    transfer.EndArray();
    transfer.Align();
    return true;
}

// An object name stored as a "string"; a name read from a stream is kept under the string label.
template<class TransferFunction>
void TransferName(TransferFunction& transfer, InternedString& name, const char* fieldName, uint32_t metaFlags = 0)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        // A short name is read onto the stack, so a name the object already has, or a common
        // one, costs no allocation.
        constexpr int32_t kShortName = 128;
        int32_t length = 0;
        if (!transfer.BeginArray(fieldName, "string", length, metaFlags))
            return;
        if (!IsStoredCountPlausible(transfer, length, 1, fieldName))
            name.reset();
        else if (length <= kShortName)
        {
            char text[kShortName];
            transfer.TransferBytes(text, size_t(length));
            StoredNameCache* cache = nullptr;
            if constexpr (requires { transfer.GetNameCache(); })
                cache = transfer.GetNameCache();
            if (cache != nullptr)
                cache->Assign(name, text, size_t(length), kMemString);
            else
                name.assign(text, size_t(length), kMemString);
        }
        else
        {
            core::string text(kMemTempAlloc);
            text.Resize(size_t(length));
            transfer.TransferBytes(text.MutableData(), size_t(length));
            name.assign(text.c_str(), text.size(), kMemString);
        }
        transfer.EndArray();
        transfer.Align();
    }
    else
    {
        core::string text = core::string::CreateReference(name.c_str());
        TransferString(transfer, text, fieldName, metaFlags);
    }
}

// One "data" element of a vector of strings, held as a string or as a name.
template<class TransferFunction>
void TransferStringElement(TransferFunction& transfer, core::string& element)
{
    TransferString(transfer, element, "data");
}

template<class TransferFunction>
void TransferStringElement(TransferFunction& transfer, InternedString& element)
{
    TransferName(transfer, element, "data");
}

// A "vector" of "string", held as strings or as names. False when the stored data lacks the field.
template<class TransferFunction, class Element, size_t Align>
bool TransferStringArray(TransferFunction& transfer, dynamic_array<Element, Align>& array, const char* name, uint32_t metaFlags = 0)
{
    int32_t count = int32_t(array.size());
    if (!transfer.BeginArray(name, "vector", count, metaFlags))
        return false;
    if constexpr (TransferFunction::kIsReading)
    {
        array.clear();
        if (IsStoredCountPlausible(transfer, count, sizeof(int32_t), name))
            array.resize_initialized(size_t(count));
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        Element element;
        TransferStringElement(transfer, element);
    }
    else
    {
        for (Element& element : array)
            TransferStringElement(transfer, element);
    }
    transfer.EndArray();
    transfer.Align();
    return true;
}

// A "vector" of names stored as "string"s. False when the stored data lacks the field.
template<class TransferFunction, size_t Align>
bool TransferNameArray(TransferFunction& transfer, dynamic_array<InternedString, Align>& array, const char* name, uint32_t metaFlags = 0)
{
    return TransferStringArray(transfer, array, name, metaFlags);
}
