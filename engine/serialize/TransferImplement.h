// The definitions behind REDER_DECLARE_TRANSFER, for the class's .cpp only:
//   REDER_IMPLEMENT_TRANSFER(GameObject)
// defines the five transfer operations of Object for the class and instantiates its Transfer
// template for each transfer kind. The Transfer body must be visible (the class header or the
// .cpp, above the macro).
#pragma once
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

#define REDER_IMPLEMENT_TRANSFER(ClassName)                                           \
    void ClassName::BinaryWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }   \
    void ClassName::BinaryRead(BinaryReadTransfer& transfer) { Transfer(transfer); }     \
    void ClassName::RemapReferences(PPtrRemapTransfer& transfer) { Transfer(transfer); } \
    void ClassName::BuildTypeTree(TypeTreeBuildTransfer& transfer)                       \
    {                                                                                    \
        transfer.BeginRoot(*this);                                                       \
        Transfer(transfer);                                                              \
        transfer.EndRoot();                                                              \
    }                                                                                    \
    void ClassName::ReadTypeTree(TypeTreeReadTransfer& transfer)                         \
    {                                                                                    \
        if (!transfer.BeginRoot(*this))                                                  \
            return;                                                                      \
        if (!transfer.ReadRootCopy(*this))                                               \
            Transfer(transfer);                                                          \
        transfer.EndRoot();                                                              \
    }                                                                                    \
    template void ClassName::Transfer(BinaryWriteTransfer&);                             \
    template void ClassName::Transfer(BinaryReadTransfer&);                              \
    template void ClassName::Transfer(PPtrRemapTransfer&);                               \
    template void ClassName::Transfer(TypeTreeBuildTransfer&);                           \
    template void ClassName::Transfer(TypeTreeReadTransfer&);
