// A check of a Vorbis setup header before libvorbis reads it: libvorbis divides by a codebook's
// dimension count while decoding and loops over its entries by it, so a setup whose book has no
// dimensions (its CRC can still match) must be refused first.
#pragma once
#include <cstddef>
#include <cstdint>

// Whether every codebook of the setup packet has at least one dimension. A setup this walk cannot
// follow to its last book answers true: libvorbis refuses those itself.
bool VorbisSetupCodebooksHaveDimensions(const uint8_t* header, size_t size);
