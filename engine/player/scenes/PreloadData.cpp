#include "engine/player/scenes/PreloadData.h"
#include "engine/objects/GameManagerLoading.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
void GetPreloadAssets(Object& object, dynamic_array<InstanceID>& assets)
{
    for (const PPtr<Object>& asset : static_cast<PreloadData&>(object).m_Assets)
        assets.push_back(asset.GetInstanceID());
}

const PreloadDataAccess kAccess = {&PreloadData::s_TypeRecord, &GetPreloadAssets};
}

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(PreloadData, "PreloadData", "", 150, kTypeConcrete, PreloadData::InitializeClass, nullptr, PreloadData::CleanupClass)
REDER_IMPLEMENT_TRANSFER(PreloadData)

PreloadData::PreloadData(MemLabelId label) : NamedObject(label), m_Assets(label), m_Dependencies(label)
{
}

void PreloadData::InitializeClass()
{
    SetPreloadDataAccess(&kAccess);
}

void PreloadData::CleanupClass()
{
    SetPreloadDataAccess(nullptr);
}
