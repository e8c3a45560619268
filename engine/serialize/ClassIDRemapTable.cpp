#include "engine/serialize/ClassIDRemapTable.h"
#include <cstring>
#include "engine/core/containers/HashMap.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/SerializedFileRecords.h"

namespace
{
core::hash_map<int32_t, int32_t>& RemapTable()
{
    static core::hash_map<int32_t, int32_t> table;
    return table;
}

TypeRecord MakeRemapAttributeType(const char* name)
{
    TypeRecord type;
    type.className = name;
    return type;
}

const TypeAttribute* FindAttribute(const TypeRecord& type, const TypeRecord* kind)
{
    for (uint64_t i = 0; i < type.attributeCount; ++i)
    {
        if (type.attributes[i].type == kind)
            return &type.attributes[i];
    }
    return nullptr;
}
}

const TypeRecord* GetFormerPersistentTypeIDsAttributeType()
{
    static const TypeRecord type = MakeRemapAttributeType("FormerlySerializedAsPersistentTypeIDs");
    return &type;
}

const TypeRecord* GetFormerPersistentTypeIDAttributeType()
{
    static const TypeRecord type = MakeRemapAttributeType("FormerlySerializedAsPersistentTypeID");
    return &type;
}

void BuildClassIDRemapTable()
{
    for (uint32_t index = 0; index < GetRuntimeTypeCount(); ++index)
    {
        const TypeRecord* type = GetTypeByRuntimeTypeIndex(index);
        if (type == nullptr)
            continue;
        const TypeAttribute* list = FindAttribute(*type, GetFormerPersistentTypeIDsAttributeType());
        if (list != nullptr && list->data != nullptr)
        {
            const int32_t* ids = static_cast<const int32_t*>(list->data);
            for (int32_t i = 0; i < ids[0]; ++i)
                AddClassIDRemap(ids[1 + i], type->persistentTypeID);
        }
        const TypeAttribute* single = FindAttribute(*type, GetFormerPersistentTypeIDAttributeType());
        if (single != nullptr && single->data != nullptr)
            AddClassIDRemap(*static_cast<const int32_t*>(single->data), type->persistentTypeID);
    }
}

void AddClassIDRemap(int32_t formerID, int32_t currentID)
{
    RemapTable()[formerID] = currentID;
}

void ClearClassIDRemapTable()
{
    RemapTable().clear();
}

int32_t LookupClassIDRemap(int32_t persistentTypeID)
{
    if (persistentTypeID < 0)
        return -1;
    auto found = RemapTable().find(persistentTypeID);
    return found != RemapTable().end() ? found->second : persistentTypeID;
}

bool IsRemappedClass(const TypeRecord* type)
{
    return type != nullptr && LookupClassIDRemap(type->persistentTypeID) != type->persistentTypeID;
}

int32_t DefaultResourcesScriptClass(const ExternalReference& reference, int64_t localPathID)
{
    if (localPathID != 12000)
        return -1;
    const bool byName = std::strcmp(reference.pathName.c_str(), "library/reder default resources") == 0;
    const bool byGuid = reference.guid[0] == 0 && reference.guid[1] == 0 && reference.guid[2] == 14 && reference.guid[3] == 0;
    return byName || byGuid ? 218 : -1;
}
