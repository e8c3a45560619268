#include "platform/ios/device/DeviceGeneration.h"
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The number after a prefix, as atoi reads it.
int NumberAfter(const char* model, const char* prefix)
{
    return std::atoi(model + std::strlen(prefix));
}

struct ExactModel
{
    const char* model;
    int32_t generation;
};

struct PrefixModel
{
    const char* prefix;
    int32_t generation;
};

// Model families whose generation does not depend on the number after the comma, in the order the
// rules are tried.
const PrefixModel kIPhonePrefixes[] = {
    {"iPhone3,", 8},    {"iPhone4,", 11},   {"iPhone6,", 18},   {"iPhone7,2", 21},  {"iPhone7,1", 22},  {"iPhone8,1", 25},
    {"iPhone8,2", 26},  {"iPhone8,4", 29},  {"iPhone9,1", 31},  {"iPhone9,3", 31},  {"iPhone9,2", 32},  {"iPhone9,4", 32},
    {"iPhone10,1", 37}, {"iPhone10,4", 37}, {"iPhone10,2", 38}, {"iPhone10,5", 38}, {"iPhone10,3", 39}, {"iPhone10,6", 39},
    {"iPhone11,8", 42}, {"iPhone11,2", 40}, {"iPhone11,4", 41}, {"iPhone11,6", 41},
};

const ExactModel kExactModels[] = {
    {"iPhone12,1", 48}, {"iPhone12,3", 49}, {"iPhone12,5", 50}, {"iPhone12,8", 53},
    {"iPhone13,1", 56}, {"iPhone13,2", 57}, {"iPhone13,3", 58}, {"iPhone13,4", 59}, {"iPod4,1", 9},
};

int32_t IPadGeneration(const char* model)
{
    if (BeginsWith(model, "iPad2,"))
        return NumberAfter(model, "iPad2,") <= 4 ? 10 : 15;
    if (BeginsWith(model, "iPad3,"))
        return NumberAfter(model, "iPad3,") <= 3 ? 12 : 16;
    if (BeginsWith(model, "iPad4,"))
    {
        const int n = NumberAfter(model, "iPad4,");
        return n <= 3 ? 19 : n <= 6 ? 20 : 23;
    }
    if (BeginsWith(model, "iPad5,"))
    {
        const int n = NumberAfter(model, "iPad5,");
        return n == 1 || n == 2 ? 28 : 24;
    }
    if (BeginsWith(model, "iPad6,"))
    {
        const int n = NumberAfter(model, "iPad6,");
        return n == 7 || n == 8 ? 27 : n == 3 || n == 4 ? 30 : 34;
    }
    if (BeginsWith(model, "iPad7,"))
    {
        const int n = NumberAfter(model, "iPad7,");
        return n == 1 || n == 2 ? 35 : n == 3 || n == 4 ? 36 : n == 5 || n == 6 ? 45 : 52;
    }
    if (BeginsWith(model, "iPad8,"))
    {
        const int n = NumberAfter(model, "iPad8,");
        return n >= 1 && n <= 4 ? 43 : n == 9 || n == 10 ? 54 : n >= 11 ? 55 : 44;
    }
    if (BeginsWith(model, "iPad11,"))
    {
        const int n = NumberAfter(model, "iPad11,");
        return n == 1 || n == 2 ? 47 : n == 3 || n == 4 ? 46 : 60;
    }
    if (BeginsWith(model, "iPad13,"))
        return 61;
    return 0;
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> values)
{
    for (int32_t candidate : values)
        if (candidate == value)
            return true;
    return false;
}

// Generations 39-50: the notched phones show no upside-down portrait.
constexpr int32_t kFirstTabledGeneration = 39;
const bool kUpsideDown[12] = {false, false, false, false, true, true, true, true, true, false, false, false};
} // namespace

int32_t DeviceGenerationOfModel(const char* model)
{
    if (model == nullptr)
        return 0;
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (BeginsWith(model, "iPhone5,"))
        return NumberAfter(model, "iPhone5,") <= 2 ? 13 : 17;
    for (const PrefixModel& entry : kIPhonePrefixes)
        if (BeginsWith(model, entry.prefix))
            return entry.generation;
    for (const ExactModel& entry : kExactModels)
        if (std::strcmp(model, entry.model) == 0)
            return entry.generation;
    if (BeginsWith(model, "iPod5,"))
        return 14;
    if (BeginsWith(model, "iPod7,"))
        return 33;
    if (BeginsWith(model, "iPod9,"))
        return 51;
    if (const int32_t iPad = IPadGeneration(model); iPad != 0)
        return iPad;
    if (BeginsWith(model, "iPhone"))
        return 10001;
    if (BeginsWith(model, "iPad"))
        return 10002;
    if (BeginsWith(model, "iPod"))
        return 10003;
    return 0;
}

float ScreenDpiOfGeneration(int32_t generation)
{
    if (IsOneOf(generation, {3, 15}))
        return 163.0f;
    if (generation == 10)
        return 132.0f;
    if (IsOneOf(generation, {12, 16, 19, 24, 27, 30, 34, 35, 36, 43, 44, 45, 46, 54, 55, 60, 61, 10002}))
        return 264.0f;
    if (IsOneOf(generation, {8, 9, 11, 13, 14, 17, 18, 20, 21, 23, 25, 28, 29, 31, 33, 37, 42, 47, 48, 51, 52, 53, 10001, 10003}))
        return 326.0f;
    if (IsOneOf(generation, {22, 26, 32, 38}))
        return 401.0f;
    if (IsOneOf(generation, {39, 40, 41, 49, 50, 59}))
        return 458.0f;
    if (IsOneOf(generation, {57, 58}))
        return 460.0f;
    if (generation == 56)
        return 476.0f;
    return 0.0f;
}

bool GenerationSupportsUpsideDown(int32_t generation)
{
    const int32_t index = generation - kFirstTabledGeneration;
    return index < 0 || index >= 12 || kUpsideDown[index];
}

int32_t OrientationMaskOfGeneration(int32_t generation)
{
    return GenerationSupportsUpsideDown(generation) ? 30 : 26;
}

bool GenerationSupportsStylus(int32_t generation)
{
    return IsOneOf(generation, {27, 30, 35, 36});
}
