#include "engine/serialize/TransferImplement.h"
#include "engine/objects/NamedObject.h"
#include <cstring>

REDER_IMPLEMENT_CLASS(NamedObject, "NamedObject", "", 130, kTypeAbstract)

void NamedObject::SetName(const char* name)
{
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.assign(name, GetMemoryLabel());
}

REDER_IMPLEMENT_TRANSFER(NamedObject)
