// Mip chain arithmetic, software mip generation of 2D and 3D images, and the helpers that grow an
// image to a block-aligned size.
#pragma once
#include <cstdint>

class ImageReference;

// 1 + the largest floor(log2) of the three sizes (a size of 0 counts as -1); (0, 0, 0) gives 0.
int MipLevelCount(int width, int height, int depth);
uint64_t MipLevelByteSize(int width, int height, int32_t format, int level);
uint64_t MipChainByteSize(int width, int height, int32_t format, int levels);
uint64_t FullMipChainByteSize(int width, int height, int32_t format);

// Fills levels 1..n of a level-major block whose level 0 (depth slices one after another) is given.
void GenerateMipLevels(uint8_t* pixels, int width, int height, int depth, int32_t format);

// The view of level `level` of image `image` in a pixel record whose images take `imageSize`
// bytes each; false for compressed formats.
bool GetImageLevelView(uint8_t* data, int width, int height, int32_t format, uint64_t imageSize, int image, int level, ImageReference& view);

// Repeats the last valid column to the right and the last valid row downwards.
void ExtendEdgePixels(ImageReference& image, int validWidth, int validHeight);
// Copies the block rows of a compressed image to the start of a larger image's block rows.
void CopyCompressedImageBlocks(int32_t format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill);
