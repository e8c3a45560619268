// The runtime's own records of images, classes, fields, methods and types. Engine code treats
// them as opaque and goes through ScriptingRuntime.h; only the runtime and its registration
// templates look inside.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/Ref.h"

namespace System { class Object; }
struct ManagedClass;
struct ManagedClassIndex;
struct ManagedMethod;

// Element-type codes of a type (the runtime's ECMA-335 numbering).
enum ManagedTypeCode : int32_t
{
    kManagedTypeEnd = 0,
    kManagedTypeVoid = 1,
    kManagedTypeBoolean = 2,
    kManagedTypeChar = 3,
    kManagedTypeI1 = 4,
    kManagedTypeU1 = 5,
    kManagedTypeI2 = 6,
    kManagedTypeU2 = 7,
    kManagedTypeI4 = 8,
    kManagedTypeU4 = 9,
    kManagedTypeI8 = 10,
    kManagedTypeU8 = 11,
    kManagedTypeR4 = 12,
    kManagedTypeR8 = 13,
    kManagedTypeString = 14,
    kManagedTypePtr = 15,
    kManagedTypeValueType = 17,
    kManagedTypeClass = 18,
    kManagedTypeVar = 19,
    kManagedTypeArray = 20,
    kManagedTypeGenericInstance = 21,
    kManagedTypeIntPtr = 24,
    kManagedTypeUIntPtr = 25,
    kManagedTypeObject = 28,
    kManagedTypeSzArray = 29,
};

// Type-attribute word of a class.
enum ManagedTypeAttributes : uint32_t
{
    kTypeAttributePublic = 0x1,
    kTypeAttributeNestedPublic = 0x2,
    kTypeAttributeInterface = 0x20,
    kTypeAttributeAbstract = 0x80,
    kTypeAttributeSealed = 0x100,
    kTypeAttributeSerializable = 0x2000,
};

// Field-attribute word: access in the low three bits, then flags.
enum ManagedFieldAttributes : uint16_t
{
    kFieldPrivate = 1,
    kFieldFamilyAndAssembly = 2,
    kFieldAssembly = 3,
    kFieldFamily = 4,
    kFieldFamilyOrAssembly = 5,
    kFieldPublic = 6,
    kFieldAccessMask = 7,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
};

// Parameter attribute: an out parameter (only meaningful by reference).
inline constexpr uint16_t kParameterOut = 0x2;

enum class ManagedClassKind : uint8_t
{
    Class,
    ValueType,
    Enum,
    Interface,
    Array,
    GenericParameter,
};

// A type as used in a signature: a class taken by value or by reference.
struct ManagedType
{
    ManagedClass* klass = nullptr;
    bool byRef = false;
    uint16_t attributes = 0;
};

struct ManagedImage
{
    std::string fileName;     // "RederEngine.CoreModule.dll"
    std::string assemblyName; // the file name without its extension
    std::vector<ManagedClass*> classes;
    // The classes by name, for lookups (FindManagedTopLevelClass makes and extends it).
    ManagedClassIndex* classIndex = nullptr;
};

struct ManagedAssembly
{
    ManagedImage* image = nullptr;
};

struct ManagedField
{
    std::string name;
    ManagedType type;
    ManagedClass* parent = nullptr;
    int32_t offset = 0; // from the object's start, header included; for statics, into the class's static storage
    uint16_t attributes = kFieldPublic;
    std::vector<ManagedClass*> customAttributes;
};

// Calls the C++ method behind a ManagedMethod. Arguments follow the runtime's convention: a
// pointer to the value for value types, the object itself for references; with convert, value
// arguments are boxed objects. Never lets a C++ exception out: a managed exception goes to
// *exception and the result is null.
using ManagedInvoker = System::Object* (*)(ManagedMethod* method, void* target, void** arguments, bool convert, System::Object** exception);

// What few methods have, apart from their record: the start describes some tens of thousands.
struct ManagedMethodExtras
{
    std::vector<ManagedClass*> customAttributes;
    // Beside customAttributes: makes an attribute declared with arguments; null for the
    // parameterless constructor.
    std::vector<std::function<System::Object*()>> customAttributeMakers;
};

struct ManagedMethod
{
    std::string name;
    ManagedClass* klass = nullptr;
    ManagedType returnType;
    std::vector<ManagedType> parameters;
    ManagedInvoker invoker = nullptr;
    // The C++ function or member function the invoker calls, as its bytes.
    alignas(8) unsigned char nativeFunction[16] = {};
    // A method made from a generic definition: its type arguments.
    std::vector<ManagedClass*> genericArguments;
    // Null until the method gets attributes (Extras makes it).
    ManagedMethodExtras* extras = nullptr;
    uint16_t access = kFieldPublic;
    bool isStatic = false;
    // An open generic method: no invoker, and lookups by name pass over it.
    bool isGenericDefinition = false;

    ManagedMethodExtras& Extras();
    size_t CustomAttributeCount() const { return extras != nullptr ? extras->customAttributes.size() : 0; }
    ManagedClass* CustomAttribute(size_t index) const { return extras->customAttributes[index]; }
};

// Describes the class's declared methods, once; Methods() asks for it.
void DescribeManagedMethods(ManagedClass* klass);

struct ManagedClass : ManagedTypeTests
{
    std::string name;       // simple name; "List`1" for a generic type
    std::string nameSpace;  // empty for the global namespace
    std::string fullName;   // "System.Collections.Generic.List`1[Hero]", "System.Int32[]", "Outer/Inner"
    ManagedImage* image = nullptr;
    ManagedClass* parent = nullptr;
    ManagedClass* declaringType = nullptr;
    uint32_t flags = kTypeAttributePublic;
    ManagedClassKind kind = ManagedClassKind::Class;
    int32_t typeCode = kManagedTypeClass;
    int32_t instanceSize = 16; // header included
    int32_t rank = 0;
    ManagedClass* elementClass = nullptr; // arrays: element; enumerations: underlying type

    bool isGenericDefinition = false;
    ManagedClass* genericDefinition = nullptr;
    std::vector<ManagedClass*> genericArguments;

    // The interfaces the class declares, with each one's offset from the object's start (from
    // the interface's start for an interface's own bases).
    std::vector<ManagedClass*> interfaces;
    std::vector<int32_t> interfaceOffsets;
    // What the type tests read (ManagedTypeTests points into these; into self while the record
    // is new, its chain only the class itself).
    std::vector<const ManagedClass*> ancestorChain;
    const ManagedClass* self = nullptr;
    std::vector<ManagedInterfaceSlot> interfaceTable;
    std::vector<ManagedField*> fields;
    // The declared methods, read through Methods(): a start registers tens of thousands and calls
    // a few hundred, so each class's are described when first asked for.
    std::vector<ManagedMethod*> declaredMethods;
    void (*describeMethods)(ManagedClass* klass) = nullptr;
    std::atomic<bool> methodsDescribed{false};
    bool methodsDescribing = false; // under the methods' lock
    std::vector<ManagedClass*> nestedTypes;
    std::vector<ManagedClass*> customAttributes;
    // Beside customAttributes, as for methods.
    std::vector<std::function<System::Object*()>> customAttributeMakers;
    std::vector<std::pair<std::string, int64_t>> enumValues;

    ManagedType type;
    ManagedType byRefType;
    bool described = false;

    // Puts the C++ vtable into zero-filled memory; null for classes that cannot be instantiated.
    void (*construct)(void* memory) = nullptr;
    // Makes an array of the class as its typed view (System::Array<T>), which C++ code casts an
    // engine-made array to; null for classes without a C++ type.
    void (*arrayConstruct)(void* memory) = nullptr;
    // A delegate class: a delegate of the class calling the method on the target (null for a
    // static method); null when the method's signature is not the delegate's.
    System::Object* (*bindMethod)(System::Object* target, ManagedMethod* method) = nullptr;
    bool hasFinalizer = false;
    bool pointerFree = false;
    // Offsets of the reference words of an instance (for a value type: within the value's bytes).
    std::vector<int32_t> referenceOffsets;
    // References kept outside declared fields (coroutine frames, delegate closures).
    void (*visitHiddenReferences)(System::Object* object, ManagedReferenceVisitor visit, void* context) = nullptr;

    std::atomic<ManagedClass*> arrayClass{nullptr};
    std::atomic<uint32_t> typeObjectHandle{0};

    // Static storage: a root for the collector, made and initialised on first use.
    int32_t staticSize = 0;
    void (*staticConstructor)(void* statics) = nullptr;
    std::atomic<void*> staticData{nullptr};
    std::atomic<bool> staticsReady{false};
    bool staticsConstructing = false; // under staticMutex
    std::recursive_mutex staticMutex;

    bool IsValueType() const { return kind == ManagedClassKind::ValueType || kind == ManagedClassKind::Enum; }
    bool IsReference() const { return !IsValueType() && typeCode != kManagedTypeVoid; }
    // The declared methods, described first if they are not yet.
    const std::vector<ManagedMethod*>& Methods()
    {
        if (!methodsDescribed.load(std::memory_order_acquire))
            DescribeManagedMethods(this);
        return declaredMethods;
    }

};

// Class records live in one arena, so a word can be tested for being a class cheaply and without
// locks (the reachability walk runs while other threads are stopped).
ManagedClass* NewManagedClassRecord();
// Fills the type tests from the parent chain and the declared interfaces; run again whenever
// those change.
void FinishManagedTypeTests(ManagedClass* klass);
bool IsManagedClassRecord(const void* candidate);

// The image of a file name, made when first asked for.
ManagedImage* GetOrCreateManagedImage(const char* fileName);
ManagedImage* FindLoadedManagedImage(const char* fileName);
// Every loaded image, in load order (the base class library first).
std::vector<ManagedImage*> GetLoadedManagedImages();
// The first class of the image, in its order, that is not nested and has the namespace and name
// (name: nameLength characters).
ManagedClass* FindManagedTopLevelClass(ManagedImage* image, const char* nameSpace, const char* name, size_t nameLength);
