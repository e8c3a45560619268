// What a class header needs to declare its serialization: the five transfer kinds (defined by
// the serialization library), the transfer options and the field-list declaration. The helpers
// that Transfer functions use are in Serialize.h.
#pragma once
#include <cstdint>

class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;
class TypeTreeReadTransfer;

// Transfer options (GetFlags).
enum TransferOptions : uint32_t
{
    kTransferSerializedFile = 0x1,           // references are written and read as (file ID, path ID)
    kTransferSerializedCopy = 0x4000,        // a copy between two objects: ownership links are left out
    kTransferResolveOnLoadingThread = 0x800000,
};

// Declares the class's field list; its body follows the class in the class's header.
#define REDER_DECLARE_TRANSFER() \
public:                          \
    template<class TransferFunction> \
    void Transfer(TransferFunction& transfer);
