#include "engine/scripting/runtime/ScriptingRuntime.h"

#include <atomic>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/UnicodeConversion.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedType.h"

void RegisterCorlibAssembly(ManagedAssemblyBuilder& assembly);

struct ManagedDomain
{
    std::string name;
};

struct ManagedThread
{
    uint64_t id;
};

namespace
{
struct RuntimeSettings
{
    std::string configDirectory;
    std::string dataDirectory;
    std::string configName;
    std::string debuggerOptions;
    std::vector<std::string> commandLine;
    int intOption = 0;
    const void* tlsInterface = nullptr;
    const ManagedAssemblyEntry* assemblyList = nullptr;
    size_t assemblyCount = 0;
    ManagedObjectBinder binder = nullptr;
};

RuntimeSettings& Settings()
{
    static RuntimeSettings* settings = new RuntimeSettings();
    return *settings;
}

std::mutex s_RuntimeMutex;
int s_InitializeCount = 0;
// Read without the runtime's lock: the log's listeners ask for it while the runtime's start-up,
// under that lock, logs.
std::atomic<ManagedDomain*> s_Domain{nullptr};

ManagedDomain* EnsureDomain(const char* name)
{
    ManagedDomain* domain = s_Domain.load(std::memory_order_acquire);
    if (domain != nullptr)
        return domain;
    ManagedDomain* made = new ManagedDomain{name};
    if (s_Domain.compare_exchange_strong(domain, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return domain;
}
std::mutex s_AssemblyMutex;
std::vector<ManagedAssembly*> s_Assemblies;
ManagedImage* s_CorlibImage = nullptr;

std::mutex s_HandlerMutex;
std::vector<std::pair<UnhandledManagedExceptionHandler, void*>> s_UnhandledHandlers;

std::atomic<uint64_t> s_NextThreadId{1};
thread_local ManagedThread t_Thread{0};

ManagedClass* FindTopLevelClass(ManagedImage* image, const char* nameSpace, const char* name, size_t nameLength)
{
    return FindManagedTopLevelClass(image, nameSpace, name, nameLength);
}

ManagedAssembly* FindAssemblyBy(bool (*matches)(const ManagedImage*, const char*), const char* text)
{
    std::lock_guard<std::mutex> lock(s_AssemblyMutex);
    for (ManagedAssembly* assembly : s_Assemblies)
        if (matches(assembly->image, text))
            return assembly;
    return nullptr;
}

// Names compare under Unicode case folding: the C library's UTF-8 character tables give each
// code unit's lower-case form (plain ASCII folding where the system has none).
locale_t CaseFoldingLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

uint16_t FoldCase(uint16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit;
    if (locale_t locale = CaseFoldingLocale())
        return static_cast<uint16_t>(towlower_l(static_cast<wint_t>(unit), locale));
    return unit >= 'A' && unit <= 'Z' ? static_cast<uint16_t>(unit + 32) : unit;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    const int32_t lengthA = static_cast<int32_t>(strlen(a)), lengthB = static_cast<int32_t>(strlen(b));
    std::vector<uint16_t> unitsA(static_cast<size_t>(lengthA) + 1), unitsB(static_cast<size_t>(lengthB) + 1);
    int32_t countA = 0, countB = 0;
    if (!ConvertUTF8ToUTF16(a, lengthA, unitsA.data(), countA) || !ConvertUTF8ToUTF16(b, lengthB, unitsB.data(), countB))
        return strcasecmp(a, b) == 0;
    if (countA != countB)
        return false;
    for (int32_t i = 0; i < countA; ++i)
        if (FoldCase(unitsA[size_t(i)]) != FoldCase(unitsB[size_t(i)]))
            return false;
    return true;
}

bool HasExtension(const char* name, const char* extension)
{
    const size_t length = strlen(name), extensionLength = strlen(extension);
    return length >= extensionLength && strcasecmp(name + length - extensionLength, extension) == 0;
}

System::Object* BindToCachedPtr(System::Object* managed, void* native)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + kManagedObjectHeaderSize) = native;
    return managed;
}

ManagedMethod* FindOwnMethod(ManagedClass* klass, const char* name, size_t parameterCount)
{
    for (ManagedMethod* method : klass->Methods())
        if (method->name == name && method->parameters.size() == parameterCount)
            return method;
    return nullptr;
}

std::atomic<uint64_t> s_StringConversionHeapBuffers{0};
} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle.

void RuntimeSetAssemblyList(const ManagedAssemblyEntry* entries, size_t count)
{
    Settings().assemblyList = entries;
    Settings().assemblyCount = count;
}

ManagedAssembly* LoadManagedAssembly(const ManagedAssemblyEntry& entry)
{
    ManagedImage* image = GetOrCreateManagedImage(entry.fileName);
    {
        std::lock_guard<std::mutex> lock(s_AssemblyMutex);
        for (ManagedAssembly* assembly : s_Assemblies)
            if (assembly->image == image)
                return assembly;
    }
    ManagedAssemblyBuilder builder(image);
    entry.registration(builder);
    builder.Run();
    ManagedAssembly* assembly = new ManagedAssembly{image};
    std::lock_guard<std::mutex> lock(s_AssemblyMutex);
    s_Assemblies.push_back(assembly);
    return assembly;
}

void RuntimeSetConfigDirectory(const char* path)
{
    Settings().configDirectory = path ? path : "";
}

void RuntimeSetDataDirectory(const char* path)
{
    Settings().dataDirectory = path ? path : "";
}

void RuntimeSetCommandLine(int argumentCount, const char* const* arguments)
{
    Settings().commandLine.clear();
    for (int i = 0; i < argumentCount; ++i)
        Settings().commandLine.emplace_back(arguments[i] ? arguments[i] : "");
}

void RuntimeSetDebuggerOptions(const char* options)
{
    Settings().debuggerOptions = options ? options : "";
}

void RuntimeSetIntOption(int value)
{
    Settings().intOption = value;
}

bool RuntimeInitialize(const char* rootDomainName)
{
    std::lock_guard<std::mutex> lock(s_RuntimeMutex);
    if (s_InitializeCount++ > 0)
        return true;
    // The user's locale for texts and collation, but numbers are printed and parsed the same
    // everywhere.
    setlocale(LC_ALL, "");
    setlocale(LC_NUMERIC, "C");
    InitializeManagedHeap();
    AttachThreadToRuntime(EnsureDomain(rootDomainName ? rootDomainName : ""));
    if (s_CorlibImage == nullptr)
    {
        s_CorlibImage = LoadManagedAssembly({kCorlibImageName, RegisterCorlibAssembly})->image;
        System::Object::ClassOf()->typeCode = kManagedTypeObject;
        System::String::ClassOf()->typeCode = kManagedTypeString;
        GetManagedVoidClass()->typeCode = kManagedTypeVoid;
    }
    for (size_t i = 0; i < Settings().assemblyCount; ++i)
        LoadManagedAssembly(Settings().assemblyList[i]);
    return true;
}

void RuntimeSetConfigName(const char* name)
{
    Settings().configName = std::string(name ? name : "") + ".config";
}

void RuntimeShutdown()
{
    std::lock_guard<std::mutex> lock(s_RuntimeMutex);
    if (s_InitializeCount == 0 || --s_InitializeCount > 0)
        return;
    ShutdownManagedHeap();
}

bool IsRuntimeInitialized()
{
    std::lock_guard<std::mutex> lock(s_RuntimeMutex);
    return s_InitializeCount > 0;
}

void RuntimeInstallTlsInterface(const void* interfaceTable)
{
    Settings().tlsInterface = interfaceTable;
}

const void* RuntimeGetTlsInterface()
{
    return Settings().tlsInterface;
}

void FreeRuntimeMemory(void* block)
{
    free(block);
}

const std::string& RuntimeGetConfigDirectory()
{
    return Settings().configDirectory;
}

const std::string& RuntimeGetDataDirectory()
{
    return Settings().dataDirectory;
}

const std::string& RuntimeGetConfigName()
{
    return Settings().configName;
}

const std::vector<std::string>& RuntimeGetCommandLine()
{
    return Settings().commandLine;
}

// ---------------------------------------------------------------------------------------------
// Images, assemblies and classes by name.

ManagedImage* GetCorlibImage()
{
    return s_CorlibImage;
}

ManagedAssembly* FindManagedAssembly(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto byAssemblyName = [](const ManagedImage* image, const char* text) { return EqualIgnoringCase(image->assemblyName.c_str(), text); };
    auto byFileName = [](const ManagedImage* image, const char* text) { return EqualIgnoringCase(image->fileName.c_str(), text); };
    if (ManagedAssembly* assembly = FindAssemblyBy(byAssemblyName, name))
        return assembly;
    if (HasExtension(name, ".dll") || HasExtension(name, ".exe"))
        if (ManagedAssembly* assembly = FindAssemblyBy(byFileName, name))
            return assembly;
    for (const char* extension : {".dll", ".exe"})
        if (ManagedAssembly* assembly = FindAssemblyBy(byFileName, (std::string(name) + extension).c_str()))
            return assembly;
    return nullptr;
}

ManagedImage* ManagedAssemblyImage(ManagedAssembly* assembly)
{
    return assembly ? assembly->image : nullptr;
}

ManagedClass* FindManagedClassInImage(ManagedImage* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    const char* slash = strchr(name, '/');
    if (slash == nullptr)
        return FindTopLevelClass(image, nameSpace, name, strlen(name));
    if (image == s_CorlibImage)
        return nullptr;
    ManagedClass* klass = FindTopLevelClass(image, nameSpace, name, static_cast<size_t>(slash - name));
    while (klass != nullptr && slash != nullptr)
    {
        const char* segment = slash + 1;
        slash = strchr(segment, '/');
        const size_t length = slash ? static_cast<size_t>(slash - segment) : strlen(segment);
        ManagedClass* found = nullptr;
        for (ManagedClass* nested : klass->nestedTypes)
            if (nested->name.size() == length && nested->name.compare(0, length, segment, length) == 0)
            {
                found = nested;
                break;
            }
        klass = found;
    }
    return klass;
}

ManagedImage* ManagedClassImage(ManagedClass* klass)
{
    return klass->image;
}

const char* ManagedImageFileName(ManagedImage* image)
{
    return image->fileName.c_str();
}

const char* ManagedClassAssemblyName(ManagedClass* klass)
{
    return klass->image ? klass->image->assemblyName.c_str() : "";
}

// ---------------------------------------------------------------------------------------------
// Classes.

const char* ManagedClassName(ManagedClass* klass)
{
    return klass->name.c_str();
}

const char* ManagedClassNamespace(ManagedClass* klass)
{
    return klass->nameSpace.c_str();
}

const char* ManagedClassFullName(ManagedClass* klass)
{
    return klass->fullName.c_str();
}

ManagedClass* ManagedClassParent(ManagedClass* klass)
{
    return klass->parent;
}

ManagedClass* ManagedClassDeclaringType(ManagedClass* klass)
{
    return klass->declaringType;
}

int32_t ManagedClassInstanceSize(ManagedClass* klass)
{
    return klass->instanceSize;
}

int32_t ManagedClassElementSize(ManagedClass* klass)
{
    if (klass == nullptr)
        return -1;
    switch (klass->typeCode)
    {
        case kManagedTypeVoid: return 0;
        case kManagedTypeBoolean:
        case kManagedTypeI1:
        case kManagedTypeU1: return 1;
        case kManagedTypeChar:
        case kManagedTypeI2:
        case kManagedTypeU2: return 2;
        case kManagedTypeI4:
        case kManagedTypeU4:
        case kManagedTypeR4: return 4;
        default: break;
    }
    if (klass->kind == ManagedClassKind::Enum)
        return ManagedClassElementSize(klass->elementClass);
    if (klass->kind == ManagedClassKind::ValueType && klass->typeCode == kManagedTypeValueType)
        return klass->instanceSize - kManagedObjectHeaderSize;
    return 8;
}

int32_t ManagedArrayClassElementSize(ManagedClass* arrayClass)
{
    return ManagedClassElementSize(arrayClass->elementClass);
}

uint32_t ManagedClassFlags(ManagedClass* klass)
{
    return klass->flags;
}

bool ManagedClassIsValueType(ManagedClass* klass)
{
    return klass->IsValueType();
}

bool ManagedClassIsEnum(ManagedClass* klass)
{
    return klass->kind == ManagedClassKind::Enum;
}

bool ManagedClassIsAbstract(ManagedClass* klass)
{
    return (klass->flags & kTypeAttributeAbstract) != 0;
}

bool ManagedClassIsInterface(ManagedClass* klass)
{
    return klass->kind == ManagedClassKind::Interface || klass->kind == ManagedClassKind::GenericParameter;
}

bool ManagedClassIsGenericDefinition(ManagedClass* klass)
{
    return klass->isGenericDefinition;
}

bool ManagedClassIsGenericInstance(ManagedClass* klass)
{
    return !klass->genericArguments.empty();
}

bool ManagedClassHasParent(ManagedClass* klass, ManagedClass* other)
{
    return klass != nullptr && other != nullptr && ManagedClassHasBase(klass, other);
}

ManagedClass* ManagedClassElementType(ManagedClass* klass)
{
    return klass->kind == ManagedClassKind::Array || klass->kind == ManagedClassKind::Enum ? klass->elementClass : nullptr;
}

ManagedType* ManagedClassType(ManagedClass* klass)
{
    return &klass->type;
}

System::Object* ManagedClassTypeObject(ManagedClass* klass)
{
    // A class of a module that is not loaded has no record and no type object.
    if (klass == nullptr)
        return nullptr;
    uint32_t handle = klass->typeObjectHandle.load(std::memory_order_acquire);
    if (handle == 0)
    {
        Ref<System::Type> type = New<System::Type>();
        type->_impl = klass;
        const uint32_t made = NewStrongHandle(type.Get(), true);
        if (klass->typeObjectHandle.compare_exchange_strong(handle, made))
            handle = made;
        else
            FreeHandle(made);
    }
    return HandleTarget(handle);
}

ManagedClass* ManagedClassFromTypeObject(System::Object* typeObject)
{
    if (typeObject == nullptr || !ManagedObjectIsInstanceOf(typeObject, System::Type::ClassOf()))
        return nullptr;
    ManagedClass* klass = static_cast<System::Type*>(typeObject)->GetClass();
    if (klass->staticSize != 0)
        EnsureManagedStatics(klass);
    return klass;
}

void ManagedClassMethods(ManagedClass* klass, std::vector<ManagedMethod*>& list)
{
    const std::vector<ManagedMethod*>& methods = klass->Methods();
    list.insert(list.end(), methods.begin(), methods.end());
}

void ManagedClassFields(ManagedClass* klass, std::vector<ManagedField*>& list)
{
    list.insert(list.end(), klass->fields.begin(), klass->fields.end());
}

void ManagedClassNestedTypes(ManagedClass* klass, std::vector<ManagedClass*>& list)
{
    if (klass->genericArguments.empty())
        list.insert(list.end(), klass->nestedTypes.begin(), klass->nestedTypes.end());
}

bool ManagedClassHasAttribute(ManagedClass* klass, ManagedClass* attribute)
{
    for (ManagedClass* a : klass->customAttributes)
        if (ManagedClassIsSubclassOf(a, attribute))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Types.

int32_t ManagedTypeKind(ManagedType* type)
{
    return type->klass ? type->klass->typeCode : kManagedTypeEnd;
}

ManagedClass* ManagedClassFromType(ManagedType* type)
{
    return type->klass;
}

ManagedClass* ManagedClassOrElementClassFromType(ManagedType* type)
{
    ManagedClass* klass = type->klass;
    if (klass != nullptr && (klass->typeCode == kManagedTypeArray || klass->typeCode == kManagedTypeSzArray))
        return klass->elementClass;
    return klass;
}

bool ManagedTypeIsByRef(ManagedType* type)
{
    return type->byRef;
}

bool ManagedTypeIsOutParameter(ManagedType* type)
{
    return type->byRef && (type->attributes & kParameterOut) != 0;
}

char* ManagedTypeName(ManagedType* type)
{
    std::string name = type->klass ? type->klass->fullName : std::string();
    if (type->byRef)
        name += "&";
    return strdup(name.c_str());
}

System::ArrayBase* ManagedObjectAsArray(System::Object* object)
{
    return static_cast<System::ArrayBase*>(object);
}

// ---------------------------------------------------------------------------------------------
// Methods and calls.

const char* ManagedMethodName(ManagedMethod* method)
{
    return method->name.c_str();
}

int32_t ManagedMethodParameterCount(ManagedMethod* method)
{
    return static_cast<int32_t>(method->parameters.size());
}

ManagedType* ManagedMethodParameterType(ManagedMethod* method, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(method->parameters.size()))
        return nullptr;
    return &method->parameters[static_cast<size_t>(index)];
}

ManagedClass* ManagedMethodClass(ManagedMethod* method)
{
    return method->klass;
}

ManagedType* ManagedMethodReturnType(ManagedMethod* method)
{
    return &method->returnType;
}

bool ManagedMethodIsInstance(ManagedMethod* method)
{
    return !method->isStatic;
}

bool ManagedMethodHasAttribute(ManagedMethod* method, ManagedClass* attribute)
{
    for (size_t i = 0; i < method->CustomAttributeCount(); ++i)
        if (ManagedClassIsSubclassOf(method->CustomAttribute(i), attribute))
            return true;
    return false;
}

namespace
{
System::Object* NewDeclaredAttribute(ManagedClass* attribute, const std::function<System::Object*()>& maker, System::Object** exception)
{
    *exception = nullptr;
    if (!maker)
        return NewManagedObjectConstructed(attribute, exception);
    try
    {
        return maker();
    }
    catch (const ThrownException& thrown)
    {
        *exception = thrown.GetException().Get();
        return nullptr;
    }
}
} // namespace

System::Object* NewManagedMethodAttribute(ManagedMethod* method, size_t index, System::Object** exception)
{
    *exception = nullptr;
    if (index >= method->CustomAttributeCount())
        return nullptr;
    return NewDeclaredAttribute(method->CustomAttribute(index), method->extras->customAttributeMakers[index], exception);
}

System::Object* NewManagedClassAttribute(ManagedClass* klass, size_t index, System::Object** exception)
{
    *exception = nullptr;
    if (index >= klass->customAttributes.size())
        return nullptr;
    return NewDeclaredAttribute(klass->customAttributes[index], klass->customAttributeMakers[index], exception);
}

ManagedMethod* ManagedObjectVirtualMethod(System::Object* object, ManagedMethod* method)
{
    if (object == nullptr || method == nullptr || method->isStatic)
        return method;
    for (ManagedClass* c = object->GetManagedClass(); c != nullptr && c != method->klass; c = c->parent)
        for (ManagedMethod* candidate : c->Methods())
        {
            if (candidate->isStatic || candidate->name != method->name || candidate->parameters.size() != method->parameters.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < method->parameters.size() && same; ++i)
                same = candidate->parameters[i].klass == method->parameters[i].klass && candidate->parameters[i].byRef == method->parameters[i].byRef;
            if (same)
                return candidate;
        }
    return method;
}

System::Object* InvokeManagedMethod(ManagedMethod* method, void* target, void** arguments, int32_t argumentCount, System::Object** exception, bool convertArguments)
{
    System::Object* thrown = nullptr;
    System::Object* result = nullptr;
    if (method == nullptr || method->invoker == nullptr)
        thrown = New<System::MissingMethodException>().Get();
    else if (argumentCount >= 0 && argumentCount != static_cast<int32_t>(method->parameters.size()))
        thrown = New<System::ArgumentException>(Str("Parameter count mismatch.")).Get();
    else
        result = method->invoker(method, target, arguments, convertArguments, &thrown);
    if (exception != nullptr)
        *exception = thrown;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Fields.

ManagedField* FindManagedField(ManagedClass* klass, const char* name)
{
    for (ManagedClass* c = klass; c != nullptr; c = c->parent)
        for (ManagedField* field : c->fields)
            if (field->name == name)
                return field;
    return nullptr;
}

const char* ManagedFieldName(ManagedField* field)
{
    return field->name.c_str();
}

uint16_t ManagedFieldAttributes(ManagedField* field)
{
    return field->attributes;
}

ManagedClass* ManagedFieldParent(ManagedField* field)
{
    return field->parent;
}

int32_t ManagedFieldOffset(ManagedField* field)
{
    return field->offset;
}

ManagedType* ManagedFieldType(ManagedField* field)
{
    return &field->type;
}

bool ManagedFieldHasAttribute(ManagedClass*, ManagedField* field, ManagedClass* attribute)
{
    for (ManagedClass* a : field->customAttributes)
        if (ManagedClassIsSubclassOf(a, attribute))
            return true;
    return false;
}

void* ManagedStaticFieldAddress(ManagedField* field)
{
    if ((field->attributes & kFieldStatic) == 0)
        return nullptr;
    return static_cast<char*>(EnsureManagedStatics(field->parent)) + field->offset;
}

// ---------------------------------------------------------------------------------------------
// Objects.

ManagedClass* ManagedObjectClass(System::Object* object)
{
    return object->GetManagedClass();
}

System::Object* NewManagedObject(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->construct == nullptr || (klass->flags & kTypeAttributeAbstract) != 0)
    {
        const std::string message = "Cannot create an instance of " + klass->fullName;
        ErrorString(message.c_str());
        return nullptr;
    }
    return AllocateManagedObject(klass);
}

void SetManagedObjectBinder(ManagedObjectBinder binder)
{
    Settings().binder = binder;
}

System::Object* NewManagedObjectBound(ManagedClass* klass, void* native)
{
    System::Object* object = NewManagedObject(klass);
    if (object == nullptr)
        return nullptr;
    ManagedObjectBinder binder = Settings().binder ? Settings().binder : BindToCachedPtr;
    return binder(object, native);
}

System::Object* NewManagedObjectConstructed(ManagedClass* klass, System::Object** exception)
{
    return NewManagedObjectBoundConstructed(klass, nullptr, exception);
}

System::Object* NewManagedObjectBoundConstructed(ManagedClass* klass, void* native, System::Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    System::Object* object = native ? NewManagedObjectBound(klass, native) : NewManagedObject(klass);
    if (object == nullptr)
        return nullptr;
    ManagedMethod* constructor = FindOwnMethod(klass, ".ctor", 0);
    InvokeManagedMethod(constructor, object, nullptr, 0, exception, false);
    return object;
}

void* UnboxManagedValue(System::Object* boxed)
{
    return reinterpret_cast<char*>(boxed) + kManagedObjectHeaderSize;
}

// ---------------------------------------------------------------------------------------------
// Arrays.

uint32_t ManagedArrayLength(System::ArrayBase* array)
{
    return array ? ManagedArrayLengthUnchecked(array) : 0;
}

uint32_t ManagedArrayLengthUnchecked(System::ArrayBase* array)
{
    return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(array) + 24);
}

void* ManagedArrayElementAddress(System::ArrayBase* array, int32_t index, int32_t elementSize)
{
    return reinterpret_cast<char*>(array) + System::ArrayBase::kElementsOffset + static_cast<int64_t>(index) * elementSize;
}

// ---------------------------------------------------------------------------------------------
// Strings.

System::String* NewManagedString(const char* utf8)
{
    return System::String::New(utf8).Get();
}

System::String* NewManagedStringWithLength(const char* utf8, int32_t byteCount)
{
    return System::String::FromUtf8(utf8, byteCount).Get();
}

int32_t ManagedStringLength(System::String* string)
{
    return string->get_Length();
}

const char16_t* ManagedStringChars(System::String* string)
{
    return string->Chars();
}

core::string ManagedStringToCoreString(System::String* string)
{
    if (string == nullptr)
        return core::string();
    const int32_t length = string->get_Length();
    constexpr int32_t kStackUnits = 500;
    char stackBuffer[4 * kStackUnits];
    char* buffer = stackBuffer;
    // Inside a managed entry the buffer is the open scope's, given back when the entry returns.
    ManagedTempMemScope* scope = ManagedTempMemScope::GetCurrent();
    bool scoped = false;
    if (length >= kStackUnits)
    {
        const size_t bytes = 4 * static_cast<size_t>(length);
        buffer = scope != nullptr ? static_cast<char*>(ManagedTempMemScope::Allocate(*scope, bytes, 16)) : nullptr;
        scoped = buffer != nullptr;
        if (!scoped)
            buffer = static_cast<char*>(MallocWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        s_StringConversionHeapBuffers.fetch_add(1, std::memory_order_relaxed);
    }
    int32_t byteCount = 0;
    if (!ConvertUTF16ToUTF8(reinterpret_cast<const uint16_t*>(string->Chars()), length, buffer, byteCount))
        byteCount = 0;
    core::string result(buffer, static_cast<size_t>(byteCount), kMemString);
    if (buffer != stackBuffer && !scoped)
        FreeWithLabel(buffer, kMemTempAlloc);
    return result;
}

uint64_t GetManagedStringConversionHeapBufferCount()
{
    return s_StringConversionHeapBuffers.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Exceptions.

System::Exception* NewManagedExceptionByName(ManagedImage* image, const char* nameSpace, const char* name, const char* message)
{
    ManagedClass* klass = FindManagedClassInImage(image, nameSpace, name);
    if (klass == nullptr || !ManagedClassHasParent(klass, System::Exception::ClassOf()))
        return nullptr;
    System::Object* ignored = nullptr;
    auto* exception = static_cast<System::Exception*>(NewManagedObjectConstructed(klass, &ignored));
    if (exception != nullptr && message != nullptr)
        exception->_message = Str(message);
    return exception;
}

System::Exception* NewArgumentNullException(const char* parameterName)
{
    return New<System::ArgumentNullException>(Str(parameterName)).Get();
}

void AddUnhandledManagedExceptionHandler(UnhandledManagedExceptionHandler handler, void* userData)
{
    std::lock_guard<std::mutex> lock(s_HandlerMutex);
    s_UnhandledHandlers.emplace_back(handler, userData);
}

void RemoveUnhandledManagedExceptionHandler(UnhandledManagedExceptionHandler handler, void* userData)
{
    std::lock_guard<std::mutex> lock(s_HandlerMutex);
    for (auto it = s_UnhandledHandlers.begin(); it != s_UnhandledHandlers.end(); ++it)
        if (it->first == handler && it->second == userData)
        {
            s_UnhandledHandlers.erase(it);
            return;
        }
}

void ReportUnhandledManagedException(System::Exception* exception)
{
    std::vector<std::pair<UnhandledManagedExceptionHandler, void*>> handlers;
    {
        std::lock_guard<std::mutex> lock(s_HandlerMutex);
        handlers = s_UnhandledHandlers;
    }
    for (const auto& [handler, userData] : handlers)
        handler(exception, userData);
}

// ---------------------------------------------------------------------------------------------
// Domain and threads.

ManagedDomain* GetManagedDomain()
{
    return EnsureDomain("");
}

ManagedThread* AttachThreadToRuntime(ManagedDomain*)
{
    AttachCurrentThreadToManagedHeap();
    if (t_Thread.id == 0)
        t_Thread.id = s_NextThreadId.fetch_add(1);
    return &t_Thread;
}

bool IsCurrentThreadAttached()
{
    return IsCurrentThreadAttachedToManagedHeap();
}

int ManagedPreCollectHook()
{
    return 0;
}
