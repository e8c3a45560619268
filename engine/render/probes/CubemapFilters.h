// GPU passes over cube render textures, each drawn as one quad per face and mip level with a unit
// orthographic projection: blending two cubemaps ("Hidden/CubeBlend"), copying a mip level
// ("Hidden/CubeCopy") and blurring a mip chain ("Hidden/CubeBlur") so that rougher reflections
// read blurrier mips. Their materials are made on first use and kept until shut-down.
#pragma once
#include <cstdint>

class Material;
class RenderTexture;
class Texture;

namespace CubemapFilters
{
// False without the blend shader.
bool Blend(Texture* a, Texture* b, RenderTexture* destination, float t);
// Blurs src's mips startMip..endMip (tmp holds the odd levels on the way). Answers 1 when the
// result ended in src, 0 when not, -1 without the shaders or a texture. faceMask bits 0-5 pick
// the faces; bit 5 also asks for the result to end in src.
int Convolve(RenderTexture* src, RenderTexture* tmp, uint32_t flags, uint32_t faceMask, int startMip, int endMip, bool finalPass);
// The blurred level of the chain that mip of a size-wide cube reads in the final pass.
float ConvolutionSourceLevel(int mip, int size);
// Every mip of source into the same mip of destination; false without the copy shader.
bool CopyMips(Texture* source, RenderTexture* destination);
void DrawFace(Material& material, RenderTexture* target, int mip, int face, float z);
// Forgets the materials (shut-down).
void Cleanup();
} // namespace CubemapFilters
