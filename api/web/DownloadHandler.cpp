#include "api/web/DownloadHandler.h"

#include <cctype>
#include <string>
#include <vector>
#include "api/web/UrlTranscoder.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/web/bindings/WebRequestABI.h"

namespace RederEngine::Networking
{
namespace
{
bool IsLatin1Name(std::string name)
{
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kNames[] = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "cp819", "ibm819"};
    for (const char* known : kNames)
        if (name == known)
            return true;
    return false;
}
} // namespace

Ref<System::String> DecodeWebText(const uint8_t* bytes, int32_t length, WebTextEncoding encoding)
{
    if (encoding == WebTextEncoding::Utf8)
        return System::String::FromUtf8(reinterpret_cast<const char*>(bytes), length);
    // Latin-1 bytes are the first 256 code points.
    std::vector<char16_t> units(bytes, bytes + length);
    return System::String::FromUtf16(units.data(), length);
}

void DownloadHandler::Release()
{
    InternalCall<icall::DownloadHandler_Release>()(this);
}

void DownloadHandler::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    Release();
    m_Ptr = nullptr;
}

void DownloadHandler::Finalize()
{
    try
    {
        Dispose();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a download handler: ", thrown);
    }
}

Ref<System::String> DownloadHandler::GetText()
{
    Ref<System::Array<uint8_t>> bytes = GetData();
    if (bytes.Get() == nullptr || bytes->get_Length() == 0)
        return System::String::get_Empty();
    return DecodeWebText(static_cast<const uint8_t*>(bytes->Data()), bytes->get_Length(), GetTextEncoding());
}

WebTextEncoding DownloadHandler::GetTextEncoding()
{
    Ref<System::String> contentType = GetContentType();
    if (contentType.Get() == nullptr || contentType->get_Length() == 0)
        return WebTextEncoding::Utf8;
    std::string charset = GetContentTypeCharset(contentType->ToUtf8());
    return IsLatin1Name(charset) ? WebTextEncoding::Latin1 : WebTextEncoding::Utf8;
}

Ref<System::String> DownloadHandler::GetContentType()
{
    return InternalCall<icall::DownloadHandler_GetContentType>()(this);
}

Ref<System::Array<uint8_t>> DownloadHandler::InternalGetByteArray(Ref<DownloadHandler> handler)
{
    return static_cast<System::Array<uint8_t>*>(InternalCall<icall::DownloadHandler_InternalGetByteArray>()(handler.Get()));
}

void DownloadHandlerBuffer::ctor()
{
    m_Ptr = Create(this);
}

void* DownloadHandlerBuffer::Create(Ref<DownloadHandlerBuffer> handler)
{
    return InternalCall<icall::DownloadHandlerBuffer_Create>()(handler.Get());
}

REDER_CLASS_BEGIN(DownloadHandler, "RederEngine.Networking", "DownloadHandler")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_METHOD(Dispose);
    REDER_METHOD(get_data);
    REDER_METHOD(get_text);
    REDER_METHOD(GetData);
    REDER_METHOD(GetText);
    REDER_METHOD(GetContentType);
    REDER_METHOD(InternalGetByteArray);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandler_Release);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandler_GetContentType);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandler_InternalGetByteArray);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DownloadHandlerBuffer, "RederEngine.Networking", "DownloadHandlerBuffer")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetData);
    REDER_METHOD(Create);
    REDER_INTERNAL_CALL_SITE(icall::DownloadHandlerBuffer_Create);
REDER_CLASS_END()
} // namespace RederEngine::Networking
