// A named asset holding one byte string (any bytes, zeros included), read by scripts as text or
// as bytes.
#pragma once
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"

namespace System { class ArrayBase; }

class TextAsset : public NamedObject
{
    REDER_DECLARE_CLASS(TextAsset, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit TextAsset(MemLabelId label);

    void SetText(const core::string& text);
    const core::string& GetText() const { return m_Script; }
    // A new System.Byte[] with the text's bytes.
    System::ArrayBase* CreateManagedBytes() const;

protected:
    core::string m_Script;
};

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored tree's flags for the text; the string aligns after its bytes.
    TransferString(transfer, m_Script, "m_Script", 0x4000001);
}
