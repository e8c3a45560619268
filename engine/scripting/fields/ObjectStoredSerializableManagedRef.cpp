#include "engine/scripting/fields/ObjectStoredSerializableManagedRef.h"
#include "engine/scripting/ManagedObjectBinding.h"

bool ObjectStoredSerializableManagedRef::IsInstanceNull(Object& host) const
{
    return GetManagedObjectOfHandle(host.GetManagedObjectHandle()) == nullptr;
}

System::Object* ObjectStoredSerializableManagedRef::GetInstance(Object& host) const
{
    return GetManagedObjectOfHandle(host.GetManagedObjectHandle());
}

void ObjectStoredSerializableManagedRef::SetInstance(Object& host, System::Object* instance)
{
    host.SetCachedScriptingObject(AsObjectModelObject(instance));
}
