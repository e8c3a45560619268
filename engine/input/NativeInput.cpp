#include "engine/input/NativeInput.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include "engine/core/threads/CurrentThread.h"

template<class T>
void InputEventBytes::Put(size_t offset, T value)
{
    if (offset + sizeof(T) <= m_Bytes.size())
        std::memcpy(m_Bytes.data() + offset, &value, sizeof(T));
}

template<class T>
T InputEventBytes::Get(size_t offset) const
{
    T value{};
    if (offset + sizeof(T) <= m_Bytes.size())
        std::memcpy(&value, m_Bytes.data() + offset, sizeof(T));
    return value;
}

template void InputEventBytes::Put<uint8_t>(size_t, uint8_t);
template void InputEventBytes::Put<uint16_t>(size_t, uint16_t);
template void InputEventBytes::Put<uint32_t>(size_t, uint32_t);
template void InputEventBytes::Put<int32_t>(size_t, int32_t);
template void InputEventBytes::Put<float>(size_t, float);
template void InputEventBytes::Put<double>(size_t, double);
template uint8_t InputEventBytes::Get<uint8_t>(size_t) const;
template uint16_t InputEventBytes::Get<uint16_t>(size_t) const;
template uint32_t InputEventBytes::Get<uint32_t>(size_t) const;
template int32_t InputEventBytes::Get<int32_t>(size_t) const;
template float InputEventBytes::Get<float>(size_t) const;
template double InputEventBytes::Get<double>(size_t) const;

InputEventBytes::InputEventBytes(uint32_t type, uint16_t deviceId, double time, size_t size) : m_Bytes(size, 0)
{
    Put(kInputEventTypeOffset, type);
    Put(kInputEventSizeOffset, uint16_t(size > 0xffff ? 0xffff : size));
    Put(kInputEventDeviceOffset, deviceId);
    Put(kInputEventTimeOffset, time);
}

InputEventBytes InputEventBytes::State(uint32_t format, uint16_t deviceId, double time, size_t stateSize)
{
    InputEventBytes event(InputFourCC("STAT"), deviceId, time, kInputStateEventHeaderSize + stateSize);
    event.Put(kInputEventFormatOffset, format);
    return event;
}

namespace
{
struct RegisteredInputDevice
{
    uint16_t id;
    std::string description;
    InputDeviceCallbacks* callbacks;
    bool needsPolling;
};

struct NativeInputBackend
{
    std::shared_mutex registryLock;
    int32_t lastDeviceId = 0;
    std::vector<RegisteredInputDevice> devices;
    std::atomic<uint64_t> eventIds{0};
    std::vector<uint8_t> mainBuffer;
    size_t mainWriteOffset = 0;
    uint32_t mainCount = 0;
    std::mutex ringLock;
    uint8_t ring[kInputRingBufferSize];
    size_t ringUsed = 0;
    std::atomic<uint32_t> ringCount{0};
    std::atomic<int> shutDown{0};
    std::thread pollingThread;
    std::atomic<bool> pollingStop{false};
    NativeInputClock clock = nullptr;
    InputEventConsumer consumer = nullptr;
};

NativeInputBackend& GetNativeInputBackend()
{
    static NativeInputBackend backend;
    return backend;
}

size_t RoundUpToFour(size_t value)
{
    return (value + 3) & ~size_t(3);
}

void RunInputPollingThread()
{
    NativeInputBackend& backend = GetNativeInputBackend();
    const auto period = std::chrono::microseconds(1000000 / 60);
    while (!backend.pollingStop.load())
    {
        const auto start = std::chrono::steady_clock::now();
        {
            std::shared_lock<std::shared_mutex> lock(backend.registryLock);
            for (const RegisteredInputDevice& device : backend.devices)
                if (device.callbacks != nullptr && device.needsPolling)
                    device.callbacks->Poll();
        }
        std::this_thread::sleep_until(start + period);
    }
}

void StopInputPollingThread()
{
    NativeInputBackend& backend = GetNativeInputBackend();
    if (!backend.pollingThread.joinable())
        return;
    backend.pollingStop = true;
    backend.pollingThread.join();
    backend.pollingStop = false;
}

double NativeInputNow()
{
    NativeInputClock clock = GetNativeInputBackend().clock;
    return clock != nullptr ? clock() : 0.0;
}
}

void SetNativeInputClock(NativeInputClock clock)
{
    GetNativeInputBackend().clock = clock;
}

void InitializeNativeInput()
{
    std::printf("New input system (experimental) initialized\n");
    GetNativeInputBackend().shutDown = 0;
}

void ShutdownNativeInput()
{
    GetNativeInputBackend().shutDown = 1;
    StopInputPollingThread();
}

uint16_t RegisterInputDevice(const std::string& description, InputDeviceCallbacks* callbacks)
{
    NativeInputBackend& backend = GetNativeInputBackend();
    uint16_t id = 0;
    {
        std::unique_lock<std::shared_mutex> lock(backend.registryLock);
        if (backend.lastDeviceId >= int32_t(kInputMaxDeviceId))
        {
            std::printf("Couldn't register input device (%s); exceeded maximum number of device registrations (65535)\n", description.c_str());
            return 0;
        }
        id = uint16_t(++backend.lastDeviceId);
        const bool polling = callbacks != nullptr && callbacks->NeedsPolling() != 0;
        backend.devices.push_back(RegisteredInputDevice{id, description, callbacks, polling});
        // Started under the lock, so that two registering threads never both start one.
        if (polling && !backend.pollingThread.joinable())
            backend.pollingThread = std::thread(RunInputPollingThread);
    }
    return id;
}

void RemoveInputDevice(uint16_t deviceId, double time)
{
    QueueDeviceEvent(InputFourCC("DREM"), deviceId, time);
    NativeInputBackend& backend = GetNativeInputBackend();
    std::unique_lock<std::shared_mutex> lock(backend.registryLock);
    for (RegisteredInputDevice& device : backend.devices)
        if (device.id == deviceId)
            device.callbacks = nullptr;
}

bool QueueDeviceEvent(uint32_t type, uint16_t deviceId, double time)
{
    NativeInputBackend& backend = GetNativeInputBackend();
    if (deviceId < 1 || int32_t(deviceId) > backend.lastDeviceId)
        return false;
    return QueueInputEvent(InputEventBytes(type, deviceId, time < 0 ? NativeInputNow() : time, kInputEventHeaderSize));
}

bool QueueTextEvent(uint32_t type, uint16_t deviceId, uint32_t character, double time)
{
    InputEventBytes event(type, deviceId, time < 0 ? NativeInputNow() : time, kInputEventHeaderSize + 4);
    event.Put(kInputEventHeaderSize, character);
    return QueueInputEvent(event);
}

bool QueueInputEvent(const InputEventBytes& event)
{
    NativeInputBackend& backend = GetNativeInputBackend();
    const size_t size = event.Size();
    if (event.Get<uint32_t>(kInputEventTypeOffset) == InputFourCC("STAT") && size > kInputMaxEventSize)
    {
        const uint32_t format = event.Get<uint32_t>(kInputEventFormatOffset);
        const double time = event.Get<double>(kInputEventTimeOffset);
        bool all = true;
        for (size_t offset = 0; offset < size - kInputStateEventHeaderSize; offset += kInputMaxDeltaChunk)
        {
            const size_t chunk = std::min<size_t>(kInputMaxDeltaChunk, size - kInputStateEventHeaderSize - offset);
            InputEventBytes delta(InputFourCC("DLTA"), event.GetDeviceId(), time, kInputDeltaEventHeaderSize + chunk);
            delta.Put(kInputEventFormatOffset, format);
            delta.Put(kInputStateEventHeaderSize, uint32_t(offset));
            std::memcpy(delta.Data() + kInputDeltaEventHeaderSize, event.Data() + kInputStateEventHeaderSize + offset, chunk);
            all = QueueInputEvent(delta) && all;
        }
        return all;
    }
    if (size < 8 || size > kInputMaxEventSize)
        return false;
    const uint32_t eventId = uint32_t(++backend.eventIds);
    if (CurrentThread::IsMainThread())
    {
        size_t offset = RoundUpToFour(backend.mainWriteOffset);
        if (offset + size > backend.mainBuffer.size())
            backend.mainBuffer.resize(backend.mainBuffer.size() + std::max<size_t>(RoundUpToFour(size), 1024));
        std::memcpy(backend.mainBuffer.data() + offset, event.Data(), size);
        std::memcpy(backend.mainBuffer.data() + offset + kInputEventIdOffset, &eventId, sizeof(eventId));
        backend.mainWriteOffset = offset + size;
        ++backend.mainCount;
        return true;
    }
    std::lock_guard<std::mutex> lock(backend.ringLock);
    const size_t offset = RoundUpToFour(backend.ringUsed);
    if (offset + size > kInputRingBufferSize)
        return false;
    std::memcpy(backend.ring + offset, event.Data(), size);
    std::memcpy(backend.ring + offset + kInputEventIdOffset, &eventId, sizeof(eventId));
    backend.ringUsed = offset + size;
    ++backend.ringCount;
    return true;
}

std::string GetInputDeviceDescription(uint16_t deviceId)
{
    NativeInputBackend& backend = GetNativeInputBackend();
    std::shared_lock<std::shared_mutex> lock(backend.registryLock);
    for (const RegisteredInputDevice& device : backend.devices)
        if (device.id == deviceId)
            return device.description;
    return std::string();
}

int64_t SendInputDeviceCommand(uint16_t deviceId, uint32_t command, void* buffer, int32_t size)
{
    NativeInputBackend& backend = GetNativeInputBackend();
    std::shared_lock<std::shared_mutex> lock(backend.registryLock);
    for (const RegisteredInputDevice& device : backend.devices)
        if (device.id == deviceId && device.callbacks != nullptr)
            return device.callbacks->HandleCommand(command, buffer, size);
    return -1;
}

void SetInputEventConsumer(InputEventConsumer consumer)
{
    GetNativeInputBackend().consumer = consumer;
}

void FlushInputEvents()
{
    NativeInputBackend& backend = GetNativeInputBackend();
    if (backend.consumer != nullptr && backend.mainCount > 0)
        backend.consumer(backend.mainBuffer.data(), backend.mainWriteOffset, backend.mainCount);
    backend.mainWriteOffset = 0;
    backend.mainCount = 0;
    std::lock_guard<std::mutex> lock(backend.ringLock);
    if (backend.consumer != nullptr && backend.ringCount > 0)
        backend.consumer(backend.ring, backend.ringUsed, backend.ringCount);
    backend.ringUsed = 0;
    backend.ringCount = 0;
}

uint32_t GetQueuedInputEventCount()
{
    NativeInputBackend& backend = GetNativeInputBackend();
    return backend.mainCount + backend.ringCount.load();
}

void ResetNativeInput()
{
    StopInputPollingThread();
    NativeInputBackend& backend = GetNativeInputBackend();
    std::unique_lock<std::shared_mutex> lock(backend.registryLock);
    backend.devices.clear();
    backend.lastDeviceId = 0;
    backend.mainBuffer.clear();
    backend.mainWriteOffset = 0;
    backend.mainCount = 0;
    backend.ringUsed = 0;
    backend.ringCount = 0;
    backend.consumer = nullptr;
}
