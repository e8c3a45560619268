#include "engine/serialize/TransferImplement.h"
#include "engine/scripting/behaviours/TextAsset.h"

#include <cstring>
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

REDER_IMPLEMENT_CLASS(TextAsset, "TextAsset", "", 49, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(TextAsset)

TextAsset::TextAsset(MemLabelId label) : NamedObject(label), m_Script(kMemString) {}

void TextAsset::SetText(const core::string& text)
{
    m_Script = text;
}

System::ArrayBase* TextAsset::CreateManagedBytes() const
{
    System::ArrayBase* bytes = NewManagedArray(GetCommonManagedClasses().byte, uint32_t(m_Script.size()));
    if (bytes != nullptr && !m_Script.empty())
        memcpy(ManagedArrayElementAddress(bytes, 0, 1), m_Script.data(), m_Script.size());
    return bytes;
}
