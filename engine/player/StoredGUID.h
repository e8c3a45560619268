// The stored form of the engine's GUID, for records that hold one.
#pragma once
#include "engine/core/paths/GUID.h"

// A GUID stored as four "unsigned int" "data[0]" ... "data[3]".
struct StoredGUID
{
    GUID& guid;

    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(guid.data[0], "data[0]");
        transfer.Transfer(guid.data[1], "data[1]");
        transfer.Transfer(guid.data[2], "data[2]");
        transfer.Transfer(guid.data[3], "data[3]");
    }
};

template<class TransferFunction>
void TransferGUID(TransferFunction& transfer, GUID& guid, const char* name)
{
    StoredGUID stored{guid};
    transfer.Transfer(stored, name);
}
