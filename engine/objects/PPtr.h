// Object references that survive saving and loading. In memory a PPtr holds the target's instance
// ID and a DirectPPtr its address; in a serialized file both are (file ID, path ID).
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/objects/ObjectRegistry.h"

// Meta flags of the two stored halves of a reference.
inline constexpr uint32_t kReferenceMetaFlags = 0x800001;
inline constexpr uint32_t kOwnershipReferenceMetaFlags = 1; // a component's GameObject, a GameObject's components

// Writes, reads or remaps one reference held as an instance ID. True when id was replaced (read,
// or written back by the remapping).
template<class TransferFunction>
bool TransferInstanceID(TransferFunction& transfer, InstanceID& id, uint32_t metaFlags)
{
    if constexpr (TransferFunction::kIsRemapping)
    {
        return transfer.RemapInstanceID(id);
    }
    else
    {
        bool serializedFile = (transfer.GetFlags() & kTransferSerializedFile) != 0;
        int32_t fileID = 0;
        int64_t pathID = 0;
        if constexpr (TransferFunction::kIsWriting)
        {
            if (serializedFile)
                InstanceIDToSerializedObjectIdentifier(id, fileID, pathID);
            else
                fileID = id;
        }
        transfer.Transfer(fileID, "m_FileID", metaFlags);
        transfer.Transfer(pathID, "m_PathID", metaFlags);
        if constexpr (TransferFunction::kIsReading)
        {
            id = serializedFile ? SerializedObjectIdentifierToInstanceID(fileID, pathID) : fileID;
            return true;
        }
        return false;
    }
}

// "PPtr<ClassName>", the stored type name of a reference to T.
template<class T>
const char* ReferenceTypeName()
{
    static const core::string name = core::string("PPtr<") + std::string_view(TypeOf<T>()->className) + ">";
    return name.c_str();
}

template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(InstanceID id)
    {
        PPtr reference;
        reference.m_InstanceID = id;
        return reference;
    }

    InstanceID GetInstanceID() const { return m_InstanceID; }
    bool IsNull() const { return m_InstanceID == 0; }
    // The target, loaded when needed; null when it is gone or is not a T.
    T* Resolve() const { return ObjectCast<T>(ResolveInstanceID(m_InstanceID)); }
    T* operator->() const { return Resolve(); }
    explicit operator bool() const { return Resolve() != nullptr; }
    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }

    static const char* GetTypeString() { return ReferenceTypeName<T>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, m_InstanceID, kReferenceMetaFlags); }

private:
    InstanceID m_InstanceID;
};

// A reference held as the target's address, for the links the object model follows every frame.
template<class T>
class DirectPPtr
{
public:
    DirectPPtr() : m_Object(nullptr) {}
    DirectPPtr(T* object) : m_Object(object) {}

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    operator T*() const { return m_Object; }
    InstanceID GetInstanceID() const { return m_Object != nullptr ? m_Object->GetInstanceID() : 0; }

    static const char* GetTypeString() { return ReferenceTypeName<T>(); }
    // A read or remapped target that is not a T is stored as null.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        InstanceID id = GetInstanceID();
        if (!TransferInstanceID(transfer, id, kOwnershipReferenceMetaFlags))
            return;
        bool threaded = TransferFunction::kIsReading && (transfer.GetFlags() & kTransferResolveOnLoadingThread) != 0;
        Object* target = threaded ? ResolveInstanceIDLocked(id, true) : ResolveInstanceID(id);
        // A target that is still being loaded is not registered yet, so its class is asked
        // through its type record rather than its runtime type bits.
        m_Object = target != nullptr && target->GetType()->IsDerivedFrom(TypeOf<T>()) ? static_cast<T*>(target) : nullptr;
    }

private:
    T* m_Object;
};
