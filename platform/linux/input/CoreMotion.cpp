#include "platform/linux/input/CoreMotion.h"
#include <algorithm>
#include <vector>

namespace
{
std::vector<CMMotionManager*> s_MotionManagers;
bool s_MotionHasAccelerometer = true;
bool s_MotionHasGyro = true;
bool s_MotionHasDeviceMotion = true;

// A handler may stop updates or drop managers, so deliver over a copy and recheck each one.
template<class Sample, class Active, class Store>
void DeliverMotionSample(const Sample& sample, Active active, Store store)
{
    const std::vector<CMMotionManager*> managers = s_MotionManagers;
    for (CMMotionManager* manager : managers)
        if (std::find(s_MotionManagers.begin(), s_MotionManagers.end(), manager) != s_MotionManagers.end() && active(*manager))
            store(*manager, sample);
}
}

CMMotionManager::CMMotionManager()
    : isAccelerometerAvailable(s_MotionHasAccelerometer), isGyroAvailable(s_MotionHasGyro), isDeviceMotionAvailable(s_MotionHasDeviceMotion)
{
    s_MotionManagers.push_back(this);
}

CMMotionManager::~CMMotionManager()
{
    s_MotionManagers.erase(std::remove(s_MotionManagers.begin(), s_MotionManagers.end(), this), s_MotionManagers.end());
}

void CMMotionManager::startAccelerometerUpdatesToQueue(std::function<void(const CMAccelerometerData&)> handler)
{
    accelerometerActive = true;
    accelerometerHandler = std::move(handler);
}

void CMMotionManager::stopAccelerometerUpdates()
{
    accelerometerActive = false;
    accelerometerHandler = nullptr;
}

void CMMotionManager::startGyroUpdatesToQueue(std::function<void(const CMGyroData&)> handler)
{
    gyroActive = true;
    gyroHandler = std::move(handler);
}

void CMMotionManager::stopGyroUpdates()
{
    gyroActive = false;
    gyroHandler = nullptr;
}

void CMMotionManager::startDeviceMotionUpdatesToQueue(std::function<void(const CMDeviceMotion&)> handler)
{
    deviceMotionActive = true;
    deviceMotionHandler = std::move(handler);
}

void CMMotionManager::stopDeviceMotionUpdates()
{
    deviceMotionActive = false;
    deviceMotionHandler = nullptr;
}

void CMMotionManager::SetSensorsAvailable(bool accelerometer, bool gyro, bool deviceMotion)
{
    s_MotionHasAccelerometer = accelerometer;
    s_MotionHasGyro = gyro;
    s_MotionHasDeviceMotion = deviceMotion;
}

void CMMotionManager::DeliverAccelerometerData(const CMAccelerometerData& data)
{
    DeliverMotionSample(
        data, [](const CMMotionManager& manager) { return manager.isAccelerometerAvailable && manager.accelerometerActive; },
        [](CMMotionManager& manager, const CMAccelerometerData& sample) {
            manager.hasAccelerometerData = true;
            manager.accelerometerData = sample;
            if (manager.accelerometerHandler)
                manager.accelerometerHandler(sample);
        });
}

void CMMotionManager::DeliverGyroData(const CMGyroData& data)
{
    DeliverMotionSample(
        data, [](const CMMotionManager& manager) { return manager.isGyroAvailable && manager.gyroActive; },
        [](CMMotionManager& manager, const CMGyroData& sample) {
            manager.hasGyroData = true;
            manager.gyroData = sample;
            if (manager.gyroHandler)
                manager.gyroHandler(sample);
        });
}

void CMMotionManager::DeliverDeviceMotion(const CMDeviceMotion& motion)
{
    DeliverMotionSample(
        motion, [](const CMMotionManager& manager) { return manager.isDeviceMotionAvailable && manager.deviceMotionActive; },
        [](CMMotionManager& manager, const CMDeviceMotion& sample) {
            manager.hasDeviceMotion = true;
            manager.deviceMotion = sample;
            if (manager.deviceMotionHandler)
                manager.deviceMotionHandler(sample);
        });
}
