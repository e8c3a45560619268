// The one-block relocatable image of a muscle clip: the root record first, then every record and
// array an OffsetPtr reaches, depth-first in field order. A clip writes it only to learn its
// size (m_MuscleClipSize), which is exactly what a reader later allocates for the clip, so a
// reader that reserves that size gets the whole tree in one block.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/MuscleClip.h"
#include "engine/serialize/BlobWriter.h"

// The running size of records laid out by the image rules.
class BlobSizeTransfer
{
public:
    void Add(uint64_t size, uint64_t alignment);
    void AlignTo(uint64_t alignment);
    uint64_t GetSize() const { return m_Size; }

private:
    uint64_t m_Size = 0;
};

// Adds the root record's size (2400), aligned to 16 before and after.
void TransferMuscleClipSize(BlobSizeTransfer& size);
// Writes the clip as a new record of the writer (and its targets after it).
void WriteMuscleClipImage(const ClipMuscleConstant& clip, BlobWriteTransfer& writer);
// The image's byte count: m_MuscleClipSize.
uint32_t ComputeMuscleClipSize(const ClipMuscleConstant& clip);
// A default record from the allocator, its padding zeroed; null when the allocator has none.
ClipMuscleConstant* CreateDefaultMuscleClip(RuntimeBaseAllocator& allocator);
