// The one way native code calls managed code: a method, a target and up to twelve typed
// arguments, invoked through the scripting runtime. An exception the method throws is logged with
// its cleaned stack trace (unless the caller handles it) and, when the abort-on-script-exception
// setting is on, reported as unhandled before the process aborts.
//
//   ManagedMethodCall call(behaviour, method);
//   call.AddInt(3);
//   call.SetLogInstanceID(instanceID);
//   System::Object* exception;
//   call.Invoke(&exception);
//
// Preparing a call allocates nothing but managed strings. A call holds managed references: it
// lives on the stack, where the collector sees them; one kept in native memory must keep its
// references alive by other means.
#pragma once
#include <cstdint>

struct ManagedClass;
struct ManagedMethod;
namespace System
{
class Object;
class String;
class ArrayBase;
} // namespace System

// What each argument is; the numbering is shared by everything that inspects a call.
enum ManagedArgumentKind : int32_t
{
    kManagedArgumentBoolean = 0,
    kManagedArgumentInt = 1,
    kManagedArgumentFloat = 2,
    kManagedArgumentDouble = 3,
    kManagedArgumentString = 4,
    kManagedArgumentObject = 5,
    kManagedArgumentValueByPointer = 6,
    kManagedArgumentArray = 7,
    kManagedArgumentEnum = 8,
    kManagedArgumentInt64 = 9,
    kManagedArgumentIntPtr = 10,
    kManagedArgumentUInt64 = 11,
    kManagedArgumentOutReference = 12,
};

// Invoke flag: convert the arguments to the parameter types (boxed values unboxed).
inline constexpr uint32_t kManagedInvokeConvertArguments = 1;

class ManagedMethodCall
{
public:
    static constexpr int32_t kMaxArguments = 12;

    // A static call, or an instance call whose target is set afterwards.
    explicit ManagedMethodCall(ManagedMethod* method);
    ManagedMethodCall(System::Object* target, ManagedMethod* method);
    // The first method of that name in the object's class or its bases, any parameters.
    ManagedMethodCall(System::Object* target, const char* methodName);
    ManagedMethodCall(ManagedClass* klass, const char* methodName);
    // The copy's value arguments point into the copy.
    ManagedMethodCall(const ManagedMethodCall& other);
    ManagedMethodCall& operator=(const ManagedMethodCall& other);

    // No add operation checks the count: a caller adds at most kMaxArguments.
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddDouble(double value);
    // A new managed string from NUL-terminated UTF-8 text.
    void AddString(const char* utf8);
    void AddManagedString(System::String* string);
    void AddObject(System::Object* object);
    // A structure passed by value: the runtime reads it at the caller's address.
    void AddValueByPointer(void* value);
    void AddArray(System::ArrayBase* array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);
    void AddUInt64(uint64_t value);
    // An out parameter: the location receives the managed reference.
    void AddOutReference(System::Object** location);

    void ClearArguments();
    // Value kinds are copied into this call's own slots (booleans normalised to 0 or 1),
    // reference kinds keep the other call's pointer.
    void CopyArgumentsFrom(const ManagedMethodCall& other);
    int32_t GetArgumentCount() const { return m_ArgumentCount; }
    ManagedArgumentKind GetArgumentKind(int32_t index) const { return static_cast<ManagedArgumentKind>(m_Kinds[index]); }
    // What the runtime receives for the argument: its value slot or the reference itself.
    void* GetArgumentPointer(int32_t index) const { return m_Pointers[index]; }
    // Drops arguments beyond the method's parameter count.
    void ClampArgumentCount();

    ManagedMethod* GetMethod() const { return m_Method; }
    void SetTarget(System::Object* target) { m_Target = target; }
    // The instance of a value type's method, used when there is no target object.
    void SetTargetValueAddress(void* value) { m_TargetValue = value; }
    // The engine object an exception log entry points at; 0 for none.
    void SetLogInstanceID(int32_t instanceID) { m_LogInstanceID = instanceID; }
    // Off: the caller handles the exception itself and nothing is logged here.
    void SetLogExceptions(bool log) { m_LogExceptions = log; }

    // The managed result; null for void methods and on exception (then in *exception).
    System::Object* Invoke(System::Object** exception, uint32_t flags = 0);
    // Invokes only when CanInvoke; otherwise null with no exception.
    System::Object* InvokeChecked(System::Object** exception);
    // False with an error for a null method; false silently when the argument count differs from
    // the method's parameter count.
    bool CanInvoke() const;
    // False on exception, else the result's value byte.
    bool InvokeReturningBool(System::Object** exception);
    // 0 on exception, else the boxed 32-bit result.
    int32_t InvokeReturningInt(System::Object** exception);
    System::String* InvokeReturningString(System::Object** exception);

private:
    void* AddSlot(ManagedArgumentKind kind);
    void AddReference(ManagedArgumentKind kind, void* reference);

    uint64_t m_Values[kMaxArguments];
    void* m_Pointers[kMaxArguments];
    int32_t m_Kinds[kMaxArguments];
    int32_t m_ArgumentCount;
    ManagedMethod* m_Method;
    System::Object* m_Target;
    void* m_TargetValue;
    int32_t m_LogInstanceID;
    bool m_LogExceptions;
};

// One log entry (mode 0x420100) for a managed exception: the exception's text (after the prefix,
// when one is given), its class name, its cleaned and raw stack traces and the instance ID.
void LogManagedException(System::Object* exception, int32_t instanceID, const char* prefix = nullptr, bool dispatchToListeners = true);

// Allocates an object of the class and runs its parameterless constructor; the constructor's
// exception is logged and the object answered all the same.
System::Object* NewManagedObjectAndConstruct(ManagedClass* klass);
// Runs the parameterless constructor of an existing object; null does nothing.
void RunDefaultConstructor(System::Object* object);

// The host's abort-on-script-exception setting. Off (the Linux host's default): an exception
// escaping a call from native code is logged and the caller goes on. On (a boot option or the
// host's --abort-on-script-exception): it is then reported as unhandled and the process aborts.
void SetAbortOnScriptException(bool abort);
bool GetAbortOnScriptException();
// The boot option that turns the abort on.
inline constexpr const char* kAbortOnScriptExceptionBootOption = "abort-on-script-exception";
