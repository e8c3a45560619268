// Spreading captured albedo and emission into the empty texels around the geometry (dilation),
// optionally within one chart, then halving the image by 2 x 2 averaging. A texel is covered
// when its alpha is not 0. Albedo texels are 8-bit RGBA, emission texels four half floats.
#pragma once
#include <cstdint>

// image: width x height texels, left untouched; destination gets (width >> reductions) x
// (height >> reductions) texels. chartIds: one per texel of the full image, or null. Width and
// height must stay even and at least 2 at every reduction; false (nothing written) otherwise.
bool DilateAndReduceAlbedo(const uint8_t* image, int32_t width, int32_t height, int32_t reductions, int32_t dilations, uint8_t* destination,
    const int32_t* chartIds);
bool DilateAndReduceEmission(const uint16_t* image, int32_t width, int32_t height, int32_t reductions, int32_t dilations, uint16_t* destination,
    const int32_t* chartIds);
// One in-place 2 x 2 averaging: the first (width / 2) x (height / 2) texels become the result.
void ReduceAlbedo2x2(uint8_t* texels, int32_t width, int32_t height);
void ReduceEmission2x2(uint16_t* texels, int32_t width, int32_t height);
