// Plain native forms of the script value types that the engine core has no type for, as the
// JSON transfers read and write them.
#pragma once
#include <cstdint>
#include "engine/core/math/Rect.h"

struct Vector2Int
{
    int32_t x = 0, y = 0;
};

struct Vector3Int
{
    int32_t x = 0, y = 0, z = 0;
};

struct BoundsInt
{
    Vector3Int m_Position;
    Vector3Int m_Size;
};

using RectIntStorage = RectT<int32_t>;

// The layer mask's stored form.
struct BitField
{
    uint32_t m_Bits = 0;
};

struct PropertyName
{
    int32_t id = 0;
};

struct RectOffsetValue
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// A texture or font reference inside a style: {"instanceID": N}. The type name keys renames of
// its member when read.
struct JsonStyleReference
{
    int32_t instanceID = 0;
    const char* typeName = "PPtr<Texture2D>";
};
