#include "engine/scripting/runtime/ManagedMetadata.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <sys/mman.h>
#include <string_view>
#include <unordered_map>
#include "engine/core/containers/HashMap.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/LeakCheck.h"
#include "engine/core/text/StringFormat.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace
{
// Address space for class records; pages are only committed when used.
constexpr size_t kMaxManagedClasses = 1 << 16;
// Fields and methods of every class: the start registers some tens of thousands.
constexpr size_t kMaxManagedFields = 1 << 18;
constexpr size_t kMaxManagedMethods = 1 << 18;

void* ReserveRecords(size_t bytes, const char* what)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
    {
        FatalErrorString(FormatString("Could not reserve memory for managed %s records", what).c_str());
        abort();
    }
#if defined(REDER_LEAK_CHECKED)
    // The records live as long as the process and hold the only pointers to their names, methods
    // and fields: the leak checker must look inside them, as it does inside heap blocks.
    __lsan_register_root_region(memory, bytes);
#endif
    return memory;
}

ManagedClass* ClassArena()
{
    static ManagedClass* const arena = static_cast<ManagedClass*>(ReserveRecords(kMaxManagedClasses * sizeof(ManagedClass), "class"));
    return arena;
}

std::atomic<uint32_t> s_ClassRecordCount{0};

// Field and method records live as long as the process too: one slot each of an arena of their
// own instead of an allocation apiece, packed in the order the classes are described.
template<class Record, size_t kMax>
Record* NewRecordIn(const char* what)
{
    static Record* const arena = static_cast<Record*>(ReserveRecords(kMax * sizeof(Record), what));
    static std::atomic<size_t> s_Count{0};
    const size_t index = s_Count.fetch_add(1);
    if (index >= kMax)
    {
        FatalErrorString(FormatString("Too many managed %s records", what).c_str());
        abort();
    }
    return new (&arena[index]) Record();
}

std::mutex s_ImageMutex;
std::vector<ManagedImage*> s_Images;
// The generic definitions of every image (List`1 ...), in the order they were made: each closed
// generic type looks its own up by name.
std::vector<ManagedClass*> s_GenericDefinitions;

// The registration that is running, so that base classes and value-type fields of the same
// assembly can be described before the classes that use them.
struct RegistrationRun
{
    const std::vector<ManagedAssemblyBuilder::Entry>* entries = nullptr;
    std::vector<uint8_t> state; // 0 waiting, 1 being described, 2 done
    ManagedImage* image = nullptr;
    // The run makes its records one after another in the arena: the entry of each, by its place
    // from the first.
    ManagedClass* firstRecord = nullptr;
    std::vector<uint32_t> entryOfRecord;
    bool allPlaced = true; // else records of the run lie elsewhere too, and are searched for
};
RegistrationRun* s_CurrentRun = nullptr;
std::recursive_mutex s_RegistrationMutex;

void DescribeEntry(RegistrationRun& run, size_t index)
{
    if (run.state[index] != 0)
        return;
    run.state[index] = 1;
    const ManagedAssemblyBuilder::Entry& entry = (*run.entries)[index];
    entry.describe(*entry.slot, run.image);
    run.state[index] = 2;
}

// Classes that need a type whose module is not loaded, with that type's name.
std::mutex s_MissingTypeMutex;
std::unordered_map<const ManagedClass*, std::string> s_MissingTypes;
// Set with the first entry: until a module is missing, no class needs a look.
std::atomic<bool> s_AnyMissingType{false};

std::string MissingTypeOf(const ManagedClass* klass)
{
    if (!s_AnyMissingType.load(std::memory_order_acquire))
        return std::string();
    std::lock_guard<std::mutex> lock(s_MissingTypeMutex);
    const auto found = s_MissingTypes.find(klass);
    return found != s_MissingTypes.end() ? found->second : std::string();
}

void NoteMissingTypeName(const ManagedClass* klass, const std::string& typeName)
{
    std::lock_guard<std::mutex> lock(s_MissingTypeMutex);
    s_MissingTypes.emplace(klass, typeName);
    s_AnyMissingType.store(true, std::memory_order_release);
}

std::string ComputeFullName(const ManagedClass* klass)
{
    std::string name;
    if (klass->declaringType != nullptr)
        name = ComputeFullName(klass->declaringType) + "/" + klass->name;
    else if (klass->nameSpace.empty())
        name = klass->name;
    else
        name = klass->nameSpace + "." + klass->name;
    if (!klass->genericArguments.empty())
    {
        name += "[";
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
        {
            if (i != 0)
                name += ",";
            // A missing argument (its module is not loaded) has no name to give.
            name += klass->genericArguments[i] != nullptr ? klass->genericArguments[i]->fullName : std::string("?");
        }
        name += "]";
    }
    return name;
}

ManagedClass* FindGenericDefinition(const std::string& nameSpace, const std::string& name)
{
    std::lock_guard<std::mutex> lock(s_ImageMutex);
    // Images in their load order, and each image's definitions in theirs, as the images list them.
    ManagedClass* found = nullptr;
    for (ManagedClass* klass : s_GenericDefinitions)
        if (klass->name == name && klass->nameSpace == nameSpace &&
            (found == nullptr || std::find(s_Images.begin(), s_Images.end(), klass->image) < std::find(s_Images.begin(), s_Images.end(), found->image)))
            found = klass;
    return found;
}

// Adds the interfaces a class or interface declares, and theirs, at their offsets from the
// object's start; the first path to an interface gives its offset.
void CollectInterfaces(const ManagedClass* from, int32_t start, std::vector<ManagedInterfaceSlot>& table)
{
    for (size_t i = 0; i < from->interfaces.size(); ++i)
    {
        const ManagedClass* interfaceClass = from->interfaces[i];
        const int32_t offset = start + from->interfaceOffsets[i];
        bool known = false;
        for (const ManagedInterfaceSlot& slot : table)
            known = known || slot.interfaceClass == interfaceClass;
        if (!known)
            table.push_back({interfaceClass, offset});
        CollectInterfaces(interfaceClass, offset, table);
    }
}
} // namespace

ManagedClass* NewManagedClassRecord()
{
    ManagedClass* arena = ClassArena();
    const uint32_t index = s_ClassRecordCount.fetch_add(1);
    if (index >= kMaxManagedClasses)
    {
        FatalErrorString("Too many managed classes");
        abort();
    }
    ManagedClass* klass = new (&arena[index]) ManagedClass();
    // The type tests of a class without parent or interfaces, kept until the record is finished.
    klass->self = klass;
    klass->ancestors = &klass->self;
    klass->depth = 0;
    return klass;
}

void FinishManagedTypeTests(ManagedClass* klass)
{
    // Root first: filled from the class upwards into a chain of the right length.
    size_t length = 0;
    for (const ManagedClass* c = klass; c != nullptr; c = c->parent)
        ++length;
    klass->ancestorChain.resize(length);
    for (const ManagedClass* c = klass; c != nullptr; c = c->parent)
        klass->ancestorChain[--length] = c;
    klass->ancestors = klass->ancestorChain.data();
    klass->depth = static_cast<int32_t>(klass->ancestorChain.size()) - 1;

    klass->interfaceTable.clear();
    for (const ManagedClass* c = klass; c != nullptr; c = c->parent)
        CollectInterfaces(c, 0, klass->interfaceTable);
    klass->interfaceSlots = klass->interfaceTable.data();
    klass->interfaceSlotCount = static_cast<int32_t>(klass->interfaceTable.size());
}

bool IsManagedClassRecord(const void* candidate)
{
    const ManagedClass* arena = ClassArena();
    const uintptr_t address = reinterpret_cast<uintptr_t>(candidate);
    const uintptr_t start = reinterpret_cast<uintptr_t>(arena);
    const uintptr_t end = start + s_ClassRecordCount.load(std::memory_order_acquire) * sizeof(ManagedClass);
    return address >= start && address < end && (address - start) % sizeof(ManagedClass) == 0;
}

ManagedImage* FindLoadedManagedImage(const char* fileName)
{
    std::lock_guard<std::mutex> lock(s_ImageMutex);
    for (ManagedImage* image : s_Images)
        if (image->fileName == fileName)
            return image;
    return nullptr;
}

ManagedImage* GetOrCreateManagedImage(const char* fileName)
{
    if (ManagedImage* image = FindLoadedManagedImage(fileName))
        return image;
    std::lock_guard<std::mutex> lock(s_ImageMutex);
    ManagedImage* image = new ManagedImage();
    image->fileName = fileName;
    const char* dot = strrchr(fileName, '.');
    image->assemblyName.assign(fileName, dot ? static_cast<size_t>(dot - fileName) : strlen(fileName));
    s_Images.push_back(image);
    return image;
}

// The first class of an image's classes under each hash of "namespace/name"; it covers the first
// indexedClasses. A hash names no class twice only by chance: each found class is checked by name.
struct ManagedClassIndex
{
    core::hash_map<uint64_t, ManagedClass*> byName;
    size_t indexedClasses = 0;
};

namespace
{
uint64_t ClassNameHash(std::string_view nameSpace, std::string_view name)
{
    uint64_t hash = 0xCBF29CE484222325ull; // FNV-1a
    auto add = [&hash](std::string_view text) {
        for (const char c : text)
            hash = (hash ^ uint8_t(c)) * 0x100000001B3ull;
    };
    add(nameSpace);
    add("/");
    add(name);
    return hash;
}

bool IsTopLevelClassNamed(const ManagedClass* klass, const char* nameSpace, const char* name, size_t nameLength)
{
    return klass->declaringType == nullptr && klass->name.size() == nameLength && klass->name.compare(0, nameLength, name, nameLength) == 0 &&
           klass->nameSpace == nameSpace;
}
} // namespace

ManagedClass* FindManagedTopLevelClass(ManagedImage* image, const char* nameSpace, const char* name, size_t nameLength)
{
    std::lock_guard<std::mutex> lock(s_ImageMutex);
    if (image->classIndex == nullptr)
        image->classIndex = new ManagedClassIndex(); // lives as long as the image
    ManagedClassIndex& index = *image->classIndex;
    for (; index.indexedClasses < image->classes.size(); ++index.indexedClasses)
    {
        ManagedClass* klass = image->classes[index.indexedClasses];
        index.byName.insert(ClassNameHash(klass->nameSpace, klass->name), klass);
    }
    const auto found = index.byName.find(ClassNameHash(nameSpace, std::string_view(name, nameLength)));
    if (found == index.byName.end())
        return nullptr;
    if (IsTopLevelClassNamed(found->second, nameSpace, name, nameLength))
        return found->second;
    // The first of the hash is nested (it became so after it was listed) or has another name: the
    // others in order.
    for (ManagedClass* klass : image->classes)
        if (IsTopLevelClassNamed(klass, nameSpace, name, nameLength))
            return klass;
    return nullptr;
}

std::vector<ManagedImage*> GetLoadedManagedImages()
{
    std::lock_guard<std::mutex> lock(s_ImageMutex);
    return s_Images;
}

bool ManagedClassIsSubclassOf(const ManagedClass* klass, const ManagedClass* other)
{
    if (klass == nullptr || other == nullptr)
        return false;
    if (ManagedClassHasBase(klass, other))
        return true;
    return other->kind == ManagedClassKind::Interface && ManagedInterfaceOffset(klass, other) >= 0;
}

bool ManagedObjectIsInstanceOf(const System::Object* object, const ManagedClass* klass)
{
    return object != nullptr && ManagedClassIsSubclassOf(object->GetManagedClass(), klass);
}

const ManagedClass* ManagedObjectClassOf(const System::Object* object)
{
    return object ? object->GetManagedClass() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Record building.

void PrepareManagedClass(ManagedClass* klass, ManagedImage* image, const ManagedClassShape& shape)
{
    klass->image = image;
    klass->kind = shape.kind;
    klass->parent = shape.parent;
    klass->instanceSize = shape.instanceSize;
    klass->construct = shape.construct;
    klass->arrayConstruct = shape.arrayConstruct;
    klass->bindMethod = shape.bindMethod;
    klass->hasFinalizer = shape.hasFinalizer;
    klass->pointerFree = shape.pointerFree;
    klass->typeCode = shape.typeCode;
    klass->elementClass = shape.elementClass;
    klass->flags = shape.flags;
    if (shape.missingParent != nullptr)
        NoteManagedMissingType(klass, shape.missingParent);
    else if (shape.parent != nullptr && !MissingTypeOf(shape.parent).empty())
        NoteMissingTypeName(klass, MissingTypeOf(shape.parent));
    klass->type = {klass, false, 0};
    klass->byRefType = {klass, true, 0};
    EnsureManagedClassDescribed(shape.parent);
}

void SetManagedClassName(ManagedClass* klass, const char* nameSpace, const char* name)
{
    klass->nameSpace = nameSpace;
    klass->name = name;
}

void SetManagedGenericArguments(ManagedClass* klass, ManagedClass* const* arguments, int32_t count)
{
    klass->genericArguments.assign(arguments, arguments + count);
}

void SetManagedClassFlags(ManagedClass* klass, uint32_t flags)
{
    klass->flags |= flags;
}

void AddManagedInterface(ManagedClass* klass, ManagedClass* interfaceClass, int32_t offset)
{
    if (interfaceClass == nullptr)
        return;
    // Its own bases must be known before the class's table is made.
    EnsureManagedClassDescribed(interfaceClass);
    const std::string missing = MissingTypeOf(interfaceClass);
    if (!missing.empty())
        NoteMissingTypeName(klass, missing);
    klass->interfaces.push_back(interfaceClass);
    klass->interfaceOffsets.push_back(offset);
}

void NoteManagedMissingType(ManagedClass* klass, const char* typeName)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    NoteMissingTypeName(klass, status == 0 && demangled != nullptr ? demangled : typeName);
    std::free(demangled);
}

void AddManagedNestedType(ManagedClass* outer, ManagedClass* inner)
{
    EnsureManagedClassDescribed(inner);
    inner->declaringType = outer;
    inner->flags = (inner->flags & ~kTypeAttributePublic) | kTypeAttributeNestedPublic;
    inner->fullName = ComputeFullName(inner);
    outer->nestedTypes.push_back(inner);
}

ManagedClass* GetManagedNonSerializedAttributeClass();
ManagedClass* GetManagedSerializableAttributeClass();

void AddManagedClassAttribute(ManagedClass* klass, ManagedClass* attribute, std::function<System::Object*()> maker)
{
    klass->customAttributes.push_back(attribute);
    klass->customAttributeMakers.push_back(std::move(maker));
    if (attribute != nullptr && attribute == GetManagedSerializableAttributeClass())
        klass->flags |= kTypeAttributeSerializable;
}

ManagedField* AddManagedField(ManagedClass* klass, const char* name, ManagedClass* type, int32_t offset, uint16_t attributes)
{
    // A field's class must know its kind (and a value type its reference words) before this class
    // is finished.
    EnsureManagedClassDescribed(type);
    ManagedField* field = NewRecordIn<ManagedField, kMaxManagedFields>("field");
    field->name = name;
    field->type = {type, false, 0};
    field->parent = klass;
    field->offset = offset;
    field->attributes = attributes;
    // Room for a typical class's fields at once: growing one at a time costs the start thousands
    // of allocations.
    if (klass->fields.capacity() == 0)
        klass->fields.reserve(8);
    klass->fields.push_back(field);
    return field;
}

void AddManagedFieldAttribute(ManagedField* field, ManagedClass* attribute)
{
    field->customAttributes.push_back(attribute);
    if (attribute != nullptr && attribute == GetManagedNonSerializedAttributeClass())
        field->attributes |= kFieldNotSerialized;
}

// Kept as long as the method, which lives as long as the process.
ManagedMethodExtras& ManagedMethod::Extras()
{
    if (extras == nullptr)
        extras = new ManagedMethodExtras();
    return *extras;
}

ManagedMethod* AddManagedMethod(ManagedClass* klass, const char* name, ManagedClass* returnType, const ManagedParameterInfo* parameters, int32_t count, bool isStatic, ManagedInvoker invoker)
{
    ManagedMethod* method = NewRecordIn<ManagedMethod, kMaxManagedMethods>("method");
    method->name = name;
    method->klass = klass;
    method->returnType = {returnType, false, 0};
    method->parameters.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        method->parameters.push_back({parameters[i].klass, parameters[i].byRef, 0});
    method->isStatic = isStatic;
    method->invoker = invoker;
    klass->declaredMethods.push_back(method);
    return method;
}

// The type parameter of open generic methods. One record serves them all: nothing reads its
// name, and it only has to answer as a generic parameter.
ManagedClass* GetManagedGenericParameterClass()
{
    static ManagedClass* const parameter = [] {
        ManagedClass* klass = NewManagedClassRecord();
        klass->name = "T";
        klass->fullName = "T";
        klass->kind = ManagedClassKind::GenericParameter;
        klass->typeCode = kManagedTypeVar;
        klass->flags = 0;
        klass->type = {klass, false, 0};
        klass->byRefType = {klass, true, 0};
        klass->described = true;
        return klass;
    }();
    return parameter;
}

ManagedMethod* AddManagedGenericMethodDefinition(ManagedClass* klass, const char* name, int32_t parameterCount, bool isStatic)
{
    ManagedClass* parameter = GetManagedGenericParameterClass();
    std::vector<ManagedParameterInfo> parameters(static_cast<size_t>(parameterCount), ManagedParameterInfo{parameter, false});
    ManagedMethod* method = AddManagedMethod(klass, name, parameter, parameters.data(), parameterCount, isStatic, nullptr);
    method->isGenericDefinition = true;
    return method;
}

void SetManagedMethodGenericArguments(ManagedMethod* method, ManagedClass* const* arguments, int32_t count)
{
    method->genericArguments.assign(arguments, arguments + count);
}

bool HasManagedMethod(const ManagedClass* klass, const char* name, int32_t parameterCount)
{
    for (const ManagedMethod* method : klass->declaredMethods)
        if (method->name == name && static_cast<int32_t>(method->parameters.size()) == parameterCount)
            return true;
    return false;
}

void SetManagedMethodAccess(ManagedMethod* method, uint16_t access)
{
    method->access = access;
}

void AddManagedMethodAttribute(ManagedMethod* method, ManagedClass* attribute, std::function<System::Object*()> maker)
{
    ManagedMethodExtras& extras = method->Extras();
    extras.customAttributes.push_back(attribute);
    extras.customAttributeMakers.push_back(std::move(maker));
}

void SetManagedParameterOut(ManagedMethod* method, int32_t index)
{
    if (index >= 0 && index < static_cast<int32_t>(method->parameters.size()))
        method->parameters[index].attributes |= kParameterOut;
}

void SetManagedStatics(ManagedClass* klass, int32_t size, void (*staticConstructor)(void*))
{
    klass->staticSize = size;
    klass->staticConstructor = staticConstructor;
}

void AddManagedEnumValue(ManagedClass* klass, const char* name, int64_t value)
{
    klass->enumValues.emplace_back(name, value);
}

void SetManagedHiddenReferences(ManagedClass* klass, void (*visit)(System::Object*, ManagedReferenceVisitor, void*))
{
    klass->visitHiddenReferences = visit;
}

void SetManagedPointerFree(ManagedClass* klass)
{
    klass->pointerFree = true;
}

void SetManagedMethodsDescriber(ManagedClass* klass, void (*describeMethods)(ManagedClass*))
{
    klass->describeMethods = describeMethods;
}

void DescribeManagedMethods(ManagedClass* klass)
{
    // Recursive: describing a method's signature may make classes, never other classes' methods,
    // but a describer may look at the class's own methods so far.
    static std::recursive_mutex s_MethodsMutex;
    std::lock_guard<std::recursive_mutex> lock(s_MethodsMutex);
    if (klass->methodsDescribed.load(std::memory_order_relaxed) || klass->methodsDescribing)
        return;
    klass->methodsDescribing = true;
    if (klass->describeMethods != nullptr)
        klass->describeMethods(klass);
    klass->methodsDescribing = false;
    klass->methodsDescribed.store(true, std::memory_order_release);
}

void FinishManagedClass(ManagedClass* klass)
{
    if (!klass->genericArguments.empty())
    {
        klass->genericDefinition = FindGenericDefinition(klass->nameSpace, klass->name);
        if (klass->genericDefinition != nullptr)
            klass->image = klass->genericDefinition->image;
        if (klass->IsReference())
            klass->typeCode = kManagedTypeGenericInstance;
    }
    klass->fullName = ComputeFullName(klass);

    if (klass->parent != nullptr && !klass->IsValueType())
        klass->referenceOffsets = klass->parent->referenceOffsets;
    FinishManagedTypeTests(klass);
    const int32_t base = klass->IsValueType() ? -kManagedObjectHeaderSize : 0;
    for (const ManagedField* field : klass->fields)
    {
        const ManagedClass* type = field->type.klass;
        if ((field->attributes & kFieldStatic) != 0 || type == nullptr)
            continue;
        if (type->IsReference())
            klass->referenceOffsets.push_back(field->offset + base);
        else
            for (int32_t offset : type->referenceOffsets)
                klass->referenceOffsets.push_back(field->offset + base + offset);
    }
    if (klass->parent != nullptr && klass->parent->visitHiddenReferences != nullptr && klass->visitHiddenReferences == nullptr)
        klass->visitHiddenReferences = klass->parent->visitHiddenReferences;
    klass->described = true;

    const std::string missing = MissingTypeOf(klass);
    if (!missing.empty())
    {
        ErrorString(FormatString("Managed class '%s' is left out: it needs '%s', whose module is not loaded.", klass->fullName.c_str(),
                                 missing.c_str())
                        .c_str());
        return;
    }
    if (klass->image != nullptr && klass->genericArguments.empty())
    {
        std::lock_guard<std::mutex> lock(s_ImageMutex);
        klass->image->classes.push_back(klass);
    }
}

void EnsureManagedClassDescribed(ManagedClass* klass)
{
    if (klass == nullptr || klass->described || s_CurrentRun == nullptr)
        return;
    RegistrationRun& run = *s_CurrentRun;
    if (run.firstRecord != nullptr && klass >= run.firstRecord && size_t(klass - run.firstRecord) < run.entryOfRecord.size())
    {
        DescribeEntry(run, run.entryOfRecord[size_t(klass - run.firstRecord)]);
        return;
    }
    if (run.allPlaced)
        return;
    for (size_t i = 0; i < run.entries->size(); ++i)
        if (*(*run.entries)[i].slot == klass)
            DescribeEntry(run, i);
}

void ManagedAssemblyBuilder::MakeGenericDefinition(const GenericDefinitionEntry& definition)
{
    ManagedClass* klass = NewManagedClassRecord();
    klass->image = m_Image;
    klass->nameSpace = definition.nameSpace;
    klass->name = definition.name;
    klass->parent = *definition.parent;
    klass->flags = definition.flags;
    klass->isGenericDefinition = true;
    klass->type = {klass, false, 0};
    klass->byRefType = {klass, true, 0};
    klass->fullName = ComputeFullName(klass);
    klass->described = true;
    FinishManagedTypeTests(klass);
    std::lock_guard<std::mutex> lock(s_ImageMutex);
    m_Image->classes.push_back(klass);
    s_GenericDefinitions.push_back(klass);
}

void ManagedAssemblyBuilder::Run()
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistrationMutex);
    RegistrationRun run;
    run.entries = &m_Entries;
    run.image = m_Image;
    run.state.assign(m_Entries.size(), 0);
    run.entryOfRecord.reserve(m_Entries.size());
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (*m_Entries[i].slot != nullptr)
        {
            run.state[i] = 2; // registered before, by an earlier load
            continue;
        }
        ManagedClass* record = NewManagedClassRecord();
        *m_Entries[i].slot = record;
        // Another thread may make a record in between: the records from there on are searched for.
        if (run.firstRecord == nullptr)
            run.firstRecord = record;
        if (run.allPlaced && record == run.firstRecord + run.entryOfRecord.size())
            run.entryOfRecord.push_back(uint32_t(i));
        else
            run.allPlaced = false;
    }
    for (const GenericDefinitionEntry& definition : m_GenericDefinitions)
        MakeGenericDefinition(definition);
    RegistrationRun* previous = s_CurrentRun;
    s_CurrentRun = &run;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        DescribeEntry(run, i);
    s_CurrentRun = previous;
}
