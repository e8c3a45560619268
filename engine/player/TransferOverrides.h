// TRANSITION: declares the five transfer operations of Object in a class's body, until
// REDER_DECLARE_TRANSFER declares them itself. Defined by REDER_IMPLEMENT_TRANSFER.
#pragma once
#include "engine/objects/TransferDeclare.h"

#define PLAYER_DECLARE_TRANSFER_OVERRIDES()                       \
    void BinaryWrite(BinaryWriteTransfer& transfer) override;     \
    void BinaryRead(BinaryReadTransfer& transfer) override;       \
    void RemapReferences(PPtrRemapTransfer& transfer) override;   \
    void BuildTypeTree(TypeTreeBuildTransfer& transfer) override; \
    void ReadTypeTree(TypeTreeReadTransfer& transfer) override;
