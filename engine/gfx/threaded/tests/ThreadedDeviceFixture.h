// A recording back end behind the device the engine would get in a threading mode: the back end
// itself in mode 0, a client on the calling thread in mode 1, a client with a render thread in
// mode 2. Traces are read after Drain, while the render thread waits for work.
#pragma once
#include <regex>
#include <string>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"

template<class Recorder = RecordingGfxDevice>
struct ThreadedDevice
{
    explicit ThreadedDevice(int mode, int32_t ringSize = GfxDeviceClient::kRingSize)
    {
        recorder = REDER_NEW(Recorder, kMemGfxDevice)();
        device = CreateGfxDeviceClientOver(mode, recorder, ringSize);
        client = mode == 0 ? nullptr : static_cast<GfxDeviceClient*>(device);
    }
    // A threaded client whose ring counts its absolute offsets from start.offset.
    struct RingStart
    {
        uint32_t offset;
    };
    ThreadedDevice(int32_t ringSize, RingStart start)
    {
        recorder = REDER_NEW(Recorder, kMemGfxDevice)();
        client = REDER_NEW(GfxDeviceClient, kMemGfxDevice)(GfxThreadingMode(2), ringSize);
        client->GetRingStream()->StartOffsetsAt(start.offset);
        client->AttachRealDevice(recorder);
        device = client;
    }
    ~ThreadedDevice()
    {
        if (client != nullptr)
            REDER_DELETE(client, kMemGfxDevice);
        else
            REDER_DELETE(recorder, kMemGfxDevice);
    }
    ThreadedDevice(const ThreadedDevice&) = delete;
    ThreadedDevice& operator=(const ThreadedDevice&) = delete;

    // Returns once the render thread has run everything recorded so far.
    void Drain()
    {
        if (client != nullptr && client->IsThreaded())
        {
            client->AcquireThreadOwnership();
            client->ReleaseThreadOwnership();
        }
    }

    Recorder* recorder = nullptr;
    GfxDevice* device = nullptr;
    GfxDeviceClient* client = nullptr;
};

// Trace lines of the given operations with pointer numbers renumbered by first appearance among
// them, so traces of different modes compare.
inline std::vector<std::string> ComparableTrace(const RecordingGfxDevice& recorder, std::initializer_list<const char*> operations)
{
    std::vector<std::string> lines = recorder.TraceOf(operations);
    std::vector<std::string> seen;
    static const std::regex kPointer("#([0-9]+)");
    for (std::string& line : lines)
    {
        std::string out;
        std::sregex_iterator it(line.begin(), line.end(), kPointer), end;
        size_t last = 0;
        for (; it != end; ++it)
        {
            out += line.substr(last, size_t(it->position()) - last);
            const std::string number = (*it)[1];
            size_t index = 0;
            while (index < seen.size() && seen[index] != number)
                ++index;
            if (index == seen.size())
                seen.push_back(number);
            out += "#" + std::to_string(index + 1);
            last = size_t(it->position() + it->length());
        }
        line = out + line.substr(last);
    }
    return lines;
}

// Holds the render thread inside a command until released: what the main thread does meanwhile
// cannot have been executed yet.
struct RenderThreadGate
{
    static Semaphore& Gate()
    {
        static Semaphore s_Gate;
        return s_Gate;
    }
    static void Hold(GfxDevice*, bool onDeviceThread)
    {
        if (onDeviceThread)
            Gate().WaitForSignal();
    }
    static void Release() { Gate().Signal(); }
};
