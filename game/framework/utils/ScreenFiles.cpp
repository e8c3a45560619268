#include "game/framework/utils/ScreenFiles.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Sprite.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "game/framework/utils/ImageCallsABI.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"


namespace
{
bool IsPlainComponent(const std::string& component)
{
    return component != "." && component != "..";
}

void LogRefused(const char* what, const Ref<System::String>& path)
{
    RederEngine::Debug::LogError(System::String::Concat(Str(what), path.Get() ? path : Str("(none)")));
}

Ref<System::Array<uint8_t>> ReadSafely(const Ref<System::String>& path)
{
    if (!ScreenFiles::IsSafePath(path))
    {
        LogRefused("Refused a file path that leaves its folder: ", path);
        return nullptr;
    }
    if (!System::IO::File::Exists(path))
    {
        LogRefused("Missing file: ", path);
        return nullptr;
    }
    try
    {
        return System::IO::File::ReadAllBytes(path);
    }
    catch (const ThrownException& thrown)
    {
        LogRefused("Unreadable file: ", path);
        RederEngine::Debug::LogException(thrown.GetException());
        return nullptr;
    }
}
} // namespace

bool ScreenFiles::IsPlainName(const Ref<System::String>& name)
{
    if (name.Get() == nullptr || name->get_Length() == 0)
        return false;
    const std::string text = name->ToUtf8();
    return text.find_first_of(std::string("/\\\0", 3)) == std::string::npos && IsPlainComponent(text);
}

bool ScreenFiles::IsSafePath(const Ref<System::String>& path)
{
    if (path.Get() == nullptr || path->get_Length() == 0)
        return false;
    const std::string text = path->ToUtf8();
    if (text.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find_first_of("/\\", start);
        if (!IsPlainComponent(text.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

Ref<System::String> ScreenFiles::InFolder(const Ref<System::String>& folder, const Ref<System::String>& name)
{
    if (!IsPlainName(name))
    {
        LogRefused("Refused a file name that is not one plain name: ", name);
        return nullptr;
    }
    return System::IO::Path::Combine(folder, name);
}

Ref<RederEngine::Sprite> ScreenFiles::LoadSprite(const Ref<System::String>& path)
{
    Ref<System::Array<uint8_t>> bytes = ReadSafely(path);
    if (bytes.Get() == nullptr)
        return nullptr;
    try
    {
        Ref<RederEngine::Texture2D> texture = New<RederEngine::Texture2D>(1, 1);
        if (InternalCall<icall::ImageConversion_LoadImage>()(texture.Get(), bytes.Get(), true))
        {
            const RederEngine::Rect whole{0.0f, 0.0f, static_cast<float>(texture->get_width()), static_cast<float>(texture->get_height())};
            return RederEngine::Sprite::Create(texture, whole, RederEngine::Vector2{0.0f, 0.0f}, 100.0f, 0, 1);
        }
    }
    catch (const ThrownException& thrown)
    {
        RederEngine::Debug::LogException(thrown.GetException());
    }
    LogRefused("Undecodable picture: ", path);
    return nullptr;
}

Ref<System::String> ScreenFiles::ReadText(const Ref<System::String>& path)
{
    Ref<System::Array<uint8_t>> bytes = ReadSafely(path);
    if (bytes.Get() == nullptr)
        return nullptr;
    const char* data = reinterpret_cast<const char*>(bytes->begin());
    int32_t length = bytes->get_Length();
    if (length >= 3 && static_cast<uint8_t>(data[0]) == 0xEF && static_cast<uint8_t>(data[1]) == 0xBB && static_cast<uint8_t>(data[2]) == 0xBF)
    {
        data += 3;
        length -= 3;
    }
    return System::String::FromUtf8(data, length);
}

REDER_CLASS_BEGIN(ScreenFiles, "", "ScreenFiles")
    REDER_METHOD(IsPlainName);
    REDER_METHOD(IsSafePath);
    REDER_METHOD(InFolder);
    REDER_METHOD(LoadSprite);
    REDER_METHOD(ReadText);
REDER_CLASS_END()
