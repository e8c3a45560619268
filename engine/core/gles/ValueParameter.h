// A GPU program's value parameter: one uniform outside uniform blocks, as the program's
// reflection records it.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

enum ValueParameterType : int32_t
{
    kValueParameterFloat = 0,
    kValueParameterUInt = 5, // every other value is a signed integer
};

// The program declares the matrix as an array of four-component vectors.
constexpr uint8_t kValueParameterVectorizedMatrix = 1 << 1;

struct ValueParameter
{
    int32_t nameID = 0;
    int32_t location = -1;
    int32_t arraySize = 0; // 0 for a single value
    int32_t type = kValueParameterFloat;
    uint8_t rowCount = 1;
    uint8_t colCount = 1;
    uint8_t flags = 0;
};

using ValueParameterArray = dynamic_array<ValueParameter>;
