// The preload table of a serialized file (local file ID 1): the objects to load before the file's
// own objects, and the asset bundles whose objects are needed too.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"

class PreloadData : public NamedObject
{
    REDER_DECLARE_CLASS(PreloadData, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit PreloadData(MemLabelId label);

    // Tells the start-up loader how to read the table.
    static void InitializeClass();
    static void CleanupClass();

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<core::string> m_Dependencies;
    bool m_ExplicitDataLayout = false;
};

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A stored reference is a 4-byte file index and an 8-byte identifier.
    TransferArray(transfer, m_Assets, "m_Assets", 12);
    if constexpr (!TransferFunction::kIsRemapping)
        TransferStringArray(transfer, m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_ExplicitDataLayout, "m_ExplicitDataLayout", 1);
}
