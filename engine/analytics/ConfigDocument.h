// The JSON document behind ConfigStore's section listeners.
#pragma once
#include <rapidjson/document.h>

struct ConfigDocument
{
    rapidjson::Document json;
};
