// What materials and compute shaders ask of a texture before they bind it. Render textures answer
// from their creation settings; every other texture samples plainly.
#pragma once
#include <cstdint>

class Texture;

// True when the surface the texture would be sampled from (depth for depth formats, colour
// otherwise) is memoryless: it lives only in tile memory and cannot be bound.
bool TextureCannotBeSampled(const Texture& texture);
// A render texture's VR usage setting; 0 for other textures.
int32_t TextureBindingVariant(const Texture& texture);
// 1 for a render texture created to be bound multisampled; 0 otherwise.
int32_t TextureIsBoundMultisampled(const Texture& texture);
