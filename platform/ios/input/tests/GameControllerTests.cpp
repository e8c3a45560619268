#include "engine/core/time/Clock.h"
#include "engine/input/AccelerationQueue.h"
#include "engine/input/HostScreenRequests.h"
#include "platform/ios/input/BuildFeatureSettings.h"
#include "platform/ios/input/tests/InputHostTestSupport.h"
#include "platform/linux/host/HostClock.h"
#include "platform/linux/input/CoreMotion.h"
#include "platform/linux/input/GameControllerKit.h"

namespace
{
class GameControllerTest : public InputHostTest
{
protected:
    void SetUp() override
    {
        InputHostTest::SetUp();
        SetClock(&m_Clock);
        GCController::controllers()->clear();
    }
    void TearDown() override
    {
        GCController::SetFrameworkAvailable(true);
        GCController::controllers()->clear();
        SetClock(nullptr);
        InputHostTest::TearDown();
    }
    GCController& Connect(bool extended, const char* vendor)
    {
        auto controller = std::make_shared<GCController>();
        controller->extended = extended;
        controller->vendorName = vendor;
        GCController::controllers()->push_back(controller);
        return *controller;
    }
    // One host frame of pad input, then the end of the engine frame.
    void Poll()
    {
        input->InputEndFrame();
        m_Clock.Tick();
        HostUpdateJoysticks();
    }
    static void Hold(GCControllerButtonInput& button, bool pressed)
    {
        button.isPressed = pressed;
        button.value = pressed ? 1.0f : 0.0f;
    }

    FixedStepHostClock m_Clock{30};
};

TEST_F(GameControllerTest, TheGenericButtonStaysDownWhileEitherPadHoldsIt)
{
    GCController& first = Connect(true, "Pad One");
    GCController& second = Connect(false, "Pad Two");
    const int32_t generic = StringToKey("joystick button 14");
    Hold(first.pad.buttonA, true);
    Poll();
    EXPECT_TRUE(input->GetKey(StringToKey("joystick 1 button 14")));
    EXPECT_TRUE(input->GetKeyDown(generic));
    EXPECT_EQ(input->GetJoystickPosition(1, 14), 1.0f);
    Hold(second.pad.buttonA, true);
    Hold(first.pad.buttonA, false);
    Poll();
    EXPECT_TRUE(input->GetKey(generic));
    EXPECT_FALSE(input->GetKeyUp(generic));
    Hold(second.pad.buttonA, false);
    Poll();
    EXPECT_TRUE(input->GetKeyUp(generic));
}

TEST_F(GameControllerTest, APausePressShowsButtonZeroForOneFrameAndTwoCancelOut)
{
    GCController& pad = Connect(true, "Pad");
    Poll(); // installs the pause handler
    const int32_t button0 = StringToKey("joystick 1 button 0");
    pad.PressPause();
    Poll();
    EXPECT_TRUE(input->GetKeyDown(button0));
    Poll();
    EXPECT_FALSE(input->GetKey(button0));
    pad.PressPause();
    pad.PressPause();
    Poll();
    EXPECT_FALSE(input->GetKeyDown(button0));
}

TEST_F(GameControllerTest, SticksWriteAxesWithYNegated)
{
    GCController& extended = Connect(true, "Pad");
    GCController& basic = Connect(false, "Remote");
    extended.pad.leftThumbstick.yAxis = 1;
    extended.pad.rightThumbstick.xAxis = 0.5f;
    basic.pad.dpad.xAxis = -1;
    basic.pad.dpad.yAxis = -1;
    Poll();
    EXPECT_EQ(input->GetJoystickPosition(1, 1), -1.0f);
    EXPECT_EQ(input->GetJoystickPosition(1, 2), 0.5f);
    EXPECT_EQ(input->GetJoystickPosition(2, 0), -1.0f);
    EXPECT_EQ(input->GetJoystickPosition(2, 1), 1.0f);
}

TEST_F(GameControllerTest, PadsWithoutAttitudeKeepTheirOwnHistory)
{
    GCController& first = Connect(true, "One");
    GCController& second = Connect(true, "Two");
    for (GCController* pad : {&first, &second})
    {
        pad->hasMotion = true;
        pad->motion.gravity = GCVector3{0, 0, -1};
    }
    Poll();
    Poll();
    // Neither pad turned: no rotation rate, although the two report in turn every frame.
    second.motion.gravity = GCVector3{0, -1, 0};
    Poll();
    Poll();
    for (int32_t axis = 21; axis <= 23; ++axis)
        EXPECT_NEAR(input->GetJoystickPosition(1, axis), 0.0f, 1e-6f) << axis;
    EXPECT_NEAR(input->GetJoystickPosition(1, 27), 1.0f, 1e-6f);
}

TEST_F(GameControllerTest, NamesDescribeThePadAndItsConnection)
{
    Connect(true, "Maker").isAttachedToDevice = true;
    Connect(false, "Forwarded Pad");
    SetHostJoystickNameSource(&HostGetJoystickNames);
    std::vector<std::string> names = GetHostJoystickNames();
    SetHostJoystickNameSource(nullptr);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "[extended,wired] joystick 1 by Maker");
    EXPECT_EQ(names[1], "[basic,unknown] joystick 2 by Forwarded Pad");
    GCController::SetFrameworkAvailable(false);
    EXPECT_TRUE(HostGetJoystickNames().empty());
}

TEST_F(GameControllerTest, WithoutTheOldInputManagerPadButtonsChangeNoKeys)
{
    Settings().disableOldInputManagerSupport = true;
    Hold(Connect(true, "Pad").pad.buttonA, true);
    HostUpdateJoysticks();
    EXPECT_FALSE(input->GetAnyKey());
    Settings().disableOldInputManagerSupport = false;
}

TEST_F(GameControllerTest, AccelerationTurnsWithTheOrientationAndStartsWithNoDelta)
{
    struct Case
    {
        int32_t orientation;
        float x, y;
    } cases[] = {{1, 0.1f, 0.2f}, {2, -0.1f, -0.2f}, {3, -0.2f, 0.1f}, {4, 0.2f, -0.1f}};
    for (const Case& c : cases)
    {
        float x = 0.1f, y = 0.2f;
        RotateSensorVector(c.orientation, x, y);
        EXPECT_EQ(x, c.x) << c.orientation;
        EXPECT_EQ(y, c.y) << c.orientation;
    }

    ResetAccelerationHistory();
    Settings().accelerometerFrequency = 60;
    HostStartMotionSensors();
    ASSERT_NE(HostMotionManager(), nullptr);
    CMAccelerometerData sample;
    sample.acceleration = CMAcceleration{0.1, 0.2, -0.9};
    sample.timestamp = 12.5;
    CMMotionManager::DeliverAccelerometerData(sample);
    HostUpdateAccelerometer();
    EXPECT_EQ(GetQueuedAccelerationDeltaTime(0), 0.0f);
    EXPECT_EQ(GetLastAcceleration().z, -0.9f);
    HostStopMotionSensors();
}

TEST_F(GameControllerTest, GyroscopeAndDeviceMotionReachTheEngineOnlyWithTheSwitchOn)
{
    ASSERT_LT(HostContentOrientation(), 2) << "portrait or unknown: the values pass unturned";
    CMGyroData gyro;
    gyro.rotationRate = CMRotationRate{1, 2, 3};
    CMDeviceMotion motion;
    motion.rotationRate = CMRotationRate{4, 5, 6};
    motion.gravity = CMAcceleration{0, -1, 0};
    motion.userAcceleration = CMAcceleration{0.5, 0, 0};
    motion.attitude.quaternion = CMQuaternion{0, 0, 0.6, 0.8};
    auto sendAndRead = [&] {
        CMMotionManager::DeliverGyroData(gyro);
        CMMotionManager::DeliverDeviceMotion(motion);
        HostUpdateGyroAndMotion();
        return GetSensorMotionValues();
    };

    HostStartMotionSensors();
    EXPECT_TRUE(HostIsGyroAvailable());
    SensorMotionValues values = sendAndRead();
    EXPECT_EQ(values.gyroRotationRate.x, 0.0f) << "the switch is off by default";
    EXPECT_EQ(values.attitude[3], 1.0f);

    // A later start with the switch on starts them on the same manager.
    SetGyroscopeAndMotionEnabled(true);
    HostStartMotionSensors();
    values = sendAndRead();
    EXPECT_EQ(values.gyroRotationRate, Vector3f(1, 2, 3));
    EXPECT_EQ(values.motionRotationRate, Vector3f(4, 5, 6));
    EXPECT_EQ(values.gravity, Vector3f(0, -1, 0));
    EXPECT_EQ(values.userAcceleration, Vector3f(0.5f, 0, 0));
    EXPECT_EQ(values.attitude[2], 0.6f);
    EXPECT_EQ(values.attitude[3], 0.8f);

    // The build's start-up settings switch gyroscope and device motion off again.
    HostStopMotionSensors();
    ApplyBuildFeatureSettings();
    HostStartMotionSensors();
    EXPECT_EQ(sendAndRead().gyroRotationRate, Vector3f(0, 0, 0)) << "only the accelerometer starts";

    // Gone with the manager; a device without a gyroscope reports none.
    HostStopMotionSensors();
    values = sendAndRead();
    EXPECT_EQ(values.gravity, Vector3f(0, 0, 0));
    CMMotionManager::SetSensorsAvailable(true, false, false);
    HostStartMotionSensors();
    EXPECT_FALSE(HostIsGyroAvailable());
    EXPECT_EQ(sendAndRead().gyroRotationRate, Vector3f(0, 0, 0));
    HostStopMotionSensors();
    CMMotionManager::SetSensorsAvailable(true, true, true);
}
} // namespace
