// Stand-in for CoreMotion: the device's accelerometer, gyroscope and fused device motion, shared by
// every motion manager. The host's driver delivers samples; each manager whose updates run keeps
// the latest one and, when started with a handler, hands it over at once. Main thread only.
#pragma once
#include <functional>

struct CMAcceleration
{
    double x = 0, y = 0, z = 0;
};

struct CMRotationRate
{
    double x = 0, y = 0, z = 0;
};

struct CMQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};

struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp = 0;
};

struct CMGyroData
{
    CMRotationRate rotationRate;
    double timestamp = 0;
};

struct CMAttitude
{
    CMQuaternion quaternion;
};

struct CMDeviceMotion
{
    CMAttitude attitude;
    CMRotationRate rotationRate;
    CMAcceleration gravity;
    CMAcceleration userAcceleration;
    double timestamp = 0;
};

class CMMotionManager
{
public:
    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    // Taken from the device's sensors when the manager is made.
    bool isAccelerometerAvailable = true;
    bool isGyroAvailable = true;
    bool isDeviceMotionAvailable = true;

    bool accelerometerActive = false;
    bool gyroActive = false;
    bool deviceMotionActive = false;
    double accelerometerUpdateInterval = 0;
    double gyroUpdateInterval = 0;
    double deviceMotionUpdateInterval = 0;

    // The latest sample while updates run (the platform's properties are nil before the first).
    bool hasAccelerometerData = false;
    CMAccelerometerData accelerometerData;
    bool hasGyroData = false;
    CMGyroData gyroData;
    bool hasDeviceMotion = false;
    CMDeviceMotion deviceMotion;

    std::function<void(const CMAccelerometerData&)> accelerometerHandler;
    std::function<void(const CMGyroData&)> gyroHandler;
    std::function<void(const CMDeviceMotion&)> deviceMotionHandler;

    void startAccelerometerUpdates() { accelerometerActive = true; }
    void startAccelerometerUpdatesToQueue(std::function<void(const CMAccelerometerData&)> handler);
    void stopAccelerometerUpdates();
    void startGyroUpdates() { gyroActive = true; }
    void startGyroUpdatesToQueue(std::function<void(const CMGyroData&)> handler);
    void stopGyroUpdates();
    void startDeviceMotionUpdates() { deviceMotionActive = true; }
    void startDeviceMotionUpdatesToQueue(std::function<void(const CMDeviceMotion&)> handler);
    void stopDeviceMotionUpdates();

    // The device model: which sensors managers made from now on find.
    static void SetSensorsAvailable(bool accelerometer, bool gyro, bool deviceMotion);
    // A sample of the hardware, to every manager whose matching updates run.
    static void DeliverAccelerometerData(const CMAccelerometerData& data);
    static void DeliverGyroData(const CMGyroData& data);
    static void DeliverDeviceMotion(const CMDeviceMotion& motion);
};
