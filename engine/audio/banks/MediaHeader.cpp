#include "engine/audio/banks/MediaHeader.h"
#include <bit>
#include <cstring>
#include "engine/audio/banks/BankCursor.h"

using namespace AK;

namespace
{
bool IsTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// A word that does not describe the format's channel count is taken as a plain channel mask.
void RepairChannelWord(uint8_t* format)
{
    uint16_t channels = LoadLE16(format + 2);
    uint32_t word = LoadLE32(format + 20);
    uint32_t type = (word >> 8) & 0xF;
    if (type <= 2 && (word & 0xFF) == channels)
        return;
    uint32_t repaired = (word << 12) | static_cast<uint32_t>(std::popcount(word)) | 0x100;
    std::memcpy(format + 20, &repaired, 4);
}
} // namespace

AKRESULT ParseMediaHeader(uint8_t* media, uint32_t size, MediaHeaderInfo* info, std::vector<MediaMarker>* markers, uint32_t flags)
{
    if (media == nullptr || size == 0)
        return ResultInvalidParameter;
    MediaHeaderInfo found;
    if (info != nullptr)
        info->loopStart = info->loopEnd = 0;
    if (size <= 11)
        return ResultInvalidFile;
    if (IsTag(media, "OggS"))
        return ResultSuccess;
    if (!IsTag(media, "RIFF") || !(IsTag(media + 8, "WAVE") || IsTag(media + 8, "XWMA")))
        return ResultInvalidFile;

    bool formatSeen = false;
    bool cuesTaken = false;
    uint64_t pos = 12;
    while (true)
    {
        if (size - pos < 8)
            return ResultHeaderTooLarge;
        const uint8_t* head = media + pos;
        uint32_t chunkSize = LoadLE32(head + 4);
        uint64_t payload = pos + 8;
        uint64_t remaining = size - payload;
        bool isData = IsTag(head, "data");
        if (!isData && chunkSize > remaining)
            return ResultHeaderTooLarge;
        uint8_t* body = media + payload;
        if (IsTag(head, "fmt "))
        {
            if (!formatSeen)
            {
                if (chunkSize < 24)
                    return ResultInvalidFile;
                found.formatOffset = static_cast<uint32_t>(payload);
                found.formatSize = chunkSize;
                if ((flags & kMediaHeaderKeepChannelWord) == 0)
                    RepairChannelWord(body);
                formatSeen = true;
            }
        }
        else if (IsTag(head, "cue "))
        {
            if (!formatSeen)
                return ResultInvalidFile;
            if (markers != nullptr && !cuesTaken)
            {
                if (chunkSize < 4 || uint64_t(LoadLE32(body)) * 24 > chunkSize - 4)
                    return ResultInvalidFile;
                uint32_t count = LoadLE32(body);
                markers->clear();
                for (uint32_t i = 0; i < count; ++i)
                {
                    MediaMarker marker;
                    marker.cueID = LoadLE32(body + 4 + 24 * i);
                    marker.position = LoadLE32(body + 8 + 24 * i);
                    markers->push_back(marker);
                }
                cuesTaken = true;
            }
        }
        else if (IsTag(head, "labl"))
        {
            if (markers != nullptr && cuesTaken)
            {
                if (chunkSize < 4)
                    return ResultInvalidFile;
                uint32_t cueID = LoadLE32(body);
                for (MediaMarker& marker : *markers)
                {
                    if (marker.cueID != cueID)
                        continue;
                    const char* text = reinterpret_cast<const char*>(body + 4);
                    marker.label.assign(text, strnlen(text, chunkSize - 4));
                    marker.hasLabel = true;
                    break;
                }
            }
        }
        else if (IsTag(head, "smpl"))
        {
            if (chunkSize < 52)
                return ResultInvalidFile;
            if (LoadLE32(body + 28) != 0)
            {
                uint32_t samplerData = LoadLE32(body + 32);
                found.loopStart = LoadLE32(body + 44) + samplerData;
                found.loopEnd = LoadLE32(body + 48) + samplerData;
            }
        }
        else if (IsTag(head, "LIST"))
        {
            if (chunkSize < 4)
                return ResultInvalidFile;
            pos = payload + 4;
            continue;
        }
        else if (IsTag(head, "seek"))
        {
            found.seekOffset = static_cast<uint32_t>(payload);
            found.seekSize = chunkSize;
        }
        else if (IsTag(head, "akd "))
        {
            found.analysisOffset = static_cast<uint32_t>(payload);
            found.analysisSize = chunkSize;
        }
        else if (isData)
        {
            if (!formatSeen)
                return ResultInvalidFile;
            found.dataSize = chunkSize;
            found.dataOffset = static_cast<uint32_t>(payload);
            if (info != nullptr)
                *info = found;
            return ResultSuccess;
        }
        pos = payload + chunkSize;
        if (chunkSize % 2 == 1)
        {
            if (pos >= size)
                return ResultInvalidFile;
            if (media[pos] == 0)
                ++pos;
        }
    }
}
