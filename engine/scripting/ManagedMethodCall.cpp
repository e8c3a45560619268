#include "engine/scripting/ManagedMethodCall.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/ManagedStackTrace.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
std::atomic<bool> s_AbortOnScriptException{false};

bool IsValueKind(int32_t kind)
{
    switch (kind)
    {
    case kManagedArgumentBoolean:
    case kManagedArgumentInt:
    case kManagedArgumentFloat:
    case kManagedArgumentDouble:
    case kManagedArgumentEnum:
    case kManagedArgumentInt64:
    case kManagedArgumentIntPtr:
    case kManagedArgumentUInt64:
        return true;
    default:
        return false;
    }
}
} // namespace

ManagedMethodCall::ManagedMethodCall(ManagedMethod* method)
    : m_Values{}, m_Pointers{}, m_Kinds{}, m_ArgumentCount(0), m_Method(method), m_Target(nullptr), m_TargetValue(nullptr), m_LogInstanceID(0),
      m_LogExceptions(true)
{
}

ManagedMethodCall::ManagedMethodCall(System::Object* target, ManagedMethod* method) : ManagedMethodCall(method)
{
    m_Target = target;
}

ManagedMethodCall::ManagedMethodCall(System::Object* target, const char* methodName)
    : ManagedMethodCall(target ? FindManagedMethodInClass(ManagedObjectClass(target), methodName, -1, 0) : nullptr)
{
    m_Target = target;
}

ManagedMethodCall::ManagedMethodCall(ManagedClass* klass, const char* methodName)
    : ManagedMethodCall(klass ? FindManagedMethodInClass(klass, methodName, -1, 0) : nullptr)
{
}

ManagedMethodCall::ManagedMethodCall(const ManagedMethodCall& other) : ManagedMethodCall(other.m_Method)
{
    *this = other;
}

ManagedMethodCall& ManagedMethodCall::operator=(const ManagedMethodCall& other)
{
    if (&other == this)
        return *this;
    m_Method = other.m_Method;
    m_Target = other.m_Target;
    m_TargetValue = other.m_TargetValue;
    m_LogInstanceID = other.m_LogInstanceID;
    m_LogExceptions = other.m_LogExceptions;
    CopyArgumentsFrom(other);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Arguments.

void* ManagedMethodCall::AddSlot(ManagedArgumentKind kind)
{
    const int32_t index = m_ArgumentCount++;
    m_Kinds[index] = kind;
    m_Values[index] = 0;
    m_Pointers[index] = &m_Values[index];
    return &m_Values[index];
}

void ManagedMethodCall::AddReference(ManagedArgumentKind kind, void* reference)
{
    const int32_t index = m_ArgumentCount++;
    m_Kinds[index] = kind;
    m_Values[index] = 0;
    m_Pointers[index] = reference;
}

void ManagedMethodCall::AddBoolean(bool value)
{
    *static_cast<uint8_t*>(AddSlot(kManagedArgumentBoolean)) = value ? 1 : 0;
}

void ManagedMethodCall::AddInt(int32_t value)
{
    memcpy(AddSlot(kManagedArgumentInt), &value, sizeof(value));
}

void ManagedMethodCall::AddFloat(float value)
{
    memcpy(AddSlot(kManagedArgumentFloat), &value, sizeof(value));
}

void ManagedMethodCall::AddDouble(double value)
{
    memcpy(AddSlot(kManagedArgumentDouble), &value, sizeof(value));
}

void ManagedMethodCall::AddString(const char* utf8)
{
    AddReference(kManagedArgumentString, NewManagedString(utf8));
}

void ManagedMethodCall::AddManagedString(System::String* string)
{
    AddReference(kManagedArgumentString, string);
}

void ManagedMethodCall::AddObject(System::Object* object)
{
    AddReference(kManagedArgumentObject, object);
}

void ManagedMethodCall::AddValueByPointer(void* value)
{
    AddReference(kManagedArgumentValueByPointer, value);
}

void ManagedMethodCall::AddArray(System::ArrayBase* array)
{
    AddReference(kManagedArgumentArray, array);
}

void ManagedMethodCall::AddEnum(int32_t value)
{
    memcpy(AddSlot(kManagedArgumentEnum), &value, sizeof(value));
}

void ManagedMethodCall::AddInt64(int64_t value)
{
    memcpy(AddSlot(kManagedArgumentInt64), &value, sizeof(value));
}

void ManagedMethodCall::AddIntPtr(void* value)
{
    memcpy(AddSlot(kManagedArgumentIntPtr), &value, sizeof(value));
}

void ManagedMethodCall::AddUInt64(uint64_t value)
{
    memcpy(AddSlot(kManagedArgumentUInt64), &value, sizeof(value));
}

void ManagedMethodCall::AddOutReference(System::Object** location)
{
    AddReference(kManagedArgumentOutReference, location);
}

void ManagedMethodCall::ClearArguments()
{
    for (int32_t i = 0; i < kMaxArguments; ++i)
        m_Pointers[i] = nullptr;
    m_ArgumentCount = 0;
}

void ManagedMethodCall::CopyArgumentsFrom(const ManagedMethodCall& other)
{
    ClearArguments();
    for (int32_t i = 0; i < other.m_ArgumentCount; ++i)
    {
        const int32_t kind = other.m_Kinds[i];
        if (!IsValueKind(kind))
        {
            AddReference(static_cast<ManagedArgumentKind>(kind), other.m_Pointers[i]);
            continue;
        }
        void* slot = AddSlot(static_cast<ManagedArgumentKind>(kind));
        if (kind == kManagedArgumentBoolean)
            *static_cast<uint8_t*>(slot) = *static_cast<const uint8_t*>(other.m_Pointers[i]) == 1 ? 1 : 0;
        else
            memcpy(slot, other.m_Pointers[i], sizeof(uint64_t));
    }
}

void ManagedMethodCall::ClampArgumentCount()
{
    if (m_Method == nullptr)
        return;
    const int32_t parameterCount = ManagedMethodParameterCount(m_Method);
    if (m_ArgumentCount > parameterCount)
        m_ArgumentCount = parameterCount;
}

// ---------------------------------------------------------------------------------------------
// Calling.

System::Object* ManagedMethodCall::Invoke(System::Object** exception, uint32_t flags)
{
    System::Object* thrown = nullptr;
    void* instance = m_Target != nullptr ? static_cast<void*>(m_Target) : m_TargetValue;
    System::Object* result = InvokeManagedMethod(m_Method, instance, m_Pointers, m_ArgumentCount, &thrown, (flags & kManagedInvokeConvertArguments) != 0);
    if (exception != nullptr)
        *exception = thrown;
    if (thrown == nullptr)
        return result;

    if (m_LogExceptions)
        LogManagedException(thrown, m_LogInstanceID);
    if (GetAbortOnScriptException())
    {
        try
        {
            ReportUnhandledManagedException(static_cast<System::Exception*>(thrown));
        }
        catch (...)
        {
            // The process ends either way; a failing handler must not keep it alive.
        }
        std::abort();
    }
    return nullptr;
}

System::Object* ManagedMethodCall::InvokeChecked(System::Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    return CanInvoke() ? Invoke(exception) : nullptr;
}

bool ManagedMethodCall::CanInvoke() const
{
    if (m_Method == nullptr)
    {
        DebugStringToFile("Failed to call function because it was null", "", 0, kError);
        return false;
    }
    return m_ArgumentCount == ManagedMethodParameterCount(m_Method);
}

bool ManagedMethodCall::InvokeReturningBool(System::Object** exception)
{
    System::Object* thrown = nullptr;
    System::Object* result = Invoke(&thrown);
    if (exception != nullptr)
        *exception = thrown;
    return thrown == nullptr && result != nullptr && *static_cast<const uint8_t*>(UnboxManagedValue(result)) != 0;
}

int32_t ManagedMethodCall::InvokeReturningInt(System::Object** exception)
{
    System::Object* thrown = nullptr;
    System::Object* result = Invoke(&thrown);
    if (exception != nullptr)
        *exception = thrown;
    if (thrown != nullptr || result == nullptr)
        return 0;
    int32_t value;
    memcpy(&value, UnboxManagedValue(result), sizeof(value));
    return value;
}

System::String* ManagedMethodCall::InvokeReturningString(System::Object** exception)
{
    return reinterpret_cast<System::String*>(Invoke(exception));
}

// ---------------------------------------------------------------------------------------------
// Exceptions.

void LogManagedException(System::Object* exception, int32_t instanceID, const char* prefix, bool dispatchToListeners)
{
    ManagedExceptionInfo info;
    GetManagedExceptionInfo(exception, info);
    core::string message(prefix ? prefix : "");
    message += info.message;
    const char* className = exception ? ManagedClassName(ManagedObjectClass(exception)) : "";
    const LogRecord record{message.c_str(),
                           className,
                           info.stackTrace.c_str(),
                           info.rawStackTrace.c_str(),
                           info.errorNumber,
                           info.file.c_str(),
                           info.line,
                           kScriptingError | kScriptingException | kStacktraceIsPostprocessed,
                           instanceID,
                           0,
                           dispatchToListeners,
                           nullptr};
    EmitLogMessage(record);
}

System::Object* NewManagedObjectAndConstruct(ManagedClass* klass)
{
    System::Object* exception = nullptr;
    System::Object* object = NewManagedObjectConstructed(klass, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0);
    return object;
}

void RunDefaultConstructor(System::Object* object)
{
    if (object == nullptr)
        return;
    ManagedMethod* constructor = FindManagedMethodInClass(ManagedObjectClass(object), ".ctor", 0, 0);
    if (constructor == nullptr)
        return;
    System::Object* exception = nullptr;
    InvokeManagedMethod(constructor, object, nullptr, 0, &exception, false);
    if (exception != nullptr)
        LogManagedException(exception, 0);
}

void SetAbortOnScriptException(bool abort)
{
    s_AbortOnScriptException.store(abort);
}

bool GetAbortOnScriptException()
{
    return s_AbortOnScriptException.load();
}
