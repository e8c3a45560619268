// Small helpers that texture and back-end code share.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

// The largest rectangle of the source's aspect centred inside the target (integer arithmetic);
// zero when a source side is 0.
RectInt AspectFitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Shader level x 10 (20 ... 50) that a set of shader requirement bits stands for.
int GetShaderLevel(uint32_t requirementBits);
