// Where an object's bulk data lies when it is not inside the object: a piece of another file.
// Every transfer kind has its own TransferStreamingInfo for it.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

struct StreamingInfo
{
    StreamingInfo() = default;
    explicit StreamingInfo(MemLabelId pathLabel) : path(pathLabel) {}

    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;

    static const char* GetTypeString() { return "StreamingInfo"; }
};
