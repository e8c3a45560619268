#include "game/services/network/InputStreamReceiver.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include "api/core/BootConfigData.h"
#include "api/core/Debug.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/network/StreamTouch.h"
#include "game/services/network/StreamPacketWriter.h"
#include "game/services/network/UdpPeer.h"

struct InputStreamReceiverCore final : UdpPeer
{
    InputStreamReceiverCore(const std::string& bindAddress, int32_t port, const std::string& peerAddress, float width, float height)
        : UdpPeer(bindAddress, port, peerAddress), screenWidth(width), screenHeight(height)
    {
        StartReceiving();
    }
    ~InputStreamReceiverCore() override { Close(); }

    bool OnPacket(const uint8_t* data, size_t size) override
    {
        StreamPacket packet;
        if (!ParseStreamPacket(data, size, packet))
            return false;
        std::lock_guard<std::mutex> lock(mutex);
        for (const StreamSection& section : packet.sections)
        {
            // Unsigned: a peer's numbers may jump anywhere without overflowing.
            sentSections += static_cast<uint64_t>(section.number) - static_cast<uint64_t>(lastSectionNumber);
            lastSectionNumber = section.number;
            receivedSections += 1;
            switch (section.tag)
            {
            case kTagAcceleration:
                for (int i = 0; i < 3; ++i)
                    acceleration[i] = section.acceleration[i];
                break;
            case kTagTouches:
                touches.clear();
                for (const StreamTouch& touch : section.touches)
                    touches.push_back({touch.id, touch.phase, touch.x * screenWidth, touch.y * screenHeight, touch.type});
                ++touchesVersion;
                break;
            case kTagKeys:
                for (const StreamKey& key : section.keys)
                    keys[key.name] = key;
                break;
            case kTagAxes:
                for (const StreamAxis& axis : section.axes)
                    axes[axis.name] = axis;
                break;
            default: break;
            }
        }
        return true;
    }

    const float screenWidth;
    const float screenHeight;
    std::mutex mutex;
    float acceleration[3] = {0, 0, 0};
    std::vector<InjectedTouch> touches;
    int64_t touchesVersion = 0;
    std::map<std::string, StreamKey> keys;
    std::map<std::string, StreamAxis> axes;
    int64_t lastSectionNumber = 0;
    uint64_t sentSections = 0;
    uint64_t receivedSections = 0;
};

void InputStreamReceiver::Configure(bool enabled, const Ref<System::String>& bindAddress, const Ref<System::String>& peerAddress)
{
    Statics& statics = StaticsOf<InputStreamReceiver>();
    statics.configured = true;
    statics.enabled = enabled;
    statics.bindAddress = bindAddress;
    statics.peerAddress = peerAddress;
}

void InputStreamReceiver::ConfigureFromBootConfig(const Ref<RederEngine::BootConfigData>& options)
{
    Ref<System::String> key = Str(kBootOption);
    Configure(options->Contains(key), options->Get(key, 1), options->Get(key, 0));
}

Ref<InputStreamReceiver> InputStreamReceiver::Open(int32_t port)
{
    return Open(port, RederEngine::Screen::get_width(), RederEngine::Screen::get_height());
}

Ref<InputStreamReceiver> InputStreamReceiver::Open(int32_t port, int32_t screenWidth, int32_t screenHeight)
{
    Statics& statics = StaticsOf<InputStreamReceiver>();
    if (!statics.configured)
        ConfigureFromBootConfig(RederEngine::BootConfigData::get_Current());
    if (!statics.enabled)
    {
        RederEngine::Debug::Log(Str("InputStreamReceiver: the remote input stream is off"));
        return nullptr;
    }
    const std::string bindAddress = statics.bindAddress ? statics.bindAddress->ToUtf8() : "127.0.0.1";
    const std::string peerAddress = statics.peerAddress ? statics.peerAddress->ToUtf8() : "127.0.0.1";
    Ref<InputStreamReceiver> receiver = New<InputStreamReceiver>();
    try
    {
        receiver->m_Core = new InputStreamReceiverCore(bindAddress, port, peerAddress, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    }
    catch (const std::runtime_error& error)
    {
        RederEngine::Debug::LogError(Str((std::string("InputStreamReceiver: ") + error.what()).c_str()));
        return nullptr;
    }
    receiver->touches = System::Array<InjectedTouch>::New(0);
    return receiver;
}

Ref<KeyState> InputStreamReceiver::GetKeyState(const Ref<System::String>& name)
{
    Ref<KeyState> state = New<KeyState>();
    state->name = name;
    if (m_Core == nullptr)
        return state;
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    auto found = m_Core->keys.find(name->ToUtf8());
    if (found != m_Core->keys.end())
    {
        state->previous = found->second.previous;
        state->current = found->second.current;
    }
    return state;
}

Ref<AxisState> InputStreamReceiver::GetAxisState(const Ref<System::String>& name)
{
    Ref<AxisState> state = New<AxisState>();
    state->name = name;
    if (m_Core == nullptr)
        return state;
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    auto found = m_Core->axes.find(name->ToUtf8());
    if (found != m_Core->axes.end())
    {
        state->previous = found->second.previous;
        state->current = found->second.current;
    }
    return state;
}

RederEngine::Vector3 InputStreamReceiver::get_Acceleration()
{
    if (m_Core == nullptr)
        return {};
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return {m_Core->acceleration[0], m_Core->acceleration[1], m_Core->acceleration[2]};
}

Ref<System::Array<InjectedTouch>> InputStreamReceiver::get_Touches()
{
    if (m_Core == nullptr)
        return touches;
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    if (m_Core->touchesVersion != touchesVersion)
    {
        touchesVersion = m_Core->touchesVersion;
        touches = System::Array<InjectedTouch>::New(static_cast<int32_t>(m_Core->touches.size()));
        for (size_t i = 0; i < m_Core->touches.size(); ++i)
            (*touches)[static_cast<int32_t>(i)] = m_Core->touches[i];
    }
    return touches;
}

void InputStreamReceiver::SendAnswer()
{
    SendAnswerAt(RederEngine::Time::get_timeSinceLevelLoad());
}

void InputStreamReceiver::SendAnswerAt(float levelTime)
{
    if (m_Core == nullptr || !m_Core->HasLastSender() || levelTime <= lastAnswerTime + kAnswerInterval)
        return;
    UdpPeer::SendBuffer* buffer = m_Core->AcquireBuffer();
    if (buffer == nullptr)
        return;
    lastAnswerTime = levelTime;
    uint64_t sent;
    uint64_t received;
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        sent = m_Core->sentSections;
        received = m_Core->receivedSections;
        m_Core->sentSections = 0;
        m_Core->receivedSections = 0;
    }
    StreamPacketWriter answer(0);
    answer.Answer(static_cast<int64_t>(sent), static_cast<int64_t>(received));
    // The answer goes after the buffer's own packet number.
    buffer->bytes.insert(buffer->bytes.end(), answer.Data().begin() + 8, answer.Data().end());
    m_Core->Send(buffer, true);
}

void InputStreamReceiver::Close()
{
    delete m_Core;
    m_Core = nullptr;
}

int32_t InputStreamReceiver::get_Port()
{
    return m_Core != nullptr ? m_Core->LocalPort() : 0;
}

bool InputStreamReceiver::WaitForDatagrams(int64_t count, int32_t timeoutMs)
{
    return m_Core != nullptr && m_Core->WaitForDatagrams(count, timeoutMs);
}

REDER_CLASS_BEGIN(KeyState, "", "KeyState")
    REDER_FIELD(name);
    REDER_FIELD(previous);
    REDER_FIELD(current);
    REDER_METHOD(get_IsPressed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AxisState, "", "AxisState")
    REDER_FIELD(name);
    REDER_FIELD(previous);
    REDER_FIELD(current);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputStreamReceiver, "", "InputStreamReceiver")
    REDER_STATICS();
    REDER_STATIC_FIELD(configured);
    REDER_STATIC_FIELD(enabled);
    REDER_STATIC_FIELD(bindAddress);
    REDER_STATIC_FIELD(peerAddress);
    REDER_FIELD_ACCESS(lastAnswerTime, kFieldPrivate);
    REDER_FIELD_ACCESS(touches, kFieldPrivate);
    REDER_FIELD_ACCESS(touchesVersion, kFieldPrivate);
    REDER_METHOD(Configure);
    REDER_METHOD(ConfigureFromBootConfig);
    REDER_STATIC_METHOD_SIGNATURE(Open, Ref<InputStreamReceiver>(int32_t));
    REDER_METHOD(GetKeyState);
    REDER_METHOD(GetAxisState);
    REDER_METHOD(get_Acceleration);
    REDER_METHOD(get_Touches);
    REDER_METHOD(SendAnswer);
    REDER_METHOD(Close);
    REDER_METHOD(get_Port);
REDER_CLASS_END()
