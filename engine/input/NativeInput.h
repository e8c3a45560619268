// The native back end of the event-based input system: a registry of devices, each described by
// a JSON text, and a queue of packed little-endian events (state snapshots, partial states, text
// characters, removals). Events of the main thread go to a growable buffer, those of other
// threads to a ring of 8192 bytes; a consumer installed by the scripting side takes them at the
// end of each frame, and without one they are dropped then, so the buffers never grow for a run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A four-character code as stored: 'STAT' is the 32-bit value ('S' << 24) | ('T' << 16) | ...
constexpr uint32_t InputFourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

enum : uint32_t
{
    kInputEventHeaderSize = 20,
    kInputStateEventHeaderSize = 24,
    kInputDeltaEventHeaderSize = 28,
    kInputMaxEventSize = 1024,
    kInputMaxDeltaChunk = 996,
    kInputRingBufferSize = 8192,
    kInputMaxDeviceId = 65535,
};

// Offsets of the header fields.
enum : size_t
{
    kInputEventTypeOffset = 0,
    kInputEventSizeOffset = 4,
    kInputEventDeviceOffset = 6,
    kInputEventIdOffset = 8,
    kInputEventTimeOffset = 12,
    kInputEventFormatOffset = 20,
};

// An event under construction: header fields, then the payload, as bytes.
class InputEventBytes
{
public:
    InputEventBytes() = default;
    InputEventBytes(uint32_t type, uint16_t deviceId, double time, size_t size);
    // A 'STAT' event of a state of stateSize bytes.
    static InputEventBytes State(uint32_t format, uint16_t deviceId, double time, size_t stateSize);

    uint8_t* Data() { return m_Bytes.data(); }
    const uint8_t* Data() const { return m_Bytes.data(); }
    size_t Size() const { return m_Bytes.size(); }
    void SetTime(double time) { Put(kInputEventTimeOffset, time); }
    uint16_t GetDeviceId() const { return Get<uint16_t>(kInputEventDeviceOffset); }
    void SetDeviceId(uint16_t deviceId) { Put(kInputEventDeviceOffset, deviceId); }

    template<class T>
    void Put(size_t offset, T value);
    template<class T>
    T Get(size_t offset) const;

private:
    std::vector<uint8_t> m_Bytes;
};

class InputDeviceCallbacks
{
public:
    virtual ~InputDeviceCallbacks() = default;
    // A device command named by a four-character code; -1 for an unknown one or a wrong size.
    virtual int64_t HandleCommand(uint32_t command, void* buffer, int32_t size) = 0;
    virtual void Poll() {}
    virtual int NeedsPolling() { return 0; }
};

// The time of events queued with a negative time (the host's real-time clock); null: 0.
using NativeInputClock = double (*)();
void SetNativeInputClock(NativeInputClock clock);

void InitializeNativeInput();
void ShutdownNativeInput();
// 0 once 65535 devices were registered. The callbacks stay owned by the caller.
uint16_t RegisterInputDevice(const std::string& description, InputDeviceCallbacks* callbacks);
void RemoveInputDevice(uint16_t deviceId, double time);
// A header-only event of a registered device.
bool QueueDeviceEvent(uint32_t type, uint16_t deviceId, double time);
bool QueueTextEvent(uint32_t type, uint16_t deviceId, uint32_t character, double time);
// Large state events go out as partial states; false when the event is refused.
bool QueueInputEvent(const InputEventBytes& event);
// The description a device was registered with, empty when unknown.
std::string GetInputDeviceDescription(uint16_t deviceId);
int64_t SendInputDeviceCommand(uint16_t deviceId, uint32_t command, void* buffer, int32_t size);

// The events of the frame, main-thread buffer first, each starting at a multiple of 4.
using InputEventConsumer = void (*)(const uint8_t* events, size_t size, uint32_t count);
void SetInputEventConsumer(InputEventConsumer consumer);
// Hands both buffers to the consumer, then empties them; every frame's end.
void FlushInputEvents();
uint32_t GetQueuedInputEventCount();
// Forgets every device and event (tests and a fresh host).
void ResetNativeInput();
