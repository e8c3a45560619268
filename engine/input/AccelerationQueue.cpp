#include "engine/input/AccelerationQueue.h"
#include <mutex>

namespace
{
struct AccelerationSample
{
    Vector3f acceleration;
    float deltaTime;
};

std::recursive_mutex s_AccelerationLock;
AccelerationSample s_AccelerationSamples[kMaxAccelerationEvents];
int32_t s_AccelerationSampleCount = 0;
Vector3f s_LastAcceleration(0, 0, 0);
double s_PreviousAccelerationTime = -1;
uint32_t s_LastAccelerationFrame = 0;
}

void QueueAccelerationSample(const Vector3f& acceleration, double time, uint32_t frame)
{
    std::lock_guard<std::recursive_mutex> lock(s_AccelerationLock);
    if (frame != s_LastAccelerationFrame)
        ClearAccelerationQueue();
    if (s_AccelerationSampleCount < kMaxAccelerationEvents)
    {
        float dt = s_PreviousAccelerationTime > 0 ? float(time - s_PreviousAccelerationTime) : 0.0f;
        s_AccelerationSamples[s_AccelerationSampleCount++] = {acceleration, dt};
    }
    s_LastAcceleration = acceleration;
    s_PreviousAccelerationTime = time;
    s_LastAccelerationFrame = frame;
}

void ClearAccelerationQueue()
{
    std::lock_guard<std::recursive_mutex> lock(s_AccelerationLock);
    s_AccelerationSampleCount = 0;
    s_LastAcceleration = Vector3f(0, 0, 0);
}

Vector3f GetLastAcceleration()
{
    std::lock_guard<std::recursive_mutex> lock(s_AccelerationLock);
    return s_LastAcceleration;
}

int32_t GetQueuedAccelerationCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_AccelerationLock);
    return s_AccelerationSampleCount;
}

float GetQueuedAccelerationDeltaTime(int32_t index)
{
    std::lock_guard<std::recursive_mutex> lock(s_AccelerationLock);
    return index >= 0 && index < s_AccelerationSampleCount ? s_AccelerationSamples[index].deltaTime : 0.0f;
}

void ResetAccelerationHistory()
{
    std::lock_guard<std::recursive_mutex> lock(s_AccelerationLock);
    s_AccelerationSampleCount = 0;
    s_LastAcceleration = Vector3f(0, 0, 0);
    s_PreviousAccelerationTime = -1;
    s_LastAccelerationFrame = 0;
}
