// The base of every asset that carries a name.
#pragma once
#include "engine/core/string/InternedString.h"
#include "engine/objects/EditorExtension.h"
#include "engine/objects/Serialize.h"

class NamedObject : public EditorExtension
{
    REDER_DECLARE_CLASS(NamedObject, EditorExtension)
    REDER_DECLARE_TRANSFER()
public:
    explicit NamedObject(MemLabelId label) : EditorExtension(label) {}

    const char* GetName() const override { return m_Name.c_str(); }
    // A name equal to the current one keeps the current storage.
    void SetName(const char* name) override;

protected:
    InternedString m_Name;
};

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    TransferName(transfer, m_Name, "m_Name", 0x80001);
}
