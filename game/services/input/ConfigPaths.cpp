#include "game/services/input/ConfigPaths.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<System::String> ConfigPaths::FindPathSetting(Ref<System::String> filePath, Ref<System::String> basePath)
{
    Ref<System::Array<uint8_t>> bytes = System::IO::File::ReadAllBytes(filePath);
    return FindPathSettingIn(System::String::FromUtf8(reinterpret_cast<const char*>(bytes->begin()), bytes->get_Length()), basePath);
}

Ref<System::String> ConfigPaths::FindPathSettingIn(Ref<System::String> text, Ref<System::String> basePath)
{
    Ref<System::String> key = Str(kKey);
    for (int32_t start = 0; start < text->get_Length();)
    {
        int32_t end = start;
        while (end < text->get_Length() && text->get_Chars(end) != u'\n')
            ++end;
        Ref<System::String> line = text->Substring(start, end - start);
        start = end + 1;
        const int32_t at = line->IndexOf(kSeparator);
        if (at >= 0 && System::String::Equals(line->Substring(0, at)->Trim(), key))
            return System::IO::Path::Combine(line->Substring(at + 1)->Trim(), basePath);
    }
    return nullptr;
}

REDER_CLASS_BEGIN(ConfigPaths, "", "ConfigPaths")
    REDER_METHOD(FindPathSetting);
    REDER_METHOD(FindPathSettingIn);
REDER_CLASS_END()
