// Reads one path setting from a small "key = value" text file of the platform's configuration.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedString.h"

class ConfigPaths final : public System::Object
{
    REDER_CLASS(ConfigPaths, System::Object);
    static constexpr const char* kKey = "dataFolder";
    static constexpr char16_t kSeparator = u'=';

    // The value of the first "dataFolder = VALUE" line of the file joined with the base path (the
    // value first); none when no line has the key. An unreadable file raises the file error.
    static Ref<System::String> FindPathSetting(Ref<System::String> filePath, Ref<System::String> basePath);
    // The same over the file's text.
    static Ref<System::String> FindPathSettingIn(Ref<System::String> text, Ref<System::String> basePath);
};
