#include "engine/core/color/ColorUtility.h"
#include <atomic>
#include <cmath>
#include <cstring>
#include "engine/core/paths/HexEncoding.h"
#include "engine/core/text/StringCompare.h"

namespace
{
std::atomic<ActiveColorSpaceQuery> s_ActiveColorSpaceQuery{nullptr};

// 0 below 0, at most 1; NaN passes through.
float ClampChannel(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// Tried in this order.
const NamedColor kNamedColors[] = {
    {"red", ColorRGBA32(255, 0, 0, 255)},
    {"cyan", ColorRGBA32(0, 255, 255, 255)},
    {"blue", ColorRGBA32(0, 0, 255, 255)},
    {"darkblue", ColorRGBA32(0, 0, 160, 255)},
    {"lightblue", ColorRGBA32(173, 216, 230, 255)},
    {"purple", ColorRGBA32(128, 0, 128, 255)},
    {"yellow", ColorRGBA32(255, 255, 0, 255)},
    {"lime", ColorRGBA32(0, 255, 0, 255)},
    {"fuchsia", ColorRGBA32(255, 0, 255, 255)},
    {"white", ColorRGBA32(255, 255, 255, 255)},
    {"silver", ColorRGBA32(192, 192, 192, 255)},
    {"grey", ColorRGBA32(128, 128, 128, 255)},
    {"black", ColorRGBA32(0, 0, 0, 255)},
    {"orange", ColorRGBA32(255, 165, 0, 255)},
    {"brown", ColorRGBA32(165, 42, 42, 255)},
    {"maroon", ColorRGBA32(128, 0, 0, 255)},
    {"green", ColorRGBA32(0, 128, 0, 255)},
    {"olive", ColorRGBA32(128, 128, 0, 255)},
    {"navy", ColorRGBA32(0, 0, 128, 255)},
    {"teal", ColorRGBA32(0, 128, 128, 255)},
    {"aqua", ColorRGBA32(0, 255, 255, 255)},
    {"magenta", ColorRGBA32(255, 0, 255, 255)},
    {"transparent", ColorRGBA32(0, 0, 0, 0)},
};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
} // namespace

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query) { s_ActiveColorSpaceQuery.store(query); }

int32_t GetActiveColorSpace()
{
    ActiveColorSpaceQuery query = s_ActiveColorSpaceQuery.load();
    return query != nullptr ? query() : -1;
}

ColorRGBAf ColorTemperatureToRGB(float kelvin)
{
    float k = kelvin < 1000.0f ? 1.0f : (kelvin > 40000.0f ? 40000.0f : kelvin) / 1000.0f;
    float k2 = k * k;
    ColorRGBAf c(0.0f, 0.0f, 0.0f, 1.0f);
    if (k < 6.57f)
    {
        c.r = 1.0f;
        c.g = ClampChannel((111.543f * k2 + 414.271f * k - 399.809f) / (84.7356f * k2 + 164.143f * k + 2779.24f));
    }
    else
    {
        c.r = ClampChannel((0.216422f * k + 1.35651f + 0.000633715f * k2) / (0.918711f * k - 3.24223f));
        c.g = ClampChannel((734.616f * k + 1370.38f + 0.689955f * k2) / (1699.87f * k - 4625.69f));
    }
    if (k > 6.57f)
        c.b = 1.0f;
    else
        c.b = ClampChannel((348.963f - 523.53f * k + 183.62f * k2) / (2848.82f - 214.52f * k + 78.8614f * k2));
    return c;
}

bool ParseHtmlColor(const core::string& text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    const char* chars = text.data();
    const size_t length = text.size();

    if (length == 0 || chars[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
            if (std::strlen(named.name) == length && CompareCaseInsensitiveN(chars, named.name, length) == 0)
            {
                out = named.color;
                return true;
            }
        return false;
    }

    if (length > 9)
        return false;
    for (size_t i = 1; i < length; ++i)
        if (!IsHexDigit(chars[i]))
            return false;

    char digits[8];
    size_t digitCount;
    if (length == 4 || length == 5)
    {
        // "#f80" reads as "#ff8800".
        digitCount = (length - 1) * 2;
        for (size_t i = 1; i < length; ++i)
            digits[2 * (i - 1)] = digits[2 * (i - 1) + 1] = chars[i];
    }
    else if (length == 7 || length == 9)
    {
        digitCount = length - 1;
        std::memcpy(digits, chars + 1, digitCount);
    }
    else
    {
        return false;
    }

    uint8_t bytes[4] = {255, 255, 255, 255};
    if (!DecodeHex(digits, digitCount / 2, bytes))
        return false;
    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.41666669f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
