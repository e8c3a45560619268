// The base of every engine object: its instance ID, its flags word (memory label, hide flags,
// persistence and runtime type index), its event list and its managed counterpart.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/ManagedObjectHandle.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/objects/TypeRegistry.h"

typedef int32_t InstanceID;
struct ObjectEventNode;

// Why AwakeAfterLoad runs.
enum AwakeMode : int32_t
{
    kAwakeDefault = 0,
    kAwakeAfterLoad = 3,
    kAwakeAfterCreation = 4, // created, instantiated or added
    kAwakeAfterActivation = 8,
};

// Hide flags set by scripts (7 bits).
enum HideFlags : uint32_t
{
    kHideFlagDontSave = 4,       // scene clean-up and object searches leave the object alone
    kHideFlagDontUnload = 64,    // destroy requests refuse the object
    kHideFlagsMask = 127,
};

class Object
{
public:
    explicit Object(MemLabelId label);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Keep this order: every class appends its own operations after these.
    virtual ~Object();
    virtual void CleanupBeforeDestroy();
    virtual void AwakeAfterLoad(AwakeMode mode);
    virtual void AwakeAfterThreadedLoad();
    virtual void CheckConsistency();
    virtual void ResetToDefaults();
    virtual void ResetFromSurroundings();
    virtual bool HostsScriptInstance() const;
    virtual const TypeRecord* GetType() const;
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool IsSpecialAsset() const;
    virtual void SetHideFlags(uint32_t hideFlags);
    virtual int64_t GetRuntimeMemorySize() const;
    virtual void SetCachedScriptingObject(ManagedObject* object);
    virtual bool HasScriptLayout() const;
    virtual void BinaryWrite(BinaryWriteTransfer& transfer);
    virtual void BinaryRead(BinaryReadTransfer& transfer);
    virtual void RemapReferences(PPtrRemapTransfer& transfer);
    virtual void BuildTypeTree(TypeTreeBuildTransfer& transfer);
    virtual void ReadTypeTree(TypeTreeReadTransfer& transfer);

    static TypeRecord s_TypeRecord;
    static const TypeRecord* GetTypeStatic() { return &s_TypeRecord; }
    static void RegisterClass(const char* module);

    InstanceID GetInstanceID() const { return m_InstanceID; }
    MemLabelId GetMemoryLabel() const { return MemLabelId{int32_t(m_Flags & kLabelMask)}; }
    uint32_t GetHideFlags() const { return (m_Flags >> kHideFlagsShift) & kHideFlagsMask; }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    // All ones (2047) until the object is registered.
    uint32_t GetRuntimeTypeIndex() const { return m_Flags >> kTypeIndexShift; }
    template<class T>
    bool Is() const { return IsDerivedFrom(GetRuntimeTypeIndex(), T::GetTypeStatic()); }
    bool IsOfType(const TypeRecord* type) const { return IsDerivedFrom(GetRuntimeTypeIndex(), type); }

    const ManagedObjectHandle& GetManagedObjectHandle() const { return m_ManagedObject; }

    // Scripts read native instance IDs at this offset.
    static constexpr size_t GetOffsetOfInstanceIdMember() { return 8; }

    // Set by the object registry (ObjectRegistry.h) only.
    void SetInstanceIDInternal(InstanceID id) { m_InstanceID = id; }
    void SetRuntimeTypeIndexInternal(uint32_t index) { m_Flags = (m_Flags & ~(kTypeIndexAllOnes << kTypeIndexShift)) | (index << kTypeIndexShift); }
    void SetIsPersistentInternal(bool persistent) { m_Flags = persistent ? (m_Flags | kPersistentBit) : (m_Flags & ~kPersistentBit); }
    ObjectEventNode*& EventListInternal() { return m_EventList; }

protected:
    void StoreHideFlags(uint32_t hideFlags) { m_Flags = (m_Flags & ~(kHideFlagsMask << kHideFlagsShift)) | ((hideFlags & kHideFlagsMask) << kHideFlagsShift); }

private:
    static constexpr uint32_t kLabelMask = 0xFFF;
    static constexpr uint32_t kHideFlagsShift = 13;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kTypeIndexShift = 21;
    static constexpr uint32_t kTypeIndexAllOnes = 0x7FF;

    InstanceID m_InstanceID;
    uint32_t m_Flags;
    ObjectEventNode* m_EventList;
    ManagedObjectHandle m_ManagedObject;
};

// The object as T, or null when it is null or of another class.
template<class T>
T* ObjectCast(Object* object)
{
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

template<class T>
const TypeRecord* TypeOf()
{
    return T::GetTypeStatic();
}
