// The device-generation number of a machine model and what depends on it: screen density,
// orientation support and stylus support. 0 is an unknown model; 10001, 10002 and 10003 an
// iPhone, iPad or iPod that the table does not list.
#pragma once
#include <cstdint>

int32_t DeviceGenerationOfModel(const char* model);
// Dots per inch; 0 for a generation without a known density.
float ScreenDpiOfGeneration(int32_t generation);
bool GenerationSupportsUpsideDown(int32_t generation);
// Bit (1 << code) for each interface orientation code 1-4 the device shows.
int32_t OrientationMaskOfGeneration(int32_t generation);
bool GenerationSupportsStylus(int32_t generation);
