#include "engine/objects/Object.h"

static_assert(sizeof(ManagedObjectHandle) == 24, "handle, kind and cached pointer");

TypeRecord Object::s_TypeRecord;

Object::Object(MemLabelId label)
    : m_InstanceID(0), m_Flags((uint32_t(label.identifier) & kLabelMask) | (kTypeIndexAllOnes << kTypeIndexShift)), m_EventList(nullptr)
{
}

Object::~Object() = default;

void Object::RegisterClass(const char* module)
{
    TypeRegistration registration = {};
    registration.description.className = "Object";
    registration.description.classNamespace = "";
    registration.description.module = module;
    registration.description.persistentTypeID = 0;
    registration.description.size = int32_t(sizeof(Object));
    registration.description.isAbstract = true;
    registration.typeRecord = &s_TypeRecord;
    RegisterType(registration);
}

void Object::CleanupBeforeDestroy() {}
void Object::AwakeAfterLoad(AwakeMode) {}
void Object::AwakeAfterThreadedLoad() {}
void Object::CheckConsistency() {}
void Object::ResetToDefaults() {}
void Object::ResetFromSurroundings() {}
bool Object::HostsScriptInstance() const { return false; }
const TypeRecord* Object::GetType() const { return &s_TypeRecord; }
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::IsSpecialAsset() const { return false; }
void Object::SetHideFlags(uint32_t hideFlags) { StoreHideFlags(hideFlags); }
int64_t Object::GetRuntimeMemorySize() const { return 0; }
bool Object::HasScriptLayout() const { return false; }
void Object::BinaryWrite(BinaryWriteTransfer&) {}
void Object::BinaryRead(BinaryReadTransfer&) {}
void Object::RemapReferences(PPtrRemapTransfer&) {}
void Object::BuildTypeTree(TypeTreeBuildTransfer&) {}
void Object::ReadTypeTree(TypeTreeReadTransfer&) {}

void Object::SetCachedScriptingObject(ManagedObject* object)
{
    const ManagedObjectBridge* bridge = GetManagedObjectBridge();
    if (bridge == nullptr)
        return;
    if (object != nullptr)
    {
        bridge->acquireStrong(m_ManagedObject, object);
    }
    else if (m_ManagedObject.HasTarget())
    {
        bridge->clearCachedPtr(m_ManagedObject);
        bridge->release(m_ManagedObject);
    }
}
