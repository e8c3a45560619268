#include "engine/serialize/ResourceImage.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/files/FileAccessor.h"

const char* ResourceImage::SlotExtension(int slot)
{
    static const char* const kExtensions[kSlotCount] = {"resG", "res", "resS"};
    return kExtensions[slot];
}

ResourceImage::ResourceImage(const char* path) : m_Data(nullptr), m_Size(0)
{
    FileAccessor file;
    bool complete = file.Open(path, kFileRead, 0);
    uint64_t length = complete ? file.Size() : 0;
    // Positions inside an image are 32-bit: a longer file cannot be held whole.
    if (length > UINT32_MAX)
    {
        complete = false;
        length = UINT32_MAX;
    }
    if (length > 0)
    {
        m_Data = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemResource, size_t(length), 16));
        uint64_t read = 0;
        complete = file.ReadAt(0, length, m_Data, read) && complete && read == length;
        m_Size = uint32_t(read);
    }
    file.Close();
    if (!complete)
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemResource);
}
