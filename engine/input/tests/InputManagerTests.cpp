#include <cmath>
#include <cstring>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/input/KeyNames.h"
#include "engine/input/tests/InputTestSupport.h"

namespace
{
const float kAxisTestFrame = 1.0f / 30.0f;
const int32_t kRightArrowKey = 275;
const int32_t kLeftArrowKey = 276;
}

TEST_F(InputManagerTest, ANewManagerHoldsTheEighteenDefaultAxes)
{
    ASSERT_EQ(input->GetAxes().size(), 18u);
    const InputAxis& horizontal = AxisAt(0);
    EXPECT_EQ(horizontal.GetName(), core::string("Horizontal"));
    EXPECT_EQ(horizontal.positiveButton, kRightArrowKey);
    EXPECT_EQ(horizontal.altNegativeButton, 97);
    EXPECT_TRUE(horizontal.snap);
    EXPECT_EQ(AxisAt(7).axis, 1);
    EXPECT_TRUE(AxisAt(10).invert);
    EXPECT_EQ(AxisAt(16).altPositiveButton, 32);
    EXPECT_EQ(AxisAt(17).GetName(), core::string("Cancel"));

    input->GetAxes().push_back(InputAxis("Extra"));
    input->ResetToDefaults();
    EXPECT_EQ(input->GetAxes().size(), 18u);
}

TEST_F(InputManagerTest, AKeyTappedBetweenFramesReadsForOneFrame)
{
    input->SetKeyState(97, true);
    input->SetKeyState(97, false);
    EXPECT_TRUE(input->GetKey(97));
    EXPECT_TRUE(input->GetKeyDown(97));
    EXPECT_TRUE(input->GetKeyUp(97));
    EXPECT_TRUE(input->GetAnyKey());
    input->InputEndFrame();
    EXPECT_FALSE(input->GetKey(97));
    EXPECT_FALSE(input->GetKeyDown(97));
    EXPECT_FALSE(input->GetKeyUp(97));
    EXPECT_FALSE(input->GetAnyKey());

    // Repeated downs do not raise the down bit again; out-of-range codes are ignored.
    input->SetKeyState(97, true);
    input->InputEndFrame();
    input->SetKeyState(97, true);
    EXPECT_FALSE(input->GetKeyDown(97));
    input->SetKeyState(670, true);
    input->SetKeyState(0, true);
    EXPECT_FALSE(input->GetKey(670));
    EXPECT_FALSE(input->GetKey(0));
}

TEST_F(InputManagerTest, HorizontalRisesAndFallsByATenthAFrameAtThirtyFrames)
{
    input->SetKeyState(kRightArrowKey, true);
    for (int frame = 1; frame <= 12; ++frame)
    {
        input->ProcessInput(kAxisTestFrame);
        EXPECT_NEAR(input->GetAxis("Horizontal"), std::fmin(0.1f * frame, 1.0f), 1e-5f) << frame;
        EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
        input->InputEndFrame();
    }
    input->SetKeyState(kRightArrowKey, false);
    input->ProcessInput(kAxisTestFrame);
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.9f, 1e-5f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, SnapZeroesAnOpposingPressBeforeMoving)
{
    AxisAt(0).value = 0.5f;
    input->SetKeyState(kLeftArrowKey, true);
    input->ProcessInput(kAxisTestFrame);
    EXPECT_EQ(AxisAt(0).value, 0.0f);
    EXPECT_EQ(AxisAt(0).rawValue, -1.0f);
    input->ProcessInput(kAxisTestFrame);
    EXPECT_NEAR(AxisAt(0).value, -0.1f, 1e-6f);

    // Without snap the opposite key pulls by sensitivity and gravity while still positive.
    AxisAt(0).snap = false;
    AxisAt(0).value = 0.5f;
    input->ProcessInput(kAxisTestFrame);
    EXPECT_NEAR(AxisAt(0).value, 0.3f, 1e-6f);

    // Both directions held: value kept, raw 0.
    input->SetKeyState(kRightArrowKey, true);
    input->ProcessInput(kAxisTestFrame);
    EXPECT_NEAR(AxisAt(0).value, 0.3f, 1e-6f);
    EXPECT_EQ(AxisAt(0).rawValue, 0.0f);
}

TEST_F(InputManagerTest, JoystickAxesApplyDeadZoneClampAndInvert)
{
    InputAxis& stick = AxisAt(9); // "Horizontal" from joystick axis 0, dead 0.19
    struct Case
    {
        float position, value, raw;
    } cases[] = {{0.1f, 0, 0.1f}, {0.595f, 0.5f, 0.595f}, {1.5f, 1, 1.5f}, {-0.595f, -0.5f, -0.595f}, {-3, -1, -3}};
    for (bool invert : {false, true})
        for (const Case& c : cases)
        {
            stick.invert = invert;
            stick.value = 0;
            input->SetJoystickPosition(1, 0, c.position);
            input->ProcessInput(kAxisTestFrame);
            float sign = invert ? -1.0f : 1.0f;
            EXPECT_NEAR(stick.value, sign * c.value, 1e-5f) << c.position << " invert " << invert;
            EXPECT_NEAR(stick.rawValue, sign * c.raw, 1e-6f) << c.position;
        }
}

TEST_F(InputManagerTest, JoystickZeroTakesTheLargestMagnitudeAndTheEarlierOnTies)
{
    input->SetJoystickPosition(2, 0, 0.3f);
    input->SetJoystickPosition(5, 0, -0.7f);
    input->ProcessInput(kAxisTestFrame);
    EXPECT_EQ(input->GetJoystickPosition(0, 0), -0.7f);
    input->SetJoystickPosition(2, 0, 0.5f);
    input->SetJoystickPosition(5, 0, -0.5f);
    input->ProcessInput(kAxisTestFrame);
    EXPECT_EQ(input->GetJoystickPosition(0, 0), 0.5f);
    input->SetJoystickPosition(17, 0, 1);
    input->SetJoystickPosition(1, 28, 1);
    EXPECT_EQ(input->GetJoystickPosition(17, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickPosition(1, 28), 0.0f);
}

TEST_F(InputManagerTest, AxesSharingANameAnswerTheLargerMagnitude)
{
    struct Case
    {
        float keys, stick, expected;
    } cases[] = {{0.4f, -0.6f, -0.6f}, {0.4f, -0.4f, 0.4f}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        AxisAt(0).value = c.keys;
        AxisAt(9).value = c.stick;
        EXPECT_EQ(input->GetAxis("Horizontal"), c.expected);
    }
    EXPECT_EQ(input->GetAxis("No such axis"), 0.0f);
    EXPECT_FALSE(input->GetButton("No such axis"));
}

TEST_F(InputManagerTest, ButtonsReadEveryKeyOfTheirAxes)
{
    input->SetKeyState(323, true); // mouse 0 drives "Fire1"
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    input->InputEndFrame();
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_FALSE(input->GetButtonDown("Fire1"));
    input->SetKeyState(323, false);
    EXPECT_TRUE(input->GetButtonUp("Fire1"));

    // "Horizontal" joystick axes never answer down; its keyboard axis does for "a" (negative).
    input->SetKeyState(97, true);
    EXPECT_TRUE(input->GetButtonDown("Horizontal"));
    AxisAt(0).type = 3; // an unknown source is never updated
    AxisAt(0).value = 0.25f;
    input->ProcessInput(kAxisTestFrame);
    EXPECT_EQ(AxisAt(0).value, 0.25f);
}

TEST_F(InputManagerTest, ResetInputAxesClearsStateButKeepsThePosition)
{
    input->SetKeyState(32, true);
    input->SetJoystickPosition(3, 4, 0.5f);
    input->SetMousePosition(Vector2f(10, 20));
    input->SetMouseDelta(1, 2, 3, 4);
    AxisAt(5).value = 1;
    input->ResetInputAxes();
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(input->GetJoystickPosition(3, 4), 0.0f);
    EXPECT_EQ(AxisAt(5).value, 0.0f);
    EXPECT_EQ(input->GetMouseDelta()[3], 0.0f);
    EXPECT_EQ(input->GetMousePosition().y, 20.0f);
}

TEST_F(InputManagerTest, AWrittenAxisReadsBackWithoutItsRunTimeValues)
{
    input->GetAxes().resize_initialized(1);
    InputAxis& axis = AxisAt(0);
    axis.SetName("Steer");
    axis.descriptiveName = "left and right";
    axis.positiveButton = 65; // no name: comes back as 0
    axis.negativeButton = 276;
    axis.joyNum = 3;
    axis.type = 2;
    axis.axis = 7;
    axis.gravity = 2;
    axis.dead = 0.25f;
    axis.sensitivity = 4;
    axis.snap = true;
    axis.invert = true;
    axis.value = 0.5f;
    axis.rawValue = 1;

    InputManager* loaded = NewObject<InputManager>();
    ASSERT_TRUE(ReadObject(*loaded, WriteObject(*input)));

    ASSERT_EQ(loaded->GetAxes().size(), 1u);
    const InputAxis& back = loaded->GetAxes()[0];
    EXPECT_EQ(back.GetName(), core::string("Steer"));
    EXPECT_EQ(back.GetNameHash(), HashAxisName("Steer", 5));
    EXPECT_EQ(back.descriptiveName, core::string("left and right"));
    EXPECT_EQ(back.positiveButton, 0);
    EXPECT_EQ(back.negativeButton, 276);
    EXPECT_EQ(back.joyNum, 3);
    EXPECT_EQ(back.type, 2);
    EXPECT_EQ(back.axis, 7);
    EXPECT_EQ(back.gravity, 2.0f);
    EXPECT_EQ(back.dead, 0.25f);
    EXPECT_EQ(back.sensitivity, 4.0f);
    EXPECT_TRUE(back.snap);
    EXPECT_TRUE(back.invert);
    EXPECT_EQ(back.value, 0.0f);
    EXPECT_EQ(back.rawValue, 0.0f);
}

TEST_F(InputManagerTest, VersionOneDataGainsSubmitAndCancel)
{
    input->GetAxes().resize_initialized(2);
    AxisAt(0).SetName("One");
    AxisAt(1).SetName("Two");
    dynamic_array<uint8_t> bytes = WriteObject(*input);

    for (int16_t version : {1, 2})
    {
        InputManager* loaded = NewObject<InputManager>();
        ReadObjectAsVersion(*loaded, bytes, version);
        ASSERT_EQ(loaded->GetAxes().size(), version == 1 ? 5u : 2u) << version;
        if (version == 1)
        {
            EXPECT_EQ(loaded->GetAxes()[4].GetName(), core::string("Cancel"));
        }
    }
}

TEST_F(InputManagerTest, AnOverlongStoredAxisCountFailsTheReadInsteadOfAllocating)
{
    dynamic_array<uint8_t> bytes = WriteObject(*input);
    const int32_t hugeCount = 0x7fffffff;
    std::memcpy(bytes.data(), &hugeCount, sizeof(hugeCount));
    LogCapture capture;
    EXPECT_FALSE(ReadObject(*input, bytes));
    EXPECT_TRUE(input->GetAxes().empty());
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(InputManagerTest, AButtonFieldMissingFromStoredAxesKeepsTheAxisCurrentCode)
{
    InputManager* stored = NewObject<InputManager>();
    stored->GetAxes().resize_initialized(2);
    for (InputAxis& axis : stored->GetAxes())
    {
        axis.positiveButton = StringToKey("space");
        axis.negativeButton = StringToKey("escape");
    }
    dynamic_array<uint8_t> bytes = WriteObject(*stored);

    // The stored records name their positive button otherwise, so the field is absent to the reader.
    TypeTree tree;
    BuildRunningTypeTree(*input, tree, 0);
    for (uint32_t i = 0; i < tree.Nodes().size(); ++i)
    {
        if (std::string(tree.GetString(tree.Nodes()[i].name)) == "positiveButton")
            tree.SetFieldName(TypeTreeIterator(&tree, i), "retiredButton");
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    input->ReadTypeTree(transfer);
    transfer.GetReader().End();

    ASSERT_EQ(input->GetAxes().size(), 2u);
    EXPECT_EQ(AxisAt(0).positiveButton, StringToKey("right"));
    EXPECT_EQ(AxisAt(1).positiveButton, StringToKey("up"));
    EXPECT_EQ(AxisAt(0).negativeButton, StringToKey("escape"));
    EXPECT_EQ(AxisAt(1).negativeButton, StringToKey("escape"));
}
