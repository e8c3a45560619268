// The scripting manager: the game manager (slot 5) that owns the engine's view of the scripting
// runtime. When awoken it opens the script assemblies, fills the common managed classes, builds
// the tables between native types and managed classes, registers the unhandled-exception handler
// and installs the log's script stack-trace provider; its destruction undoes that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/scripting/runtime/ManagedLookup.h"

struct ManagedClass;
struct ManagedField;
struct ManagedImage;
struct ManagedMethod;
namespace System { class Object; }

// Classes and methods of the base class library the engine uses often; all null until the
// manager is awoken.
struct CommonManagedClasses
{
    ManagedImage* coreModuleImage; // the image of RederEngine.Object
    ManagedClass* enumClass;
    ManagedClass* enumerator;
    ManagedClass* object;
    ManagedClass* type;
    ManagedClass* valueType;
    ManagedClass* attribute;
    ManagedClass* fixedBufferAttribute;
    ManagedClass* intPtr;
    ManagedClass* uInt16;
    ManagedClass* uInt32;
    ManagedClass* uInt64;
    ManagedClass* int16;
    ManagedClass* int32;
    ManagedClass* int64;
    ManagedClass* boolean;
    ManagedClass* multicastDelegate;
    ManagedClass* attributeUsage;
    ManagedClass* hashtable;
    ManagedClass* arrayList;
    ManagedClass* dateTime;
    ManagedClass* iDictionary;
    ManagedClass* iList;
    ManagedClass* sByte;
    ManagedClass* byte;
    ManagedClass* charClass;
    ManagedClass* string;
    ManagedClass* floatClass;
    ManagedClass* floatArray;
    ManagedClass* doubleClass;
    ManagedMethod* moveNext;
    ManagedMethod* getCurrent;
    ManagedMethod* dispose;
};

class MonoManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(MonoManager, GlobalGameManager)
public:
    // Constructing the manager puts it into manager slot 5.
    explicit MonoManager(MemLabelId label);
    ~MonoManager() override;

    void AwakeAfterLoad(AwakeMode mode) override;

    // The script assemblies in load order, one type code each: what the serialized fields
    // "m_AssemblyNames" and "m_AssemblyTypes" hold. Set before the manager is awoken.
    void SetAssemblyList(const std::vector<std::string>& names, const std::vector<int32_t>& types);

    // The class in the named assembly; the base class library's file name answers from its image;
    // the first listed assembly falls back to the module assemblies (type code 2 or 4).
    ManagedClass* FindClassInAssembly(const char* assemblyFileName, const char* nameSpace, const char* name) const;
    // Null for an index past the end or an assembly that was not opened.
    ManagedImage* GetAssemblyImage(int32_t index) const;
    int32_t GetAssemblyIndexOfImage(ManagedImage* image) const;
    // The listed name; "" past the end and for an assembly that was not opened.
    const char* GetAssemblyName(int32_t index) const;
    // The index of the assembly listed exactly under this name, or -1.
    int32_t GetAssemblyIndexByListedName(const char* name) const;

    const CommonManagedClasses& GetCommonClasses() const { return m_CommonClasses; }
    // The managed class for objects of a runtime type index (or its nearest ancestor's).
    ManagedClass* GetClassForRuntimeTypeIndex(uint32_t runtimeTypeIndex) const;
    const TypeRecord* GetNativeTypeForManagedClass(ManagedClass* klass) const;
    bool IsShuttingDown() const { return m_ShuttingDown != 0; }

private:
    void OpenAssemblies();
    void FillCommonClasses();
    void BuildNativeTypeTables();
    ManagedClass* FindOwnClassOfNativeType(const TypeRecord* type, ManagedClass* engineObjectClass) const;

    std::vector<std::string> m_AssemblyNames;
    std::vector<int32_t> m_AssemblyTypes;
    ManagedAssemblyTable m_AssemblyTable;
    CommonManagedClasses m_CommonClasses;
    dynamic_array<ManagedClass*> m_ClassForNativeType;
    struct ClassAndNativeType
    {
        ManagedClass* klass;
        const TypeRecord* type;
    };
    dynamic_array<ClassAndNativeType> m_NativeTypeForClass;
    uint8_t m_ShuttingDown;
};

// The manager in slot 5; Find may answer null, Get expects it to exist.
MonoManager& GetMonoManager();
MonoManager* FindMonoManager();
const CommonManagedClasses& GetCommonManagedClasses();

// Lookups in the base class library that log "Unable to find corlib type ns.name" (and the method
// form) when absent.
ManagedClass* FindCorlibClass(const char* nameSpace, const char* name);
ManagedMethod* FindCorlibMethod(const char* nameSpace, const char* className, const char* methodName);

// A new object of the class without its constructor; null for a null class.
System::Object* NewManagedObjectOfClass(ManagedClass* klass);

// ---------------------------------------------------------------------------------------------
// Attribute queries about script classes. The first call for a class asks managed code and the
// answer (also the fallback after an exception) is kept until the scripting domain unloads.

// Replaces the output with the classes the script class requires, in order.
void GetRequiredComponentClasses(ManagedClass* klass, dynamic_array<ManagedClass*>& output);
ManagedClass* GetParentClassDisallowingMultipleInclusion(ManagedClass* klass);
int32_t GetDefaultExecutionOrder(ManagedClass* klass);

// ---------------------------------------------------------------------------------------------
// Class queries of the serialization of script fields.

bool IsCorlibGenericList(ManagedClass* klass);
bool IsCorlibGenericDictionary(ManagedClass* klass);
// The item array of a corlib List`1 class: its field that lies first after the header; null for
// any other class.
ManagedField* FindListItemsField(ManagedClass* klass);
core::string FormatUnsupportedEnumTypeMessage(ManagedField* field);
