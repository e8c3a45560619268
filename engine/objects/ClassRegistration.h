// Registration of native classes in the type registry.
//
// In the class body:
//   REDER_DECLARE_CLASS(GameObject, EditorExtension)
// In the class's .cpp (class name as stored in data, native namespace, persistent type ID, flags):
//   REDER_IMPLEMENT_CLASS(GameObject, "GameObject", "", 1, kTypeConcrete)
//   REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(GameObject, "GameObject", "", 1, kTypeConcrete,
//                                        InitializeClass, nullptr, CleanupClass)
//   REDER_IMPLEMENT_CLASS_WITH_ATTRIBUTES(MonoBehaviour, "MonoBehaviour", "", 114, kTypeConcrete, kMonoBehaviourAttributes)
// At engine start-up the module's registration calls GameObject::RegisterClass("Core").
// A concrete class needs a constructor taking the memory label; abstract classes get no factory.
#pragma once
#include <cstdint>
#include <new>
#include <type_traits>
#include "engine/core/memory/Memory.h"
#include "engine/objects/TypeRegistry.h"

enum TypeFlags : uint32_t
{
    kTypeConcrete = 0,
    kTypeAbstract = 1,
    kTypeSealed = 2,
    kTypeEditorOnly = 4,
};

template<class T>
Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode mode)
{
    void* memory = MallocWithLabel(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    if constexpr (std::is_constructible_v<T, MemLabelId, ObjectCreationMode>)
        return new (memory) T(label, mode);
    else
        return new (memory) T(label);
}

template<class T, uint32_t Flags>
void RegisterObjectClass(const char* module, const char* className, const char* classNamespace, int32_t persistentTypeID,
                         TypeCallback initialize, TypeCallback postInitialize, TypeCallback cleanup,
                         const TypeAttribute* attributes = nullptr, uint64_t attributeCount = 0)
{
    TypeRegistration registration = {};
    TypeRecord& description = registration.description;
    description.base = T::Super::GetTypeStatic();
    if constexpr ((Flags & kTypeAbstract) == 0)
        description.factory = &ProduceObjectOfClass<T>;
    description.className = className;
    description.classNamespace = classNamespace;
    description.module = module;
    description.persistentTypeID = persistentTypeID;
    description.size = int32_t(sizeof(T));
    description.isAbstract = (Flags & kTypeAbstract) != 0;
    description.isSealed = (Flags & kTypeSealed) != 0;
    description.isEditorOnly = (Flags & kTypeEditorOnly) != 0;
    description.attributes = attributes;
    description.attributeCount = attributeCount;
    registration.typeRecord = &T::s_TypeRecord;
    registration.initializeCallback = initialize;
    registration.postInitializeCallback = postInitialize;
    registration.cleanupCallback = cleanup;
    RegisterType(registration);
}

#define REDER_DECLARE_CLASS(ClassName, BaseName)                                  \
public:                                                                           \
    using Super = BaseName;                                                       \
    static TypeRecord s_TypeRecord;                                               \
    static const TypeRecord* GetTypeStatic() { return &s_TypeRecord; }            \
    const TypeRecord* GetType() const override { return &s_TypeRecord; }          \
    static void RegisterClass(const char* module);

#define REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(ClassName, nameText, namespaceText, persistentID, flags, initialize, postInitialize, cleanup) \
    TypeRecord ClassName::s_TypeRecord;                                                                                               \
    void ClassName::RegisterClass(const char* module)                                                                                 \
    {                                                                                                                                 \
        RegisterObjectClass<ClassName, (flags)>(module, nameText, namespaceText, persistentID, initialize, postInitialize, cleanup);  \
    }

// attributes: a static array of TypeAttribute; the class carries every attribute listed.
#define REDER_IMPLEMENT_CLASS_WITH_ATTRIBUTES(ClassName, nameText, namespaceText, persistentID, flags, attributes)                            \
    TypeRecord ClassName::s_TypeRecord;                                                                                                 \
    void ClassName::RegisterClass(const char* module)                                                                                   \
    {                                                                                                                                   \
        RegisterObjectClass<ClassName, (flags)>(module, nameText, namespaceText, persistentID, nullptr, nullptr, nullptr, attributes,     \
                                                sizeof(attributes) / sizeof(attributes[0]));                                            \
    }

#define REDER_IMPLEMENT_CLASS(ClassName, nameText, namespaceText, persistentID, flags) \
    REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(ClassName, nameText, namespaceText, persistentID, flags, nullptr, nullptr, nullptr)
