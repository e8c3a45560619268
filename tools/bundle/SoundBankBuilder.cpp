#include "tools/bundle/SoundBankBuilder.h"

#include <cmath>

#include "tools/soundbank/BankWriter.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/MixingWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

namespace
{
constexpr uint32_t kBankVersion = 135;

// The kit's ID of a name: FNV-1 of its lower-cased bytes without the extension.
uint32_t NameID(const std::string& name)
{
    const size_t dot = name.rfind('.');
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < (dot == std::string::npos ? name.size() : dot); ++i)
    {
        uint8_t c = uint8_t(name[i]);
        if (c >= 'A' && c <= 'Z')
            c = uint8_t(c - 'A' + 'a');
        hash = (hash * 16777619u) ^ c;
    }
    return hash;
}

// A quarter second of a half-scale sine, mono 16-bit at 48000 Hz.
std::vector<uint8_t> Tone(double hertz)
{
    constexpr int kFrames = 12000;
    std::vector<uint8_t> bytes;
    bytes.reserve(kFrames * 2);
    for (int i = 0; i < kFrames; ++i)
    {
        const int16_t sample = int16_t(std::lround(16384.0 * std::sin(2.0 * 3.14159265358979 * hertz * i / 48000.0)));
        bytes.push_back(uint8_t(uint16_t(sample) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(sample) >> 8));
    }
    return bytes;
}
} // namespace

std::vector<uint8_t> MakeSoundBank(const BundleSoundBank& bank)
{
    using namespace soundbank;
    const uint32_t bankID = NameID(bank.name);
    const uint32_t masterBus = NameID("Master Audio Bus");
    BankWriter writer;
    writer.Header(kBankVersion, bankID);
    if (bank.init)
    {
        BusItem master;
        master.id = masterBus;
        master.channelConfig = 2 | (1u << 8) | (0x3u << 12);
        return writer.Hierarchy({HierarchyItem(8, BusPayload(master))}).Bytes();
    }
    const uint32_t levelBus = bankID ^ 0x0B05;
    std::vector<MediaItem> media;
    std::vector<std::vector<uint8_t>> items;
    BusItem bus;
    bus.id = levelBus;
    bus.parent = masterBus;
    items.push_back(HierarchyItem(8, BusPayload(bus)));
    AttenuationItem attenuation;
    attenuation.id = bankID ^ 0xA77;
    attenuation.curves = {{2, {0, 0, 4, 50, -24, 4}}};
    items.push_back(HierarchyItem(14, AttenuationPayload(attenuation)));
    for (int i = 0; i < bank.sounds; ++i)
    {
        const uint32_t mediaID = bankID + 1000 + uint32_t(i);
        const std::vector<uint8_t> bytes = RiffMediaWriter().Format(1, 1, 0x4).Data(Tone(220.0 * (i + 1))).Bytes();
        media.push_back(MediaItem{mediaID, bytes, {}});
        SoundItem sound;
        sound.id = bankID + 2000 + uint32_t(i);
        sound.sourceID = mediaID;
        sound.mediaSize = uint32_t(bytes.size());
        sound.block.outputBus = levelBus;
        items.push_back(HierarchyItem(2, SoundPayload(sound)));
    }
    const uint32_t action = bankID + 3000;
    items.push_back(HierarchyItem(3, ActionPayload(ActionItem{action, 0x0403, bankID + 2000, 0, {}, {}, PlayKindPart(bankID)})));
    items.push_back(HierarchyItem(4, EventPayload(NameID("Play_" + bank.name), {action})));
    return writer.Media(media).Hierarchy(items).Bytes();
}
