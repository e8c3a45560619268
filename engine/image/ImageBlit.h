// The per-pixel work behind image copies: format conversion, point and bilinear scaling,
// positioned copies, clearing and flipping.
#pragma once
#include <cstdint>
#include "engine/image/ImageReference.h"

// Modes Copy, PointScale and BilinearScale; does nothing when either image has no pixels.
void BlitImage(const ImageReference& source, ImageReference& destination, CopyMode mode);
void BlitImageAt(const ImageReference& source, ImageReference& destination, int x, int y);
void BlitImageFlipped(const ImageReference& source, ImageReference& destination, CopyMode mode);
void ClearImage(ImageReference& image, const ColorRGBA32& color, uint32_t channelMask);
void FlipImageY(ImageReference& image);
