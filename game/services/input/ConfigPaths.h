// Reads one path setting from a small "key = value" text file of the platform's configuration.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedString.h"

class ConfigPaths final : public System::Object
{
    REDER_CLASS(ConfigPaths, System::Object);
    static constexpr const char* kKey = "path";
    static constexpr char16_t kSeparator = u'=';

    // The value of the first "path = VALUE" line joined with the base path (the value first);
    // none when no line has the key.
    static Ref<System::String> FindPathSetting(Ref<System::String> filePath, Ref<System::String> basePath);
};
