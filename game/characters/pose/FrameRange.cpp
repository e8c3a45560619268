#include "game/characters/pose/FrameRange.h"

#include <cmath>
#include "engine/scripting/runtime/ManagedString.h"

void FrameRange::ctor(Ref<FrameRange> other)
{
    first = other->first;
    last = other->last;
    speed = other->speed;
    mode = other->mode;
    name = other->name;
}

bool FrameRange::Equals(System::Object* other)
{
    Ref<FrameRange> range = As<FrameRange>(Ref<System::Object>(other));
    return range && range->first == first && range->last == last;
}

void FrameCursor::Set(float position)
{
    frameIndex = static_cast<int32_t>(position);
    fraction = position - static_cast<float>(frameIndex);
    bend = fraction * fraction - fraction;
}

Ref<System::String> FrameCursor::ToString()
{
    return System::String::Format(Str("{0} + {1}"), Box(frameIndex), Box(fraction));
}

float PlayModes::Position(int32_t first, int32_t last, int32_t mode, float& t, bool& finished)
{
    const float length = static_cast<float>(last - first + 1);
    const float d = length - 1.0f;
    if ((mode == 2 || mode == 4) && last <= first)
        mode = 0;
    finished = false;
    switch (mode)
    {
    case 0:
        if (t >= length - 1.0f)
        {
            finished = true;
            return static_cast<float>(last);
        }
        return static_cast<float>(first) + t;
    case 1:
        t = std::fmod(t, length);
        return static_cast<float>(first) + t;
    case 2:
        if (t >= 2.0f * d)
        {
            finished = true;
            return static_cast<float>(first);
        }
        return static_cast<float>(first) + (t > d ? 2.0f * d - t : t);
    case 3:
        if (t >= length - 1.0f)
        {
            finished = true;
            return static_cast<float>(first);
        }
        return static_cast<float>(last) - t;
    case 4:
        t = std::fmod(t, 2.0f * d);
        return static_cast<float>(first) + (t > d ? 2.0f * d - t : t);
    case 5:
        if (t >= length - 1.0f)
        {
            finished = true;
            return static_cast<float>(last);
        }
        return static_cast<float>(first) + std::trunc(t);
    case 6:
        t = std::fmod(t, length);
        return std::trunc(t + static_cast<float>(first));
    case 7:
        t = std::fmod(t, length);
        return static_cast<float>(last) - t;
    default:
        return 0.0f;
    }
}

bool PlayModes::Advance(Ref<FrameRange> entry, int32_t mode, float& t, float dt, Ref<FrameCursor> cursor)
{
    bool finished = false;
    const float p = Position(entry->first, entry->last, mode, t, finished);
    if (finished)
        t = 0.0f;
    // The next entry therefore starts one step in.
    t += entry->speed * dt * 60.0f;
    cursor->Set(p);
    return finished;
}

REDER_CLASS_BEGIN(FrameRange, "", "FrameRange")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(first);
    REDER_FIELD(last);
    REDER_FIELD(speed);
    REDER_FIELD(name);
    REDER_FIELD(mode);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t, int32_t));
    REDER_CONSTRUCTOR(void(Ref<FrameRange>));
    REDER_METHOD(get_Length);
    REDER_METHOD(get_FrameCount);
    REDER_METHOD(SetDuration);
    REDER_METHOD(get_speed);
    REDER_METHOD(set_speed);
    REDER_METHOD(get_name);
    REDER_METHOD(Equals);
    REDER_METHOD(GetHashCode);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameCursor, "", "FrameCursor")
    REDER_FIELD(frameIndex);
    REDER_FIELD(fraction);
    REDER_FIELD(bend);
    REDER_FIELD(worldMatrix);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Set);
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlayModes, "", "PlayModes")
    REDER_METHOD(IsSteppedVariant);
    REDER_METHOD(IsLoopingMode);
    REDER_METHOD(Advance);
    REDER_METHOD(Position);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(PlayMode, "", "PlayMode")
    REDER_ENUM_VALUE(Once);
    REDER_ENUM_VALUE(Loop);
    REDER_ENUM_VALUE(PingPongOnce);
    REDER_ENUM_VALUE(ReverseOnce);
    REDER_ENUM_VALUE(PingPong);
    REDER_ENUM_VALUE(OnceStepped);
    REDER_ENUM_VALUE(LoopStepped);
    REDER_ENUM_VALUE(ReverseLoop);
REDER_VALUE_TYPE_END()
