// RederEngine.Screen and Input against recording doubles of the engine's screen and input
// managers.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/ScreenABI.h"

using namespace RederEngine;

namespace
{
struct Devices
{
    static inline std::vector<int32_t> resolutionArguments;
    static inline int32_t touchCount = 0;
    static inline std::vector<int32_t> touchesAsked;
};

// Writes x and y only: the managed side starts from a zeroed local. A wrapper keeps the first
// function it resolves and other fixtures enter their own mouse position, so whichever double was
// entered last answers.
void MousePosition(icall::Vector3ABI* position)
{
    using Call = icall::Input_get_mousePosition_Injected;
    auto* entered = reinterpret_cast<Call::Function*>(LookupInternalCall(Call::kName, InternalCallTypeOf<Call::Function*>()));
    if (entered != &MousePosition)
        return entered(position);
    position->x = 3;
    position->y = 4;
}

class EngineStateApi : public testing::Test
{
protected:
    void SetUp() override
    {
        EnterInternalCallOf<icall::Screen_SetResolution>(
            [](int32_t w, int32_t h, int32_t mode, int32_t rate) { Devices::resolutionArguments = {w, h, mode, rate}; });
        EnterInternalCallOf<icall::Input_get_touchCount>([] { return Devices::touchCount; });
        EnterInternalCallOf<icall::Input_GetTouch_Injected>([](int32_t index, icall::TouchABI* touch) {
            Devices::touchesAsked.push_back(index);
            touch->fingerId = 10 + index;
            touch->phase = 1;
        });
        EnterInternalCallOf<icall::Input_get_mousePosition_Injected>(&MousePosition);
        Devices::touchesAsked.clear();
    }
};

TEST_F(EngineStateApi, SetResolutionTranslatesTheFullScreenFlag)
{
    Screen::SetResolution(1280, 720, false);
    EXPECT_EQ((std::vector<int32_t>{1280, 720, 3, 0}), Devices::resolutionArguments);
    Screen::SetResolution(1280, 720, true);
    EXPECT_EQ((std::vector<int32_t>{1280, 720, 1, 0}), Devices::resolutionArguments);
    Screen::SetResolution(640, 480, FullScreenMode::MaximizedWindow, 30);
    EXPECT_EQ((std::vector<int32_t>{640, 480, 2, 30}), Devices::resolutionArguments);
}

TEST_F(EngineStateApi, TouchesAreCopiedPerIndexIntoANewArray)
{
    Devices::touchCount = 0;
    Ref<System::Array<Touch>> none = Input::get_touches();
    ASSERT_NE(nullptr, none.Get());
    EXPECT_EQ(0, none->get_Length());

    Devices::touchCount = 2;
    Ref<System::Array<Touch>> touches = Input::get_touches();
    ASSERT_EQ(2, touches->get_Length());
    EXPECT_EQ(10, (*touches)[0].FingerId);
    EXPECT_EQ(11, (*touches)[1].get_fingerId());
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Devices::touchesAsked);
    EXPECT_NE(touches.Get(), Input::get_touches().Get()) << "a snapshot per call";
    EXPECT_EQ(0.0f, Input::GetTouch(1).Pressure) << "the record starts zeroed";
}

TEST_F(EngineStateApi, MousePositionHasNoDepth)
{
    const Vector3 position = Input::get_mousePosition();
    EXPECT_EQ(3.0f, position.x);
    EXPECT_EQ(4.0f, position.y);
    EXPECT_EQ(0.0f, position.z);
}
} // namespace
