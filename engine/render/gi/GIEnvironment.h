// The environment the GI solve is lit by: a cube of linear colours made from the render
// settings' ambient mode, and the hash by which the runtime notices that it changed.
#pragma once
#include <cstdint>
#include "engine/core/hash/Hash128.h"

class ImageReference;
class Material;

// Fills resolution x resolution x 6 texels of four floats (+X, -X, +Y, -Y, +Z, -Z). False when
// there is no cube or the environment cannot be made (a skybox material: its rendering into the
// cube is not done here).
bool ProcessSkybox(int32_t resolution, float* cube);
void FillFlatEnvironment(const float colour[4], int32_t resolution, float* cube);
Hash128 ComputeEnvironmentHash();
// Adds one rendered face (8-bit or float ARGB, resolution x resolution) to the cube as linear
// colours with alpha 1; other formats leave the cube unchanged. gammaInput: the face holds
// gamma-encoded colours.
void ConvertSkyboxFace(float* cube, int32_t resolution, float intensity, const ImageReference& image, int32_t face, bool gammaInput);
// What of a material changes the skybox it draws (zero for no material), and that with the sun
// direction.
Hash128 ComputeMaterialHash(const Material* material);
Hash128 ComputeSkyboxHash(const Material* material);
