// Software decoding of 2D LDR ASTC blocks (16 bytes each, row-major block order). HDR endpoint
// modes and reserved encodings decode to the error colour (magenta).
#pragma once
#include <cstdint>

// Decodes one block into blockWidth x blockHeight RGBA32 pixels (row-major).
void DecodeASTCBlock(const uint8_t block[16], int blockWidth, int blockHeight, uint8_t* rgba);
// Decodes an image; the destination's rows are destinationWidth x 4 bytes apart and only
// min(width, destinationWidth) x min(height, destinationHeight) pixels are written.
void DecodeASTCImage(const void* source, int width, int height, int blockWidth, int blockHeight, void* destination,
                     int destinationWidth, int destinationHeight);

// The five trits of an 8-bit packed trit block and the three quints of a 7-bit quint block.
void UnpackASTCTrits(uint32_t packed, int trits[5]);
void UnpackASTCQuints(uint32_t packed, int quints[3]);
