// Software decoding of ETC, ETC2 and EAC blocks (4x4 pixels, row-major block order). Each entry
// point takes (destination, source blocks, source width, source height, destination width,
// destination height); a destination smaller than the source takes each block's top-left 2x2
// pixels. EAC channels are decoded at 8-bit precision, with the ETC2 alpha rule.
#pragma once
#include <cstdint>

void DecodeETC2RGBToRGB565(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeETC2RGBToRGBA32(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeETC2RGBA1ToRGBA4444(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeETC2RGBA1ToRGBA32(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeETC2RGBA8ToRGBA4444(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeETC2RGBA8ToRGBA32(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeEACRToRGBA32(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeEACRToR8(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeEACRGToRGBA32(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);
void DecodeEACRGToRG16(void* destination, const void* source, int width, int height, int destinationWidth, int destinationHeight);

// One block into 16 RGBA pixels (row y, column x at index 4y + x): the colour modes of ETC2 RGB,
// with punch-through alpha when `punchThrough` is set; and one EAC channel at 8 bits.
void DecodeETC2ColorBlock(uint64_t word, bool punchThrough, uint8_t rgba[16][4]);
void DecodeEACChannelBlock(uint64_t word, uint8_t values[16]);
