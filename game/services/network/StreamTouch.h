// The input stream's wire records: capabilities, tags, touches, keys and axes.
#pragma once
#include <cstdint>
#include <string>

struct InputStreamCaps
{
    static constexpr int32_t kMaxTouches = 16;
    static constexpr int32_t kMaxKeys = 64;
    static constexpr uint32_t kMaxNameBytes = 256;
};

enum InputStreamTag : uint8_t
{
    kTagAcceleration = 1,
    kTagTouches = 2,
    kTagAnswer = 3,
    kTagKeys = 4,
    kTagAxes = 5,
};

struct StreamTouch
{
    int32_t id = 0;
    int32_t phase = 0;
    float x = 0; // a fraction of the sender's screen
    float y = 0;
    int32_t type = 0;
};

struct StreamKey
{
    std::string name;
    int32_t current = 0;
    int32_t previous = 0;
};

struct StreamAxis
{
    std::string name;
    float current = 0;
    float previous = 0;
};
