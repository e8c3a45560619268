// A reference to a physics material. No material class is registered in this build, so a
// reference is only kept and written back under the class's own type name.
#pragma once
#include "engine/objects/PPtr.h"

struct PhysicMaterialReference
{
    InstanceID id = 0;
    static const char* GetTypeString() { return "PPtr<PhysicMaterial>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceID(transfer, id, kReferenceMetaFlags);
    }
};
