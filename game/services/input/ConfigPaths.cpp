#include "game/services/input/ConfigPaths.h"

#include <sstream>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<System::String> ConfigPaths::FindPathSetting(Ref<System::String> filePath, Ref<System::String> basePath)
{
    Ref<System::Array<uint8_t>> bytes = System::IO::File::ReadAllBytes(filePath);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(bytes->begin()), size_t(bytes->get_Length())));
    for (std::string text; std::getline(lines, text);)
    {
        Ref<System::String> line = Str(text.c_str());
        const int32_t at = line->IndexOf(kSeparator);
        if (at < 0 || line->Substring(0, at)->Trim()->ToUtf8() != kKey)
            continue;
        return System::IO::Path::Combine(line->Substring(at + 1)->Trim(), basePath);
    }
    return nullptr;
}

REDER_CLASS_BEGIN(ConfigPaths, "", "ConfigPaths")
    REDER_METHOD(FindPathSetting);
REDER_CLASS_END()
