#include "engine/serialize/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(uint32_t flags, bool writeBack)
    : m_Flags(flags), m_Functor(nullptr), m_MetaFlagStack(kMemTempAlloc), m_MetaFlags(0), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(uint32_t flags)
{
    m_MetaFlags |= flags;
    m_MetaFlagStack.push_back(m_MetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    m_MetaFlagStack.pop_back();
    m_MetaFlags = m_MetaFlagStack.back();
}

bool PPtrRemapTransfer::RemapInstanceID(int32_t& id)
{
    int32_t answer = m_Functor->MapInstanceID(id, m_MetaFlags);
    if (!m_WriteBack || answer == id)
        return false;
    id = answer;
    return true;
}
