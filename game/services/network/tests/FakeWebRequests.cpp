#include "game/services/network/tests/FakeWebRequests.h"
#include <cstring>
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/web/bindings/WebRequestABI.h"

FakeWebState& FakeWeb()
{
    static FakeWebState state;
    return state;
}

namespace
{
void EnterFakes()
{
    using namespace icall;
    EnterInternalCall<RederWebRequest_Create::Function>(RederWebRequest_Create::kName, []() -> void* {
        FakeWeb().sent = false;
        return &FakeWeb();
    });
    EnterInternalCall<RederWebRequest_get_isModifiable::Function>(RederWebRequest_get_isModifiable::kName, [](System::Object*) { return !FakeWeb().sent; });
    EnterInternalCall<RederWebRequest_SetUrl::Function>(RederWebRequest_SetUrl::kName, [](System::Object*, ManagedStringRef) { return 0; });
    EnterInternalCall<RederWebRequest_SetMethod::Function>(RederWebRequest_SetMethod::kName, [](System::Object*, int32_t) { return 0; });
    EnterInternalCall<RederWebRequest_SetDownloadHandler::Function>(RederWebRequest_SetDownloadHandler::kName, [](System::Object*, System::Object*) { return 0; });
    EnterInternalCall<RederWebRequest_SetUploadHandler::Function>(RederWebRequest_SetUploadHandler::kName, [](System::Object*, System::Object*) { return 0; });
    EnterInternalCall<DownloadHandlerBuffer_Create::Function>(DownloadHandlerBuffer_Create::kName, [](System::Object*) -> void* { return &FakeWeb(); });
    EnterInternalCall<RederWebRequest_BeginWebRequest::Function>(RederWebRequest_BeginWebRequest::kName, [](System::Object*) -> System::Object* {
        FakeWeb().sent = true;
        return nullptr;
    });
    EnterInternalCall<RederWebRequest_get_isDone::Function>(RederWebRequest_get_isDone::kName, [](System::Object*) { return FakeWeb().sent; });
    EnterInternalCall<RederWebRequest_get_isNetworkError::Function>(RederWebRequest_get_isNetworkError::kName, [](System::Object*) { return FakeWeb().networkError; });
    EnterInternalCall<RederWebRequest_get_isHttpError::Function>(RederWebRequest_get_isHttpError::kName,
                                                                 [](System::Object*) { return !FakeWeb().networkError && FakeWeb().responseCode >= 400; });
    EnterInternalCall<RederWebRequest_get_responseCode::Function>(RederWebRequest_get_responseCode::kName, [](System::Object*) { return FakeWeb().responseCode; });
    EnterInternalCall<RederWebRequest_GetError::Function>(RederWebRequest_GetError::kName, [](System::Object*) { return 8; });
    EnterInternalCall<RederWebRequest_GetWebErrorString::Function>(RederWebRequest_GetWebErrorString::kName,
                                                                   [](int32_t) { return Str("Cannot connect to destination host").Get(); });
    EnterInternalCall<RederWebRequest_GetHTTPStatusString::Function>(RederWebRequest_GetHTTPStatusString::kName, [](int64_t) { return Str("Not Found").Get(); });
    EnterInternalCall<DownloadHandler_GetContentType::Function>(DownloadHandler_GetContentType::kName, [](System::Object*) -> System::String* { return nullptr; });
    EnterInternalCall<DownloadHandler_InternalGetByteArray::Function>(DownloadHandler_InternalGetByteArray::kName, [](System::Object*) -> System::ArrayBase* {
        const std::string& body = FakeWeb().body;
        Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(int32_t(body.size()));
        std::memcpy(bytes->Data(), body.data(), body.size());
        return bytes.Get();
    });
}
} // namespace

void InstallFakeWebRequests()
{
    static const bool entered = (EnterFakes(), true);
    (void)entered;
    FakeWeb() = FakeWebState{};
}
