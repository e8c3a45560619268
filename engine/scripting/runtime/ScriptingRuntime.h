// The scripting runtime's interface to the engine: life cycle, images and classes by name, class,
// type, method and field queries, objects, arrays, strings, exceptions, handles, threads, garbage
// collection and reachability (internal calls: InternalCall.h; lookup by name: ManagedLookup.h).
// Each operation is one call; lookups answer null (or false) and never throw; only
// ThrowManagedException unwinds native frames.
//
// Layout facts engine code computes with (checked where the classes are defined): a 16-byte
// header (vtable, then the ManagedClass); RederEngine.Object's m_CachedPtr at 16; a boxed value at
// 16; a string's length (int32) at 16 and its UTF-16 units at 20; an array's length at 24 and its
// elements at 32.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/string/CoreString.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"

struct ManagedImage;
struct ManagedAssembly;
struct ManagedClass;
struct ManagedMethod;
struct ManagedField;
struct ManagedType;
struct ManagedDomain;
struct ManagedThread;
class ManagedAssemblyBuilder;
namespace System
{
class Object;
class String;
class ArrayBase;
class Exception;
} // namespace System

// The base class library's image file name.
inline constexpr const char* kCorlibImageName = "mscorlib.dll";

// ---------------------------------------------------------------------------------------------
// Life cycle.

// An assembly of the program: its image file name and its registration function.
struct ManagedAssemblyEntry
{
    const char* fileName;
    void (*registration)(ManagedAssemblyBuilder& assembly);
};

// The program's generated assembly list, registered by RuntimeInitialize after the base class
// library, in order. Set before RuntimeInitialize.
void RuntimeSetAssemblyList(const ManagedAssemblyEntry* entries, size_t count);
// Registers one more assembly in a started runtime; loading an image twice answers the first.
ManagedAssembly* LoadManagedAssembly(const ManagedAssemblyEntry& entry);

void RuntimeSetConfigDirectory(const char* path);
void RuntimeSetDataDirectory(const char* path);
void RuntimeSetCommandLine(int argumentCount, const char* const* arguments);
void RuntimeSetDebuggerOptions(const char* options);
void RuntimeSetIntOption(int value);
// Takes the process locale from the environment (numbers excepted: LC_NUMERIC stays "C"), starts
// the collector and registers the assemblies. Call first from the main thread; later calls count.
bool RuntimeInitialize(const char* rootDomainName);
void RuntimeSetConfigName(const char* name);
// Counts down; the last call stops the finaliser thread.
void RuntimeShutdown();
bool IsRuntimeInitialized();
void RuntimeInstallTlsInterface(const void* interfaceTable);
const void* RuntimeGetTlsInterface();
void FreeRuntimeMemory(void* block);

// The settings the start-up handed over.
const std::string& RuntimeGetConfigDirectory();
const std::string& RuntimeGetDataDirectory();
const std::string& RuntimeGetConfigName();
const std::vector<std::string>& RuntimeGetCommandLine();

// ---------------------------------------------------------------------------------------------
// Images, assemblies and classes by name.

ManagedImage* GetCorlibImage();
ManagedAssembly* FindManagedAssembly(const char* name);
ManagedImage* ManagedAssemblyImage(ManagedAssembly* assembly);
// Nested classes are found by "Outer/Inner" under the outer class's namespace, never by their
// simple name and never in the base class library.
ManagedClass* FindManagedClassInImage(ManagedImage* image, const char* nameSpace, const char* name);
ManagedImage* ManagedClassImage(ManagedClass* klass);
const char* ManagedImageFileName(ManagedImage* image);
const char* ManagedClassAssemblyName(ManagedClass* klass);

// ---------------------------------------------------------------------------------------------
// Classes.

const char* ManagedClassName(ManagedClass* klass);
const char* ManagedClassNamespace(ManagedClass* klass);
const char* ManagedClassFullName(ManagedClass* klass);
ManagedClass* ManagedClassParent(ManagedClass* klass);
ManagedClass* ManagedClassDeclaringType(ManagedClass* klass);
int32_t ManagedClassInstanceSize(ManagedClass* klass);
// 0 void; 1, 2, 4 for the small primitives; a value type's size without the header; 8 for
// references and 64-bit values; -1 for kinds that have no size.
int32_t ManagedClassElementSize(ManagedClass* klass);
int32_t ManagedArrayClassElementSize(ManagedClass* arrayClass);
uint32_t ManagedClassFlags(ManagedClass* klass);
bool ManagedClassIsValueType(ManagedClass* klass);
bool ManagedClassIsEnum(ManagedClass* klass);
bool ManagedClassIsAbstract(ManagedClass* klass);
bool ManagedClassIsInterface(ManagedClass* klass);
bool ManagedClassIsGenericDefinition(ManagedClass* klass);
bool ManagedClassIsGenericInstance(ManagedClass* klass);
bool ManagedClassIsSubclassOf(const ManagedClass* klass, const ManagedClass* other);
bool ManagedClassHasParent(ManagedClass* klass, ManagedClass* other);
ManagedClass* ManagedClassElementType(ManagedClass* klass);
ManagedType* ManagedClassType(ManagedClass* klass);
System::Object* ManagedClassTypeObject(ManagedClass* klass);
ManagedClass* ManagedClassFromTypeObject(System::Object* typeObject);
void ManagedClassMethods(ManagedClass* klass, std::vector<ManagedMethod*>& list);
void ManagedClassFields(ManagedClass* klass, std::vector<ManagedField*>& list);
void ManagedClassNestedTypes(ManagedClass* klass, std::vector<ManagedClass*>& list);
bool ManagedClassHasAttribute(ManagedClass* klass, ManagedClass* attribute);
ManagedClass* ManagedArrayClass(ManagedClass* elementClass, int32_t rank);

// ---------------------------------------------------------------------------------------------
// Types.

int32_t ManagedTypeKind(ManagedType* type);
ManagedClass* ManagedClassFromType(ManagedType* type);
ManagedClass* ManagedClassOrElementClassFromType(ManagedType* type);
bool ManagedTypeIsByRef(ManagedType* type);
bool ManagedTypeIsOutParameter(ManagedType* type);
// A fresh C string; free it with FreeRuntimeMemory.
char* ManagedTypeName(ManagedType* type);
System::ArrayBase* ManagedObjectAsArray(System::Object* object);

// ---------------------------------------------------------------------------------------------
// Methods and calls.

const char* ManagedMethodName(ManagedMethod* method);
int32_t ManagedMethodParameterCount(ManagedMethod* method);
ManagedType* ManagedMethodParameterType(ManagedMethod* method, int32_t index);
ManagedClass* ManagedMethodClass(ManagedMethod* method);
ManagedType* ManagedMethodReturnType(ManagedMethod* method);
bool ManagedMethodIsInstance(ManagedMethod* method);
bool ManagedMethodHasAttribute(ManagedMethod* method, ManagedClass* attribute);
// A new object of the method's attribute number index, as reflection makes it: with the arguments
// it was declared with, else by the parameterless constructor (an exception goes to *exception).
System::Object* NewManagedMethodAttribute(ManagedMethod* method, size_t index, System::Object** exception);
// The class's own index-th attribute (not its bases'), made as declared.
System::Object* NewManagedClassAttribute(ManagedClass* klass, size_t index, System::Object** exception);
ManagedMethod* ManagedObjectVirtualMethod(System::Object* object, ManagedMethod* method);
// Calls the method. The target is null for a static method, the object for a class's method and
// the address of the value's bytes for a value type's method. A throwing method answers null with
// the exception in *exception; no C++ exception leaves the call.
System::Object* InvokeManagedMethod(ManagedMethod* method, void* target, void** arguments, int32_t argumentCount, System::Object** exception, bool convertArguments);

// ---------------------------------------------------------------------------------------------
// Fields.

ManagedField* FindManagedField(ManagedClass* klass, const char* name);
const char* ManagedFieldName(ManagedField* field);
uint16_t ManagedFieldAttributes(ManagedField* field);
ManagedClass* ManagedFieldParent(ManagedField* field);
int32_t ManagedFieldOffset(ManagedField* field);
ManagedType* ManagedFieldType(ManagedField* field);
bool ManagedFieldHasAttribute(ManagedClass* klass, ManagedField* field, ManagedClass* attribute);
// The address of a static field in its class's static storage (initialised first).
void* ManagedStaticFieldAddress(ManagedField* field);

// ---------------------------------------------------------------------------------------------
// Objects.

ManagedClass* ManagedObjectClass(System::Object* object);
System::Object* NewManagedObject(ManagedClass* klass);
// Binds a new object to a native object; the object model installs the binder. Without one the
// native address goes to the first field after the header (m_CachedPtr).
using ManagedObjectBinder = System::Object* (*)(System::Object* managed, void* native);
void SetManagedObjectBinder(ManagedObjectBinder binder);
System::Object* NewManagedObjectBound(ManagedClass* klass, void* native);
// Runs the parameterless constructor; its exception goes to *exception and the object is
// answered all the same.
System::Object* NewManagedObjectConstructed(ManagedClass* klass, System::Object** exception);
System::Object* NewManagedObjectBoundConstructed(ManagedClass* klass, void* native, System::Object** exception);
void* UnboxManagedValue(System::Object* boxed);

// ---------------------------------------------------------------------------------------------
// Arrays.

System::ArrayBase* NewManagedArray(ManagedClass* elementClass, uint32_t length);
uint32_t ManagedArrayLength(System::ArrayBase* array);
uint32_t ManagedArrayLengthUnchecked(System::ArrayBase* array);
void* ManagedArrayElementAddress(System::ArrayBase* array, int32_t index, int32_t elementSize);

// ---------------------------------------------------------------------------------------------
// Strings.

System::String* NewManagedString(const char* utf8);
System::String* NewManagedStringWithLength(const char* utf8, int32_t byteCount);
int32_t ManagedStringLength(System::String* string);
const char16_t* ManagedStringChars(System::String* string);
// UTF-8 text of a string; empty for null. Strings under 500 units convert through the stack.
core::string ManagedStringToCoreString(System::String* string);

// How many conversions above needed a heap buffer (statistics).
uint64_t GetManagedStringConversionHeapBufferCount();

// How internal calls receive string arguments.
struct ManagedStringRef
{
    System::String* string;

    System::String* Get() const { return string; }
    int32_t Length() const { return string ? ManagedStringLength(string) : 0; }
    const char16_t* Chars() const { return string ? ManagedStringChars(string) : nullptr; }
    core::string ToCoreString() const { return ManagedStringToCoreString(string); }
};

// ---------------------------------------------------------------------------------------------
// Exceptions.

[[noreturn]] void ThrowManagedException(System::Exception* exception);
// A new exception of the named class with the message (null: the class's own message).
System::Exception* NewManagedExceptionByName(ManagedImage* image, const char* nameSpace, const char* name, const char* message);
System::Exception* NewArgumentNullException(const char* parameterName);
// The domain's unhandled-exception event: every handler registered sees the exception.
using UnhandledManagedExceptionHandler = void (*)(System::Exception* exception, void* userData);
void AddUnhandledManagedExceptionHandler(UnhandledManagedExceptionHandler handler, void* userData);
void RemoveUnhandledManagedExceptionHandler(UnhandledManagedExceptionHandler handler, void* userData);
void ReportUnhandledManagedException(System::Exception* exception);

// ---------------------------------------------------------------------------------------------
// Domain and threads.

ManagedDomain* GetManagedDomain();
// The calling thread's managed thread, attaching the thread first when it is not known.
ManagedThread* AttachThreadToRuntime(ManagedDomain* domain);
bool IsCurrentThreadAttached();

// ---------------------------------------------------------------------------------------------
// Garbage collection (reachability is in ManagedReachability.h).

void CollectManagedGarbage();
int ManagedPreCollectHook();
