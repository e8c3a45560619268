// A script reference whose managed instance lives in the host object's own managed-object handle,
// so the host and every engine query of it see the same instance.
#pragma once
#include "engine/scripting/fields/SerializableManagedRef.h"

class ObjectStoredSerializableManagedRef : public SerializableManagedRef
{
public:
    bool IsInstanceNull(Object& host) const override;
    bool HasInstance(Object& host) const override { return !IsInstanceNull(host); }
    System::Object* GetInstance(Object& host) const override;
    void SetInstance(Object& host, System::Object* instance) override;
};
