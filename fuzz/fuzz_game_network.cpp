// The game's network readers: the telemetry server's replies (devices, record lists, one record,
// registration) and the remote input stream's datagrams. The first byte picks the reader and the
// size of every read; any bytes end in a result or a refusal, and nothing read passes its caps.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "fuzz/FuzzSupport.h"
#include "game/services/network/StreamTouch.h"
#include "game/services/network/StreamPacketWriter.h"
#include "game/services/network/TelemetryReader.h"
#include "game/services/network/TelemetryDevice.h"

namespace
{
void Seed(const char* name, uint8_t mode, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes{mode};
    bytes.insert(bytes.end(), body.begin(), body.end());
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}

void CheckCaps(const StreamPacket& packet)
{
    for (const StreamSection& section : packet.sections)
    {
        if (section.touches.size() > size_t(InputStreamCaps::kMaxTouches) || section.keys.size() > size_t(InputStreamCaps::kMaxKeys) ||
            section.axes.size() > size_t(InputStreamCaps::kMaxKeys))
            std::abort();
        for (const StreamKey& key : section.keys)
            if (key.name.size() > InputStreamCaps::kMaxNameBytes)
                std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzSeedFolder() != nullptr)
    {
        TelemetryWriter devices;
        devices.Int32(1);
        devices.Text("dev-2");
        devices.Text("Other");
        devices.Text("Tablet");
        devices.Int32(0);
        Seed("devices", 0x00, devices.Data());
        TelemetryWriter records;
        records.Int32(1);
        records.Int32(11);
        records.Int64(0);
        records.Int64(120);
        records.Float32(2.5f);
        records.Int32(0);
        Seed("records", 0x01, records.Data());
        TelemetryWriter record;
        record.Int32(3);
        record.Int64(0);
        record.Bytes({5, 0, 0, 0, 0});
        record.Int32(0);
        Seed("record", 0x02, record.Data());
        TelemetryWriter registration;
        registration.Int32(0);
        registration.Int32(7);
        registration.Int32(9);
        Seed("registration", 0x03, registration.Data());
        StreamPacketWriter packet(4);
        packet.SectionHeader(kTagAcceleration, 1);
        packet.Acceleration({0, 0, -1});
        packet.SectionHeader(kTagTouches, 2);
        packet.Touches({{1, 0, 0.5f, 0.5f, 0}});
        packet.SectionHeader(kTagKeys, 3);
        packet.Keys({{"space", 1, 0}});
        packet.SectionHeader(kTagAxes, 4);
        packet.Axes({{"Horizontal", 0.5f, 0}});
        Seed("datagram", 0x04, packet.Data());
        StreamPacketWriter answer(9);
        answer.Answer(5, 4);
        Seed("answer", 0x04, answer.Data());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] & 0x07;
    const size_t chunk = size_t(data[0] >> 3) + 1; // replies arrive in reads of 1 to 32 bytes
    data += 1;
    size -= 1;
    if (mode >= 4)
    {
        StreamPacket packet;
        if (ParseStreamPacket(data, size, packet))
            CheckCaps(packet);
        return 0;
    }
    size_t at = 0;
    TelemetryReader reader([&](uint8_t* into, size_t wanted) {
        const size_t n = std::min({wanted, chunk, size - at});
        if (n > 0)
            std::memcpy(into, data + at, n);
        at += n;
        return n;
    });
    try
    {
        if (mode == 0)
        {
            std::vector<TelemetryDevice> devices;
            ReadDeviceListReply(reader, devices);
        }
        else if (mode == 1)
        {
            std::vector<TelemetryRecordEntry> entries;
            ReadRecordListReply(reader, entries);
        }
        else if (mode == 2)
        {
            if (ReadRecordReply(reader).bytes.size() > size)
                std::abort();
        }
        else
            ReadRegistrationReply(reader);
    }
    catch (const TelemetryWireError&)
    {
    }
    return 0;
}
