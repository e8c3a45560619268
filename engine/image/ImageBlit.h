// Copies between images of any convertible format: unscaled, nearest or bilinear in 16.16 fixed
// point, into a sub-rectangle, flipped; and flipping and clearing in place. Failures are logged
// and leave the destination unchanged. Safe on several threads for distinct images.
#pragma once
#include <cstdint>
#include "engine/image/ImageReference.h"

// Copy takes the area common to both images; PointScale and BilinearScale scale when the sizes
// differ. Does nothing when either image is empty or has no pixels.
void BlitImage(const ImageReference& source, ImageReference& destination, CopyMode mode);
// The same with the source read bottom row first.
void BlitImageFlipped(const ImageReference& source, ImageReference& destination, CopyMode mode);
// Unscaled, with the source's top-left corner at (x, y), clipped to the destination.
void BlitImageAt(const ImageReference& source, ImageReference& destination, int x, int y);
void BlitImageAtFlipped(const ImageReference& source, ImageReference& destination, int x, int y);
// Channel mask bit 0: R, G and B; bit 1: alpha. Float images are refused.
void ClearImage(ImageReference& image, const ColorRGBA32& color, uint32_t channelMask);
void FlipImageY(ImageReference& image);
