#include "engine/animation/components/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
GenericAnimationBindingCache* s_Cache = nullptr;

constexpr uint32_t kMetaBoolByte = 0x100;
constexpr uint8_t kAnimatorChannelBinding = 8;

// Native reference fields are animated through the custom bindings of their classes (material
// slots, sprites), never through a class table.
int32_t BindingTypeOfNode(const TypeTreeIterator& node)
{
    if ((node.GetNode().metaFlags & kMetaNotAnimatable) != 0)
        return kUnbound;
    const std::string_view type(node.TypeName());
    if (type == "float")
        return kBindFloat;
    if (type == "bool" || (type == "UInt8" && (node.GetNode().metaFlags & kMetaBoolByte) != 0))
        return kBindBool;
    if (type == "int")
        return kBindInt;
    return kUnbound;
}

// Every field of the native part with a fixed offset and an animatable type; the hash goes on
// from the parent's CRC-32 state with "." and the field's name.
void CollectEntries(const TypeTreeIterator& parent, uint32_t parentState, bool hasParent, dynamic_array<BindingTableEntry>& entries)
{
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsEnd(); child = child.NextSibling())
    {
        uint32_t state = parentState;
        if (hasParent)
            state = Crc32Update(state, ".", 1);
        const char* name = child.Name();
        state = Crc32Update(state, name, strlen(name));
        const int32_t offset = child.ByteOffset();
        const int32_t type = BindingTypeOfNode(child);
        if (offset >= 0 && type != kUnbound)
            entries.push_back({Crc32Finish(state), uint32_t(offset), type, nullptr});
        CollectEntries(child, state, true, entries);
    }
}

constexpr uint32_t kManagedOffsetBit = 0x80000000u;

// The managed field at a dotted path of the class (nested value types from the outermost, each
// name searched in the class and its bases), or null.
ManagedField* FindManagedField(ManagedClass* klass, std::string_view path)
{
    std::vector<ManagedField*> fields;
    while (klass != nullptr)
    {
        const size_t dot = path.find('.');
        const std::string_view name = path.substr(0, dot);
        ManagedField* found = nullptr;
        for (ManagedClass* owner = klass; owner != nullptr && found == nullptr; owner = ManagedClassParent(owner))
        {
            fields.clear();
            ManagedClassFields(owner, fields);
            for (ManagedField* field : fields)
                if (field->name == name)
                {
                    found = field;
                    break;
                }
        }
        if (found == nullptr || dot == std::string_view::npos)
            return found;
        klass = found->type.klass;
        path = path.substr(dot + 1);
    }
    return nullptr;
}

bool IsEnumField(ManagedClass* klass, std::string_view path)
{
    const ManagedField* field = FindManagedField(klass, path);
    return field != nullptr && field->type.klass != nullptr && ManagedClassIsEnum(field->type.klass);
}

// Every field of the managed part with a fixed offset and an animatable type, by dotted path. An
// int is an enum when its managed field is one; a field the class does not have is skipped.
void CollectScriptEntries(const TypeTreeIterator& parent, const std::string& parentPath, ManagedClass* klass, dynamic_array<BindingTableEntry>& entries)
{
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsEnd(); child = child.NextSibling())
    {
        const std::string path = parentPath.empty() ? std::string(child.Name()) : parentPath + "." + child.Name();
        const uint32_t offset = uint32_t(child.ByteOffset());
        // A reference field directly below the script holds managed objects of the field's class;
        // the class is kept so that no object of another class is ever stored in it.
        const bool scriptReference = parentPath.empty() && std::string_view(child.TypeName()).substr(0, 6) == "PPtr<$";
        int32_t type = scriptReference ? kBindObjectReference : BindingTypeOfNode(child);
        if (child.ByteOffset() != -1 && (offset & kManagedOffsetBit) != 0 && type != kUnbound)
        {
            const ManagedField* field = FindManagedField(klass, path);
            if (field == nullptr || (scriptReference && field->type.klass == nullptr))
                type = kUnbound;
            else if (type == kBindInt && IsEnumField(klass, path))
                type = kBindEnum;
            if (type != kUnbound)
            {
                const BindingTableEntry entry{ComputeCrc32(std::string_view(path)), offset & ~kManagedOffsetBit, type,
                                              scriptReference ? field->type.klass : nullptr};
                entries.push_back(entry);
            }
        }
        CollectScriptEntries(child, path, klass, entries);
    }
}

// Header and entries in one block of exactly their size.
ClassBindingTable* NewTable(dynamic_array<BindingTableEntry>& entries, const TypeRecord* type, ManagedClass* scriptClass)
{
    std::sort(entries.begin(), entries.end(), [](const BindingTableEntry& a, const BindingTableEntry& b) { return a.attributeHash < b.attributeHash; });
    const size_t bytes = sizeof(ClassBindingTable) + sizeof(BindingTableEntry) * entries.size();
    void* block = MallocWithLabel(bytes, alignof(ClassBindingTable), kMemAnimation, kAllocateOptionNone, __FILE__, __LINE__);
    ravidez::memory::InPlaceAllocator layout(block, bytes);
    ClassBindingTable* table = static_cast<ClassBindingTable*>(layout.Allocate(sizeof(ClassBindingTable), alignof(ClassBindingTable)));
    table->scriptClass = scriptClass;
    table->type = type;
    table->count = uint32_t(entries.size());
    table->entries = static_cast<BindingTableEntry*>(layout.Allocate(sizeof(BindingTableEntry) * entries.size(), alignof(BindingTableEntry)));
    if (!entries.empty())
        memcpy(table->entries, entries.data(), sizeof(BindingTableEntry) * entries.size());
    return table;
}

ClassBindingTable* BuildTable(Object& object)
{
    TypeTree tree;
    BuildRunningTypeTree(object, tree, 0);
    dynamic_array<BindingTableEntry> entries(kMemTempAlloc);
    CollectEntries(tree.Root(), 0xFFFFFFFFu, false, entries);
    return NewTable(entries, object.GetType(), nullptr);
}

ClassBindingTable* BuildScriptTable(MonoBehaviour& behaviour, ManagedClass* klass, System::Object* instance)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &behaviour, size_t(behaviour.GetType()->size), instance, size_t(ManagedClassInstanceSize(klass)));
    behaviour.BuildTypeTree(transfer);
    dynamic_array<BindingTableEntry> entries(kMemTempAlloc);
    CollectScriptEntries(tree.Root(), std::string(), klass, entries);
    return NewTable(entries, behaviour.GetType(), klass);
}

const BindingTableEntry* FindTableEntry(const ClassBindingTable& table, uint32_t attributeHash)
{
    const BindingTableEntry* begin = table.entries;
    const BindingTableEntry* end = begin + table.count;
    const BindingTableEntry* entry =
        std::lower_bound(begin, end, attributeHash, [](const BindingTableEntry& e, uint32_t hash) { return e.attributeHash < hash; });
    return entry != end && entry->attributeHash == attributeHash ? entry : nullptr;
}

void ClearCacheScriptTables()
{
    if (s_Cache != nullptr)
        s_Cache->ClearScriptTables();
}

BoundCurve CustomBound(const BoundProperty& bound)
{
    BoundCurve custom;
    custom.boundValue = bound.customIndex;
    custom.targetObject = bound.targetObject;
    return custom;
}

bool StoreIfChanged(void* address, const void* value, size_t size)
{
    if (memcmp(address, value, size) == 0)
        return false;
    memcpy(address, value, size);
    return true;
}
} // namespace

MonoBehaviour* FindScriptComponent(GameObject& gameObject, ManagedClass* klass)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(&gameObject.GetComponentAtIndex(i));
        ManagedClass* own = behaviour != nullptr ? behaviour->GetClass() : nullptr;
        if (own != nullptr && (own == klass || ManagedClassIsSubclassOf(own, klass)))
            return behaviour;
    }
    return nullptr;
}

ManagedClass* ScriptClassOf(const PPtr<Object>& script)
{
    const MonoScript* resolved = dynamic_cast<const MonoScript*>(script.Resolve());
    return resolved != nullptr ? resolved->GetClass() : nullptr;
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (ClassBindingTable* table : m_NativeTables)
        if (table != nullptr)
            FreeWithLabel(table, kMemAnimation);
    ClearScriptTables();
}

const ClassBindingTable* GenericAnimationBindingCache::GetScriptTable(MonoBehaviour& behaviour)
{
    ManagedClass* klass = behaviour.GetClass();
    System::Object* instance = behaviour.GetInstance();
    if (klass == nullptr || instance == nullptr)
        return nullptr;
    for (const ClassBindingTable* table : m_ScriptTables)
        if (table->scriptClass == klass)
            return table;
    m_ScriptTables.push_back(BuildScriptTable(behaviour, klass, instance));
    return m_ScriptTables.back();
}

void GenericAnimationBindingCache::ClearScriptTables()
{
    for (ClassBindingTable* table : m_ScriptTables)
        FreeWithLabel(table, kMemAnimation);
    m_ScriptTables.clear();
}

const ClassBindingTable* GenericAnimationBindingCache::GetNativeTable(Object& component)
{
    const uint32_t index = component.GetRuntimeTypeIndex();
    if (m_NativeTables.size() <= index)
        m_NativeTables.resize_initialized(index + 1, nullptr);
    if (m_NativeTables[index] == nullptr)
        m_NativeTables[index] = BuildTable(component);
    return m_NativeTables[index];
}

void GenericAnimationBindingCache::RegisterCustomBinding(const TypeRecord* type, int32_t index, const IAnimationBinding* binding)
{
    if (type == nullptr || binding == nullptr || index < kFirstCustomBindingSlot || index >= kCustomBindingSlotCount)
    {
        ErrorString(FormatString("Custom animation binding %d cannot be registered", index).c_str());
        return;
    }
    m_CustomRegistrations.push_back({type, index});
    m_CustomBindings[index] = binding;
}

GenericBinding GenericAnimationBindingCache::CreateGenericBinding(const core::string& path, const TypeRecord* type, InstanceID script,
                                                                  const core::string& attribute, bool isPPtrCurve) const
{
    GenericBinding binding;
    binding.path = ComputeCrc32(std::string_view(path.c_str(), path.size()));
    binding.attribute = ComputeCrc32(std::string_view(attribute.c_str(), attribute.size()));
    binding.script = PPtr<Object>::FromInstanceID(script);
    binding.typeID = type != nullptr ? type->persistentTypeID : -1;
    binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
    if (type == nullptr)
        return binding;
    // Animator curves name their channel. Looked up each time: a record cached before the class
    // registers (or from an earlier registration) would never match.
    const TypeRecord* const animator = FindTypeByName("Animator");
    if (type == animator && animator != nullptr && !isPPtrCurve)
    {
        const int32_t channel = FindHumanCurveIndex(binding.attribute);
        if (channel >= 0)
        {
            binding.attribute = uint32_t(channel);
            binding.customType = kAnimatorChannelBinding;
            return binding;
        }
    }
    // An enum field of a script is never blended.
    if (!isPPtrCurve && type->IsDerivedFrom(TypeOf<MonoBehaviour>()))
        if (ManagedClass* klass = ScriptClassOf(binding.script))
            binding.isDiscreteCurve = IsEnumField(klass, std::string_view(attribute.c_str(), attribute.size())) ? 1 : 0;
    for (const CustomRegistration& registration : m_CustomRegistrations)
    {
        if (!type->IsDerivedFrom(registration.type))
            continue;
        GenericBinding custom = binding;
        if (m_CustomBindings[registration.index]->GenerateBinding(attribute, isPPtrCurve, custom))
        {
            custom.customType = uint8_t(registration.index);
            return custom;
        }
    }
    return binding;
}

int32_t GenericAnimationBindingCache::Bind(const GenericBinding& binding, Transform& target, BoundProperty& out)
{
    const TypeRecord* type = FindTypeByPersistentTypeID(binding.typeID);
    // The Animator's own values are bound by the Animator; out stays as it was.
    if (binding.customType == 0 && type != nullptr && type == FindTypeByName("Animator"))
        return kAnimatorBindingMarker;
    if (binding.customType == 0 && (type == nullptr || !type->IsDerivedFrom(TypeOf<MonoBehaviour>())))
        return Bind(type, binding.attribute, binding.isPPtrCurve != 0, binding.path == 0, target, out);
    return BindScriptOrCustom(binding, target, out);
}

int32_t GenericAnimationBindingCache::BindScriptOrCustom(const GenericBinding& binding, Transform& target, BoundProperty& out)
{
    out = BoundProperty();
    const TypeRecord* type = FindTypeByPersistentTypeID(binding.typeID);
    if (binding.customType == 0)
        return type != nullptr && type->IsDerivedFrom(TypeOf<MonoBehaviour>()) ? BindScriptField(binding, target, out) : kUnbound;
    const IAnimationBinding* custom = binding.customType < kCustomBindingSlotCount ? m_CustomBindings[binding.customType] : nullptr;
    Reder::Component* component = type != nullptr ? target.GetGameObject().QueryComponentByType(type) : nullptr;
    if (custom == nullptr || component == nullptr)
        return kUnbound;
    BoundCurve bound;
    bound.targetObject = component;
    if (custom->BindValue(*component, binding, bound) == nullptr || bound.targetObject == nullptr)
        return kUnbound;
    // The binding may pick another component of the type (a script's own component).
    out.bindingType = binding.customType;
    out.targetObject = bound.targetObject;
    out.targetInstanceID = bound.targetObject->GetInstanceID();
    out.customBinding = custom;
    out.customIndex = bound.boundValue;
    return out.bindingType;
}

int32_t GenericAnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& target, BoundProperty& out)
{
    out = BoundProperty();
    ManagedClass* klass = ScriptClassOf(binding.script);
    MonoBehaviour* behaviour = klass != nullptr ? FindScriptComponent(target.GetGameObject(), klass) : nullptr;
    const ClassBindingTable* table = behaviour != nullptr ? GetScriptTable(*behaviour) : nullptr;
    const BindingTableEntry* entry = table != nullptr ? FindTableEntry(*table, binding.attribute) : nullptr;
    // A reference curve binds only to a reference field, a value curve only to a value field.
    if (entry == nullptr || (binding.isPPtrCurve != 0) != (entry->bindingType == kBindObjectReference))
        return kUnbound;
    out.targetPtr = reinterpret_cast<uint8_t*>(behaviour->GetInstance()) + entry->offset;
    out.bindingType = entry->bindingType;
    out.referencedScriptClass = entry->referencedScriptClass;
    out.targetObject = behaviour;
    out.targetInstanceID = behaviour->GetInstanceID();
    return entry->bindingType;
}

int32_t GenericAnimationBindingCache::Bind(const TypeRecord* type, uint32_t attributeHash, bool isObjectReference, bool pathIsEmpty, Transform& target,
                                           BoundProperty& out)
{
    out = BoundProperty();
    if (type == nullptr)
        return kUnbound;
    GameObject& gameObject = target.GetGameObject();
    if (type == TypeOf<GameObject>())
    {
        // The animated root's own active flag is never bound.
        static const uint32_t kIsActiveHash = ComputeCrc32(std::string_view("m_IsActive"));
        if (attributeHash != kIsActiveHash || pathIsEmpty || isObjectReference)
            return kUnbound;
        out.bindingType = kBindGameObjectActive;
        out.targetObject = &gameObject;
        out.targetInstanceID = gameObject.GetInstanceID();
        return kBindGameObjectActive;
    }
    Reder::Component* component = gameObject.QueryComponentByType(type);
    if (component == nullptr)
        return kUnbound;
    const ClassBindingTable* table = GetNativeTable(*component);
    const BindingTableEntry* entry = FindTableEntry(*table, attributeHash);
    if (entry == nullptr)
        return kUnbound;
    // Native fields are values; an object-reference curve binds only to a reference field.
    if (isObjectReference != (entry->bindingType == kBindObjectReference))
        return kUnbound;
    out.targetPtr = reinterpret_cast<uint8_t*>(component) + entry->offset;
    out.bindingType = entry->bindingType;
    out.targetObject = component;
    out.targetInstanceID = component->GetInstanceID();
    return entry->bindingType;
}

GenericBinding CreateTransformBinding(const core::string& path, uint32_t channel)
{
    GenericBinding binding;
    binding.path = ComputeCrc32(std::string_view(path.c_str(), path.size()));
    binding.attribute = channel;
    binding.typeID = TypeOf<Transform>()->persistentTypeID;
    return binding;
}

bool IsAnimatorChannelBinding(const GenericBinding& binding)
{
    const TypeRecord* animator = FindTypeByName("Animator");
    return animator != nullptr && binding.typeID == animator->persistentTypeID && binding.customType == kAnimatorChannelBinding;
}

GenericAnimationBindingCache& GetGenericAnimationBindingCache()
{
    if (s_Cache == nullptr)
    {
        s_Cache = new GenericAnimationBindingCache();
        GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&ClearCacheScriptTables);
    }
    return *s_Cache;
}

void DestroyGenericAnimationBindingCache()
{
    if (s_Cache != nullptr)
        GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&ClearCacheScriptTables);
    delete s_Cache;
    s_Cache = nullptr;
}

float GetFloatValue(const BoundProperty& bound)
{
    if (bound.customBinding != nullptr)
        return bound.customBinding->GetFloatValue(CustomBound(bound));
    switch (bound.bindingType)
    {
        case kBindFloat:
        {
            float value;
            memcpy(&value, bound.targetPtr, 4);
            return value;
        }
        case kBindBool:
            return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
        case kBindGameObjectActive:
            return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        case kBindInt:
        case kBindEnum:
        {
            int32_t value;
            memcpy(&value, bound.targetPtr, 4);
            return float(value);
        }
        default:
            return 0.0f;
    }
}

bool SetFloatValue(const BoundProperty& bound, float value)
{
    // Custom bindings report no change.
    if (bound.customBinding != nullptr)
    {
        bound.customBinding->SetFloatValue(CustomBound(bound), value);
        return false;
    }
    switch (bound.bindingType)
    {
        case kBindFloat:
            return StoreIfChanged(bound.targetPtr, &value, 4);
        case kBindBool:
        {
            const uint8_t on = (value < -0.001f || value > 0.001f) ? 1 : 0;
            return StoreIfChanged(bound.targetPtr, &on, 1);
        }
        case kBindGameObjectActive:
            static_cast<GameObject*>(bound.targetObject)->SetSelfActive(value < -0.001f || value > 0.001f);
            return false;
        case kBindInt:
        case kBindEnum:
        {
            // Rounded half up; values beyond the int range saturate, NaN is 0.
            const double rounded = std::floor(double(value) + 0.5);
            const int32_t stored = std::isnan(rounded) ? 0 : int32_t(std::clamp(rounded, -2147483648.0, 2147483647.0));
            return StoreIfChanged(bound.targetPtr, &stored, 4);
        }
        default:
            return false;
    }
}

InstanceID GetPPtrValue(const BoundProperty& bound)
{
    if (bound.customBinding != nullptr)
        return bound.customBinding->GetObjectReferenceValue(CustomBound(bound));
    if (bound.bindingType != kBindObjectReference || bound.targetPtr == nullptr)
        return 0;
    return InstanceIDOfManagedObject(*static_cast<System::Object* const*>(bound.targetPtr));
}

bool SetPPtrValue(const BoundProperty& bound, InstanceID value)
{
    if (bound.customBinding != nullptr)
    {
        bound.customBinding->SetObjectReferenceValue(CustomBound(bound), value);
        return false;
    }
    if (bound.bindingType != kBindObjectReference || bound.targetPtr == nullptr || bound.referencedScriptClass == nullptr)
        return false;
    // A field takes only objects of its class (or none).
    Object* object = value != 0 ? PPtr<Object>::FromInstanceID(value).Resolve() : nullptr;
    System::Object* managed = object != nullptr ? GetOrCreateManagedObject(object) : nullptr;
    ManagedClass* klass = managed != nullptr ? ManagedObjectClass(managed) : nullptr;
    const bool fits = klass != nullptr && (klass == bound.referencedScriptClass || ManagedClassIsSubclassOf(klass, bound.referencedScriptClass));
    System::Object*& stored = *static_cast<System::Object**>(bound.targetPtr);
    if ((value != 0 && !fits) || stored == managed)
        return false;
    stored = managed;
    return true;
}

void NotifyAnimatedObject(Object& object)
{
    object.AwakeAfterLoad(AwakeMode(16));
}
