#include <cstring>
#include <map>
#include "engine/input/NativeInput.h"
#include "platform/ios/input/NewInputIOS.h"
#include "platform/ios/input/tests/InputHostTestSupport.h"
#include "platform/linux/input/InputDriver.h"

namespace
{
std::vector<std::vector<uint8_t>> s_NewInputEvents;

void CaptureNewInputEvents(const uint8_t* data, size_t size, uint32_t count)
{
    size_t offset = 0;
    for (uint32_t i = 0; i < count && offset + 8 <= size; ++i)
    {
        uint16_t eventSize = 0;
        std::memcpy(&eventSize, data + offset + 4, 2);
        s_NewInputEvents.emplace_back(data + offset, data + offset + eventSize);
        offset = (offset + eventSize + 3) & ~size_t(3);
    }
}

template<class T>
T NewInputField(const std::vector<uint8_t>& event, size_t offset)
{
    T value{};
    std::memcpy(&value, event.data() + offset, sizeof(T));
    return value;
}

class NewInputTest : public InputHostTest
{
protected:
    void SetUp() override
    {
        InputHostTest::SetUp();
        ResetNativeInput();
        GCController::controllers()->clear();
        Settings().enableNativePlatformBackendsForNewInputSystem = true;
        InitializeInputBackends();
        s_NewInputEvents.clear();
        SetInputEventConsumer(&CaptureNewInputEvents);
    }
    void TearDown() override
    {
        m_Driver.reset();
        ShutdownInputBackends();
        Settings().enableNativePlatformBackendsForNewInputSystem = false;
        ResetNativeInput();
        GCController::controllers()->clear();
        InputHostTest::TearDown();
    }
    std::vector<std::vector<uint8_t>> Events()
    {
        s_NewInputEvents.clear();
        FlushInputEvents();
        return s_NewInputEvents;
    }
    InputDriver& Driver()
    {
        if (m_Driver == nullptr)
        {
            InputDriver::Targets targets;
            targets.padsChanged = &NewInputSyncGameControllers;
            m_Driver.reset(new InputDriver(m_MainView, targets));
        }
        return *m_Driver;
    }
    std::unique_ptr<InputDriver> m_Driver;
};

TEST_F(NewInputTest, TouchesGetRisingIdsAndAnUnknownMoveBegins)
{
    UITouchRef first = std::make_shared<UITouch>(), second = std::make_shared<UITouch>();
    for (const UITouchRef& touch : {first, second})
        touch->view = &m_MainView;
    ProcessTouchEvents({first, second}, {first, second});
    first->phase = second->phase = UITouchPhaseEnded;
    ProcessTouchEvents({first, second}, {first, second});
    UITouchRef third = std::make_shared<UITouch>();
    third->view = &m_MainView;
    third->phase = UITouchPhaseMoved;
    ProcessTouchEvents({third}, {third});
    std::vector<std::vector<uint8_t>> events = Events();
    ASSERT_EQ(events.size(), 5u);
    const int32_t ids[] = {1, 2, 1, 2, 3};
    const uint8_t phases[] = {1, 1, 3, 3, 1};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(NewInputField<uint32_t>(events[i], 20), InputFourCC("TOUC"));
        EXPECT_EQ(events[i].size(), 60u);
        EXPECT_EQ(NewInputField<int32_t>(events[i], 24), ids[i]) << i;
        EXPECT_EQ(events[i][56], phases[i]) << i;
        EXPECT_EQ(NewInputField<uint16_t>(events[i], 6), NewInputTouchscreenId());
    }
}

TEST_F(NewInputTest, KeysSetTheirBitAndCodesAbove310SendNothing)
{
    PlayerSetKeyState(400, true);
    EXPECT_TRUE(Events().empty());
    PlayerSetKeyState(97, true); // 'a' is key number 15
    PlayerSetKeyState(127, true); // "delete" is unmapped: key number 0
    std::vector<std::vector<uint8_t>> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].size(), 40u);
    EXPECT_EQ(events[0][24 + 1], uint8_t(1u << 7));
    EXPECT_EQ(events[1][24], 1u);
    PlayerKeyboardCommand(UIKeyCommand::WithText(u"hi", 0));
    events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(NewInputField<uint32_t>(events[1], 20), uint32_t('i'));
    EXPECT_EQ(events[1].size(), 24u);
}

TEST_F(NewInputTest, ControllersRegisterSendStateAndLeaveWithDrem)
{
    Driver().ConnectPad(1, true, "Maker");
    std::vector<std::vector<uint8_t>> events = Events();
    uint16_t pad = 0;
    for (uint16_t id = 1; id < 20; ++id)
        if (GetInputDeviceDescription(id).find("iOSGameController") != std::string::npos)
            pad = id;
    EXPECT_EQ(GetInputDeviceDescription(pad),
              "{\"interface\":\"iOS\",\"type\":\"iOSGameController\",\"product\":\"Maker\",\"manufacturer\":\"\",\"serial\":\"\","
              "\"version\":\"\",\"capabilities\":\"{\\\"controllerType\\\":1}\"}");

    HostUpdateJoysticks(); // the legacy poll keeps working beside it
    GCController& controller = *GCController::controllers()->at(0);
    controller.PressPause();
    events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].size(), 108u);
    EXPECT_EQ(NewInputField<uint32_t>(events[0], 24) & (1u << 14), 1u << 14);
    EXPECT_EQ(NewInputField<float>(events[0], 28 + 4 * 14), 1.0f);
    EXPECT_EQ(NewInputField<uint32_t>(events[1], 24) & (1u << 14), 0u);
    HostUpdateJoysticks();
    EXPECT_TRUE(input->GetKeyDown(StringToKey("joystick 1 button 0"))) << "the legacy pause flag still toggles";

    Driver().PadButton(1, "a", true, 1);
    Driver().PadStick(1, true, 0.5f, -0.25f);
    events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(NewInputField<uint32_t>(events[0], 24) & (1u << 12), 1u << 12);
    EXPECT_EQ(NewInputField<float>(events[1], 96), -0.25f) << "the stick's y, not negated";

    Driver().DisconnectPad(1);
    events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(NewInputField<uint32_t>(events[0], 0), InputFourCC("DREM"));
    EXPECT_EQ(NewInputField<uint16_t>(events[0], 6), pad);
    Driver().ConnectPad(1, false, "");
    EXPECT_NE(GetInputDeviceDescription(uint16_t(pad + 1)).find("\"product\":\"Unknown\""), std::string::npos) << "reconnecting gives a new ID";
}

TEST_F(NewInputTest, TheAccelerometerSendsOnlyOnceEnabled)
{
    const uint16_t accelerometer = NewInputSensorId(InputFourCC("ACCL"));
    ASSERT_NE(accelerometer, 0);
    Events();
    Driver().Accelerate(0.1f, 0.2f, -0.9f);
    EXPECT_TRUE(Events().empty()) << "no samples before 'ENBL'";
    float frequency = 50;
    EXPECT_EQ(SendInputDeviceCommand(accelerometer, InputFourCC("SMPL"), &frequency, 4), 1);
    EXPECT_EQ(SendInputDeviceCommand(accelerometer, InputFourCC("SMPL"), &frequency, 2), -1);
    EXPECT_EQ(SendInputDeviceCommand(accelerometer, InputFourCC("ENBL"), nullptr, 0), 1);
    uint8_t active = 0;
    EXPECT_EQ(SendInputDeviceCommand(accelerometer, InputFourCC("QENB"), &active, 1), 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(SendInputDeviceCommand(accelerometer, InputFourCC("WHAT"), nullptr, 0), -1);
    Driver().Accelerate(0.1f, 0.2f, -0.9f);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(NewInputField<uint32_t>(events[0], 20), InputFourCC("ACCL"));
    EXPECT_EQ(NewInputField<float>(events[0], 32), -0.9f) << "never turned with the orientation";
}

TEST_F(NewInputTest, GyroscopeAndDeviceMotionSendTheirOwnDevices)
{
    struct Device
    {
        uint32_t format;
        const char* type;
    } devices[] = {{InputFourCC("GYRO"), "Gyroscope"}, {InputFourCC("GRV "), "Gravity"}, {InputFourCC("ATTD"), "Attitude"},
                   {InputFourCC("LACC"), "LinearAcceleration"}};
    std::map<uint32_t, uint16_t> ids;
    for (const Device& d : devices)
    {
        ids[d.format] = NewInputSensorId(d.format);
        ASSERT_NE(ids[d.format], 0) << d.type;
        EXPECT_NE(GetInputDeviceDescription(ids[d.format]).find(std::string("\"type\":\"") + d.type + "\""), std::string::npos) << d.type;
    }

    // One switch for the three device-motion devices: enabling attitude starts them all.
    EXPECT_EQ(SendInputDeviceCommand(ids[InputFourCC("GYRO")], InputFourCC("ENBL"), nullptr, 0), 1);
    EXPECT_EQ(SendInputDeviceCommand(ids[InputFourCC("ATTD")], InputFourCC("ENBL"), nullptr, 0), 1);
    uint8_t active = 0;
    EXPECT_EQ(SendInputDeviceCommand(ids[InputFourCC("GRV ")], InputFourCC("QENB"), &active, 1), 1);
    EXPECT_EQ(active, 1);
    Events();
    Driver().RotateGyro(1, 2, 3);
    // As the input script's motion line gives it: gravity, user acceleration, attitude.
    const float gravity[] = {0, 0, -1}, user[] = {0.5f, 0, 0}, attitude[] = {0, 0, 0.6f, 0.8f};
    Driver().MoveDevice(gravity, user, attitude);
    const auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    const uint32_t order[] = {InputFourCC("GYRO"), InputFourCC("LACC"), InputFourCC("ATTD"), InputFourCC("GRV ")};
    for (size_t i = 0; i < 4; ++i)
    {
        const uint32_t format = order[i];
        EXPECT_EQ(NewInputField<uint32_t>(events[i], 20), format) << i;
        EXPECT_EQ(NewInputField<uint16_t>(events[i], 6), ids[format]) << i;
        EXPECT_EQ(NewInputField<uint16_t>(events[i], 4), format == InputFourCC("ATTD") ? 40 : 36) << i;
    }
    EXPECT_EQ(NewInputField<float>(events[0], 28), 2.0f);
    EXPECT_EQ(NewInputField<float>(events[1], 24), 0.5f);
    EXPECT_EQ(NewInputField<float>(events[2], 32), 0.6f);
    EXPECT_EQ(NewInputField<float>(events[2], 36), 0.8f);
    EXPECT_EQ(NewInputField<float>(events[3], 32), -1.0f);
    EXPECT_EQ(NewInputField<double>(events[1], 12), NewInputField<double>(events[3], 12)) << "one sample, one time";

    EXPECT_EQ(SendInputDeviceCommand(ids[InputFourCC("LACC")], InputFourCC("DSBL"), nullptr, 0), 1);
    Driver().MoveDevice(CMDeviceMotion());
    EXPECT_TRUE(Events().empty());

    // Shutting down removes every sensor device.
    ShutdownInputBackends();
    size_t removed = 0;
    for (const auto& event : Events())
        removed += NewInputField<uint32_t>(event, 0) == InputFourCC("DREM") ? 1 : 0;
    EXPECT_EQ(removed, 5u);
}
} // namespace
