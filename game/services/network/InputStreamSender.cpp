#include "game/services/network/InputStreamSender.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include "api/core/Debug.h"
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "game/services/network/UdpPeer.h"
#include "game/services/platform/DpiCanvasScaler.h"
#include "game/services/network/StreamPacketWriter.h"

struct InputStreamSenderCore final : UdpPeer
{
    InputStreamSenderCore(const std::string& host, int32_t port) : UdpPeer(host, port) { StartReceiving(); }
    ~InputStreamSenderCore() override { Close(); }

    bool OnPacket(const uint8_t* data, size_t size) override
    {
        StreamPacket packet;
        if (!ParseStreamPacket(data, size, packet) || !packet.isAnswer)
            return false;
        reportedSections = packet.answerSections;
        reportedReceived = packet.answerReceived;
        return true;
    }

    std::atomic<int64_t> reportedSections{0};
    std::atomic<int64_t> reportedReceived{0};
    float lastAcceleration[3] = {0, 0, 0};
    std::vector<StreamTouch> lastTouches;
    StreamKey keyStates[6];
    StreamAxis axisStates[2];
    int64_t sectionCounter = 0;
};

namespace
{
bool SameTouches(const std::vector<StreamTouch>& a, const std::vector<StreamTouch>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const float dx = a[i].x - b[i].x;
        const float dy = a[i].y - b[i].y;
        if (a[i].id != b[i].id || a[i].phase != b[i].phase || !ApproximatelyEqual(dx * dx + dy * dy, 0.0f))
            return false;
    }
    return true;
}
} // namespace

Ref<InputStreamSender> InputStreamSender::Open(const Ref<System::String>& host, int32_t port)
{
    Ref<InputStreamSender> sender = New<InputStreamSender>();
    try
    {
        sender->m_Core = new InputStreamSenderCore(host->ToUtf8(), port);
    }
    catch (const std::runtime_error& error)
    {
        RederEngine::Debug::LogError(Str((std::string("InputStreamSender: ") + error.what()).c_str()));
        return nullptr;
    }
    for (int i = 0; i < 6; ++i)
        sender->m_Core->keyStates[i].name = kKeyNames[i];
    for (int i = 0; i < 2; ++i)
        sender->m_Core->axisStates[i].name = kAxisNames[i];
    return sender;
}

void InputStreamSender::SendFrame()
{
    StreamFrameInput input;
    const RederEngine::Vector3 acceleration = RederEngine::Input::get_acceleration();
    input.acceleration[0] = acceleration.x;
    input.acceleration[1] = acceleration.y;
    input.acceleration[2] = acceleration.z;
    input.screenWidth = static_cast<float>(RederEngine::Screen::get_width());
    input.screenHeight = static_cast<float>(RederEngine::Screen::get_height());
    const int32_t count = RederEngine::Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const RederEngine::Touch touch = RederEngine::Input::GetTouch(i);
        input.touches.push_back({touch.get_fingerId(), touch.get_phase(), touch.get_position().x, touch.get_position().y, touch.get_type()});
    }
    for (int i = 0; i < 6; ++i)
        input.keysHeld[i] = RederEngine::Input::GetKey(Str(kKeyNames[i]));
    for (int i = 0; i < 2; ++i)
        input.axes[i] = RederEngine::Input::GetAxis(Str(kAxisNames[i]));
    SendFrame(input);
}

bool InputStreamSender::SendFrame(const StreamFrameInput& input)
{
    if (m_Core == nullptr)
        return false;
    UdpPeer::SendBuffer* buffer = m_Core->AcquireBuffer();
    if (buffer == nullptr)
        return false;
    StreamPacketWriter sections(0);
    bool dirty = false;
    InputStreamSenderCore& core = *m_Core;

    const float dx = input.acceleration[0] - core.lastAcceleration[0];
    const float dy = input.acceleration[1] - core.lastAcceleration[1];
    const float dz = input.acceleration[2] - core.lastAcceleration[2];
    if (!ApproximatelyEqual(dx * dx + dy * dy + dz * dz, 0.0f))
    {
        std::copy(std::begin(input.acceleration), std::end(input.acceleration), core.lastAcceleration);
        sections.SectionHeader(kTagAcceleration, ++core.sectionCounter);
        sections.Acceleration(input.acceleration);
        dirty = true;
    }

    std::vector<StreamTouch> touches = input.touches;
    for (StreamTouch& touch : touches)
    {
        touch.x /= input.screenWidth;
        touch.y /= input.screenHeight;
    }
    if (!SameTouches(touches, core.lastTouches))
    {
        core.lastTouches = touches;
        sections.SectionHeader(kTagTouches, ++core.sectionCounter);
        sections.Touches(touches);
        dirty = true;
    }

    std::vector<StreamKey> changedKeys;
    for (int i = 0; i < 6; ++i)
    {
        const int32_t held = input.keysHeld[i] ? 1 : 0;
        if (held == core.keyStates[i].current)
            continue;
        core.keyStates[i].previous = core.keyStates[i].current;
        core.keyStates[i].current = held;
        changedKeys.push_back(core.keyStates[i]);
    }
    if (!changedKeys.empty())
    {
        sections.SectionHeader(kTagKeys, ++core.sectionCounter);
        sections.Keys(changedKeys);
        dirty = true;
    }

    std::vector<StreamAxis> changedAxes;
    for (int i = 0; i < 2; ++i)
    {
        if (ApproximatelyEqual(input.axes[i], core.axisStates[i].current))
            continue;
        core.axisStates[i].previous = core.axisStates[i].current;
        core.axisStates[i].current = input.axes[i];
        changedAxes.push_back(core.axisStates[i]);
    }
    if (!changedAxes.empty())
    {
        sections.SectionHeader(kTagAxes, ++core.sectionCounter);
        sections.Axes(changedAxes);
        dirty = true;
    }

    if (!dirty)
    {
        core.ReleaseBuffer(buffer);
        return false;
    }
    buffer->bytes.insert(buffer->bytes.end(), sections.Data().begin() + 8, sections.Data().end());
    core.Send(buffer, false);
    return true;
}

int64_t InputStreamSender::get_ReportedSections()
{
    return m_Core != nullptr ? m_Core->reportedSections.load() : 0;
}

int64_t InputStreamSender::get_ReportedReceived()
{
    return m_Core != nullptr ? m_Core->reportedReceived.load() : 0;
}

int32_t InputStreamSender::get_BuffersInFlight()
{
    return m_Core != nullptr ? m_Core->BuffersInFlight() : 0;
}

void InputStreamSender::Close()
{
    delete m_Core;
    m_Core = nullptr;
}

bool InputStreamSender::WaitForDatagrams(int64_t count, int32_t timeoutMs)
{
    return m_Core != nullptr && m_Core->WaitForDatagrams(count, timeoutMs);
}

REDER_CLASS_BEGIN(InputStreamSender, "", "InputStreamSender")
    REDER_METHOD(Open);
    REDER_METHOD_SIGNATURE(SendFrame, void());
    REDER_METHOD(get_ReportedSections);
    REDER_METHOD(get_ReportedReceived);
    REDER_METHOD(get_BuffersInFlight);
    REDER_METHOD(Close);
REDER_CLASS_END()
