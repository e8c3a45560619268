// Colour services: the project's active colour space, black-body colours and HTML colour text.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/string/CoreString.h"

// The player settings' m_ActiveColorSpace, or -1 while there are no player settings. The player
// settings live above engine core, so their owner installs the look-up (null uninstalls it).
typedef int32_t (*ActiveColorSpaceQuery)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);
int32_t GetActiveColorSpace();

// Gamma/linear conversion of one colour channel: the sRGB curve, x^2.2 above 1.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

// Colour of a black body at the temperature in kelvin (held to 1000…40000), alpha 1.
ColorRGBAf ColorTemperatureToRGB(float kelvin);

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (either case) or a colour name such as "red" (any case).
// out becomes white first and is only changed further on success.
bool ParseHtmlColor(const core::string& text, ColorRGBA32& out);
