#include "api/analytics/Analytics.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include "api/core/DelegateField.h"
#include "engine/analytics/bindings/AnalyticsABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::Analytics
{
namespace
{
bool IsNullOrEmpty(const Ref<System::String>& text)
{
    return text.Get() == nullptr || text->get_Length() == 0;
}

template<class T>
T UnboxAs(const Ref<System::Object>& value)
{
    return *static_cast<const T*>(UnboxManagedValue(value.Get()));
}

// A float becomes a decimal (seven significant digits) and then a double: 0.1f is sent as 0.1.
double FloatThroughDecimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", double(value));
    return std::strtod(text, nullptr);
}
} // namespace

void CustomEventData::ctor(Ref<System::String> eventName)
{
    m_Ptr = InternalCall<icall::CustomEventData_Internal_Create>()(this, {eventName.Get()});
}

void CustomEventData::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    InternalCall<icall::CustomEventData_Internal_Destroy>()(m_Ptr);
    m_Ptr = nullptr;
}

void CustomEventData::Finalize()
{
    Dispose();
}

bool CustomEventData::AddString(Ref<System::String> key, Ref<System::String> value)
{
    return InternalCall<icall::CustomEventData_AddString>()(this, {key.Get()}, {value.Get()});
}

bool CustomEventData::AddInt32(Ref<System::String> key, int32_t value) { return InternalCall<icall::CustomEventData_AddInt32>()(this, {key.Get()}, value); }
bool CustomEventData::AddUInt32(Ref<System::String> key, uint32_t value) { return InternalCall<icall::CustomEventData_AddUInt32>()(this, {key.Get()}, value); }
bool CustomEventData::AddInt64(Ref<System::String> key, int64_t value) { return InternalCall<icall::CustomEventData_AddInt64>()(this, {key.Get()}, value); }
bool CustomEventData::AddUInt64(Ref<System::String> key, uint64_t value) { return InternalCall<icall::CustomEventData_AddUInt64>()(this, {key.Get()}, value); }
bool CustomEventData::AddBool(Ref<System::String> key, bool value) { return InternalCall<icall::CustomEventData_AddBool>()(this, {key.Get()}, value); }
bool CustomEventData::AddDouble(Ref<System::String> key, double value) { return InternalCall<icall::CustomEventData_AddDouble>()(this, {key.Get()}, value); }

bool CustomEventData::AddEntries(Ref<EventValues> data)
{
    for (auto entry : *data)
    {
        Ref<System::String> key = entry.key;
        Ref<System::Object> value = entry.value;
        if (value.Get() == nullptr)
        {
            AddString(key, Str("null"));
            continue;
        }
        ManagedClass* klass = ManagedObjectClass(value.Get());
        const std::string type = ManagedClassFullName(klass);
        if (type == "System.String")
            AddString(key, Ref<System::String>(static_cast<System::String*>(value.Get())));
        else if (type == "System.Char")
            AddString(key, System::String::FromUtf16(static_cast<const char16_t*>(UnboxManagedValue(value.Get())), 1));
        else if (type == "System.SByte")
            AddInt32(key, UnboxAs<int8_t>(value));
        else if (type == "System.Byte")
            AddInt32(key, UnboxAs<uint8_t>(value));
        else if (type == "System.Int16")
            AddInt32(key, UnboxAs<int16_t>(value));
        else if (type == "System.UInt16")
            AddUInt32(key, UnboxAs<uint16_t>(value));
        else if (type == "System.Int32")
            AddInt32(key, UnboxAs<int32_t>(value));
        else if (type == "System.UInt32")
            AddUInt32(key, UnboxAs<uint32_t>(value));
        else if (type == "System.Int64")
            AddInt64(key, UnboxAs<int64_t>(value));
        else if (type == "System.UInt64")
            AddUInt64(key, UnboxAs<uint64_t>(value));
        else if (type == "System.Boolean")
            AddBool(key, UnboxAs<bool>(value));
        else if (type == "System.Single")
            AddDouble(key, FloatThroughDecimal(UnboxAs<float>(value)));
        else if (type == "System.Double")
            AddDouble(key, UnboxAs<double>(value));
        else if (klass->IsValueType())
            AddString(key, value->ToString());
        else
            ThrowNew<System::ArgumentException>(Str(("Invalid type: " + type + " passed").c_str()));
    }
    return true;
}

bool Analytics::IsInitialized()
{
    return InternalCall<icall::Analytics_IsInitialized>()();
}

AnalyticsResult Analytics::ReportTransaction(Ref<System::String> productId, double amount, Ref<System::String> currency, Ref<System::String> receiptData,
                                             Ref<System::String> receiptSignature, bool usingIAPService)
{
    if (IsNullOrEmpty(productId))
        ThrowNew<System::ArgumentException>(Str("Cannot set productId to an empty or null string"));
    if (IsNullOrEmpty(currency))
        ThrowNew<System::ArgumentException>(Str("Cannot set currency to an empty or null string"));
    if (!IsInitialized())
        return AnalyticsResult::NotInitialized;
    Ref<System::String> empty = Str("");
    Ref<System::String> receipt = receiptData.Get() != nullptr ? receiptData : empty;
    Ref<System::String> signature = receiptSignature.Get() != nullptr ? receiptSignature : empty;
    return AnalyticsResult(InternalCall<icall::Analytics_Transaction>()({productId.Get()}, amount, {currency.Get()}, {receipt.Get()}, {signature.Get()},
                                                                         usingIAPService));
}

AnalyticsResult Analytics::ReportCustomEvent(Ref<System::String> eventName, Ref<EventValues> eventData)
{
    if (IsNullOrEmpty(eventName))
        ThrowNew<System::ArgumentException>(Str("Cannot set custom event name to an empty or null string"));
    if (!IsInitialized())
        return AnalyticsResult::NotInitialized;
    if (eventData.Get() == nullptr)
        return AnalyticsResult(InternalCall<icall::Analytics_SendCustomEventName>()({eventName.Get()}));
    Ref<CustomEventData> data = New<CustomEventData>(eventName);
    data->AddEntries(eventData);
    AnalyticsResult result = AnalyticsResult(InternalCall<icall::Analytics_SendCustomEvent>()(data.Get()));
    data->Dispose();
    return result;
}

void AnalyticsSessionInfo::add_StateChanged(Ref<SessionStateChangedHandler> handler)
{
    ExchangeDelegateField(StaticsOf<AnalyticsSessionInfo>().StateChanged, handler, true);
}

void AnalyticsSessionInfo::remove_StateChanged(Ref<SessionStateChangedHandler> handler)
{
    ExchangeDelegateField(StaticsOf<AnalyticsSessionInfo>().StateChanged, handler, false);
}

void AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState state, int64_t sessionId, int64_t sessionElapsedTime, bool sessionChanged)
{
    if (Ref<SessionStateChangedHandler> handler = StaticsOf<AnalyticsSessionInfo>().StateChanged; handler.Get())
        handler->Invoke(state, sessionId, sessionElapsedTime, sessionChanged);
}

REDER_CLASS_BEGIN(CustomEventData, "RederEngine.Analytics", "CustomEventData")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_METHOD(Dispose);
    REDER_METHOD(AddString);
    REDER_METHOD(AddInt32);
    REDER_METHOD(AddUInt32);
    REDER_METHOD(AddInt64);
    REDER_METHOD(AddUInt64);
    REDER_METHOD(AddBool);
    REDER_METHOD(AddDouble);
    REDER_METHOD(AddEntries);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_Internal_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddString);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddInt32);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddUInt32);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddInt64);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddUInt64);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddBool);
    REDER_INTERNAL_CALL_SITE(icall::CustomEventData_AddDouble);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Analytics, "RederEngine.Analytics", "Analytics")
    REDER_METHOD(IsInitialized);
    REDER_METHOD(ReportTransaction);
    REDER_METHOD(ReportCustomEvent);
    REDER_INTERNAL_CALL_SITE(icall::Analytics_IsInitialized);
    REDER_INTERNAL_CALL_SITE(icall::Analytics_Transaction);
    REDER_INTERNAL_CALL_SITE(icall::Analytics_SendCustomEventName);
    REDER_INTERNAL_CALL_SITE(icall::Analytics_SendCustomEvent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnalyticsSessionInfo::SessionStateChangedHandler, "RederEngine.Analytics", "SessionStateChangedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnalyticsSessionInfo, "RederEngine.Analytics", "AnalyticsSessionInfo")
    REDER_NESTED(SessionStateChangedHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(StateChanged);
    REDER_METHOD(add_StateChanged);
    REDER_METHOD(remove_StateChanged);
    REDER_METHOD(CallSessionStateChanged);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ManagedContinuousEvent, "RederEngine.Analytics", "ContinuousEvent")
REDER_CLASS_END()

} // namespace RederEngine::Analytics

REDER_VALUE_TYPE_BEGIN(RederEngine::Analytics::AnalyticsResult, "RederEngine.Analytics", "AnalyticsResult")
    REDER_ENUM_VALUE(Ok);
    REDER_ENUM_VALUE(NotInitialized);
    REDER_ENUM_VALUE(AnalyticsDisabled);
    REDER_ENUM_VALUE(TooManyItems);
    REDER_ENUM_VALUE(SizeLimitReached);
    REDER_ENUM_VALUE(TooManyRequests);
    REDER_ENUM_VALUE(InvalidData);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Analytics::AnalyticsSessionState, "RederEngine.Analytics", "AnalyticsSessionState")
    REDER_ENUM_VALUE(kSessionStopped);
    REDER_ENUM_VALUE(kSessionStarted);
    REDER_ENUM_VALUE(kSessionPaused);
    REDER_ENUM_VALUE(kSessionResumed);
REDER_VALUE_TYPE_END()
