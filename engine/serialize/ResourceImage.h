// A companion file of a serialized file (its ".resG" or ".res" file), held whole in memory so
// that the objects read from the serialized file can point into it.
#pragma once
#include <cstdint>

class ResourceImage
{
public:
    // Slots of a serialized file's images and the suffix each is loaded from (after a '.').
    enum Slot
    {
        kGPUSlot = 0,
        kResourceSlot = 1,
        kStreamedSlot = 2, // never loaded: its data is read when played
        kSlotCount = 3
    };
    static const char* SlotExtension(int slot);

    // Reads the whole file; an incomplete read is logged and the image keeps what was read.
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data;
    uint32_t m_Size;
};
