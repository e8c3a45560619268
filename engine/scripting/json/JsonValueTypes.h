// Plain native forms of the script value types that the engine core has no type for, as the
// JSON transfers read and write them.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/string/CoreString.h"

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

// A texture or font reference inside a style: {"instanceID": N}.
struct JsonStyleReference
{
    int32_t instanceID = 0;
};

struct JsonStyleState
{
    JsonStyleReference background;
    ColorRGBAf textColor{0, 0, 0, 1};
};

// A GUI style's members in their JSON order; the defaults are a new style's.
struct JsonStyleValue
{
    static constexpr int kStateCount = 8;
    core::string name;
    JsonStyleState states[kStateCount];
    RectOffsetValue border, margin, padding, overflow;
    JsonStyleReference font;
    int32_t fontSize = 0, fontStyle = 0, alignment = 0;
    bool wordWrap = false, richText = true;
    int32_t textClipping = 0, imagePosition = 0;
    Vector2f contentOffset{0, 0};
    float fixedWidth = 0, fixedHeight = 0;
    bool stretchWidth = true, stretchHeight = false;

    static const char* StateName(int index)
    {
        static const char* const kNames[kStateCount] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        return kNames[index];
    }
    // Members in order through any JSON transfer.
    template<class Transfer>
    void TransferMembers(Transfer& transfer)
    {
        transfer.Transfer(name, "m_Name");
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(states[i], StateName(i));
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
    }
};
