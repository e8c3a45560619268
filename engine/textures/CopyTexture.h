// Graphics.CopyTexture and Graphics.ConvertTexture: texel copies between textures (whole, every mip
// of one element, one level, or a rectangle), carried into the CPU copies of readable textures and
// then done by the device; and one element drawn through a temporary render texture into another
// format. Every refusal is logged and answers false.
#pragma once

class Texture;

bool CopyTexture(Texture* source, Texture* destination);
bool CopyTexture(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool CopyTexture(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement, int destinationMip);
bool CopyTexture(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceWidth, int sourceHeight, Texture* destination,
                 int destinationElement, int destinationMip, int destinationX, int destinationY);
bool ConvertTexture(Texture* source, int sourceElement, Texture* destination, int destinationElement);

// The texture format a copy carries CPU data in: stored format of 2D and cube textures, the
// format of arrays and volumes, -1 for render textures.
int GetCopyTextureFormat(const Texture& texture);
