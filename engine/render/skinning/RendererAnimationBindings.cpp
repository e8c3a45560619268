#include "engine/render/skinning/RendererAnimationBindings.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPropertyPrefix[] = "material.";

bool StartsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Leading whitespace, a sign, then digits up to the first non-digit; false without digits.
bool ParseLeadingInteger(const char* text, long long& value)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    long long magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        magnitude = magnitude < (1LL << 40) ? magnitude * 10 + (*text - '0') : magnitude;
    value = negative ? -magnitude : magnitude;
    return true;
}
}

bool ParseMaterialSlotPath(const core::string& path, bool isObjectReference, uint32_t& attribute)
{
    if (!isObjectReference || !StartsWith(path, kMaterialSlotPrefix))
        return false;
    const char* open = std::strchr(path.c_str(), '[');
    if (open == nullptr || std::strchr(open, ']') == nullptr)
        return false;
    long long index = 0;
    // Every negative index is refused: it would address a slot before the list.
    if (!ParseLeadingInteger(open + 1, index) || index < 0 || index > 0x7FFFFFFF)
        return false;
    attribute = uint32_t(index);
    return true;
}

bool ParseMaterialPropertyPath(const core::string& path, bool isObjectReference, uint32_t& attribute)
{
    if (isObjectReference || !StartsWith(path, kMaterialPropertyPrefix))
        return false;
    const char* property = path.c_str() + std::strlen(kMaterialPropertyPrefix);
    const char* dot = std::strchr(property, '.');
    uint32_t kind = kMaterialPropertyFloat;
    uint32_t component = 0;
    core::string name(kMemString);
    if (dot == nullptr)
        name = property;
    else
    {
        if (dot[1] == '\0' || dot[2] != '\0')
            return false;
        static const char kVector[] = "xyzw";
        static const char kColor[] = "rgba";
        if (const char* v = std::strchr(kVector, dot[1]))
        {
            kind = kMaterialPropertyVectorComponent;
            component = uint32_t(v - kVector);
        }
        else if (const char* c = std::strchr(kColor, dot[1]))
        {
            kind = kMaterialPropertyColorComponent;
            component = uint32_t(c - kColor);
        }
        else
            return false;
        name = core::string(property, size_t(dot - property));
    }
    GetShaderPropertyID(name.c_str());
    attribute = (GetShaderPropertyNameHash(name.c_str()) & kMaterialPropertyNameMask) | component << 28 | kind << 30;
    return true;
}

uint32_t BindMaterialPropertyAttribute(uint32_t attribute)
{
    const int32_t id = FindShaderPropertyIDByHash(attribute & kMaterialPropertyNameMask);
    return (attribute & ~kMaterialPropertyNameMask) | (uint32_t(id) & kMaterialPropertyNameMask);
}

int16_t SortingOrderFromCurveValue(float value)
{
    // Values outside the 16-bit range (and NaN) would make the conversion undefined.
    const float rounded = std::floor(value + 0.5f);
    if (!(rounded == rounded))
        return 0;
    return int16_t(rounded < -32768.0f ? -32768.0f : (rounded > 32767.0f ? 32767.0f : rounded));
}

bool ReceiveShadowsFromCurveValue(float value)
{
    return value < -0.001f || value > 0.001f;
}
