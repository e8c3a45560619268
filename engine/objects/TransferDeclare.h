// What a class header needs to declare its serialization: the five transfer kinds (defined by
// the serialization library), the transfer options, the meta flags and the field-list
// declaration. The helpers that Transfer functions use are in Serialize.h.
#pragma once
#include <cstdint>

class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;
class TypeTreeReadTransfer;

// Transfer options (GetFlags): one word handed to every kind and every class's Transfer.
enum TransferOptions : uint32_t
{
    kTransferSerializedFile = 0x1,           // references are written and read as (file ID, path ID)
    kTransferNoMarkedFieldIndex = 0x20,      // type trees give fields marked kMetaNoFieldIndex index -1
    kTransferCloneRead = 0x80,               // the read step of object cloning
    kTransferReadFromFile = 0x100,           // every object read from a serialized file
    kTransferSwapEndian = 0x200,          // the stored data is in the other byte order
    kTransferLayoutCheck = 0x2000,           // the type tree built to compare with a stored one
    kTransferSerializedCopy = 0x4000,        // a copy between two objects: ownership links are left out
    kTransferResolveOnLoadingThread = 0x800000,
    kTransferBuiltinResources = 0x1000000,   // reads of the two built-in resource files
};

// Meta flags: given with each field and stored in type trees.
enum TransferMetaFlags : uint32_t
{
    kMetaStringArray = 0x1,        // the "Array" node of a string
    kMetaStrongReference = 0x40,   // a reference that holds its target (followed when collecting)
    kMetaNoFieldIndex = 0x1000,
    kMetaAlign = 0x4000,           // the stream is padded to a multiple of 4 after this field
    kMetaAnyChildAligned = 0x8000, // set by type trees: some descendant carries kMetaAlign
};

// Declares the class's field list; its body follows the class in the class's header.
// Declares the class's field list and Object's five transfer operations for the class; the
// class's .cpp defines the operations with REDER_IMPLEMENT_TRANSFER
// (engine/serialize/TransferImplement.h).
#define REDER_DECLARE_TRANSFER()                                  \
public:                                                           \
    template<class TransferFunction>                              \
    void Transfer(TransferFunction& transfer);                    \
    void BinaryWrite(BinaryWriteTransfer& transfer) override;     \
    void BinaryRead(BinaryReadTransfer& transfer) override;       \
    void RemapReferences(PPtrRemapTransfer& transfer) override;   \
    void BuildTypeTree(TypeTreeBuildTransfer& transfer) override; \
    void ReadTypeTree(TypeTreeReadTransfer& transfer) override;
