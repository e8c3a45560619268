#include <cstring>
#include "engine/input/HostScreenRequests.h"
#include "engine/input/KeyboardShowRequest.h"
#include "engine/input/InputManager.h"
#include "engine/input/PublishedTouches.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"
#include "platform/ios/input/FullScreenMovieRequests.h"
#include "platform/ios/input/OnScreenKeyboard.h"

namespace
{
class InputBindings : public BindingsTest
{
protected:
    void RegisterMoreClasses() override
    {
        BindingsTest::RegisterMoreClasses();
        InputManager::RegisterClass("Core");
    }
    void SetUp() override
    {
        BindingsTest::SetUp();
        m_Input = NewObject<InputManager>();
        SetGameManagerByIndex(kManagerInputManager, m_Input);
        PublishTouches(nullptr, 0);
        KeyboardDelegate::Destroy();
    }
    void TearDown() override
    {
        PublishTouches(nullptr, 0);
        KeyboardDelegate::Destroy();
        SetGameManagerByIndex(kManagerInputManager, nullptr);
        BindingsTest::TearDown();
    }
    InputManager* m_Input = nullptr;
};

TEST_F(InputBindings, KeyCodesAndMouseButtonsAreChecked)
{
    struct Case
    {
        std::function<void()> call;
        const char* thrown;
    } cases[] = {
        {[] { EXPECT_FALSE(Body<icall::Input_GetKeyInt>()(0)); }, ""},
        {[] { Body<icall::Input_GetKeyInt>()(670); }, "System.ArgumentException: Invalid KeyCode enum."},
        {[] { Body<icall::Input_GetKeyDownInt>()(-1); }, "System.ArgumentException: Invalid KeyCode enum."},
        {[] { Body<icall::Input_GetKeyString>()(ManagedText("")); }, "System.ArgumentException: Input Key named:  is unknown"},
        {[] { Body<icall::Input_GetKeyString>()(ManagedText(nullptr)); }, "System.ArgumentException: Input Key named:  is unknown"},
        {[] { Body<icall::Input_GetKeyString>()(ManagedText("Space")); }, "System.ArgumentException: Input Key named: Space is unknown"},
        {[] { Body<icall::Input_GetMouseButton>()(7); }, "System.ArgumentException: Invalid mouse button index."},
        {[] { Body<icall::Input_GetMouseButtonUp>()(-1); }, "System.ArgumentException: Invalid mouse button index."},
        {[] { icall::TouchABI touch; Body<icall::Input_GetTouch_Injected>()(0, &touch); }, "System.ArgumentException: Index out of bounds."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThrownText(c.call), c.thrown);
}

TEST_F(InputBindings, QueriesReadTheInputManager)
{
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(32, false); // a tap within the frame still reads
    m_Input->SetKeyState(323, true);
    m_Input->ProcessInput(0.5f);
    EXPECT_TRUE(Body<icall::Input_GetKeyInt>()(32));
    EXPECT_TRUE(Body<icall::Input_GetKeyString>()(ManagedText("space")));
    EXPECT_TRUE(Body<icall::Input_GetMouseButton>()(0));
    EXPECT_TRUE(Body<icall::Input_GetMouseButtonDown>()(0));
    EXPECT_TRUE(Body<icall::Input_GetButton>()(ManagedText("Fire1")));
    EXPECT_TRUE(Body<icall::Input_GetButtonUp>()(ManagedText("Jump")));
    EXPECT_EQ(Body<icall::Input_GetAxisRaw>()(ManagedText("Jump")), 1.0f) << "a tap within the frame still moves its axis";
    EXPECT_EQ(Body<icall::Input_GetAxis>()(ManagedText("No axis")), 0.0f);
    EXPECT_TRUE(Body<icall::Input_get_anyKeyDown>()());
    EXPECT_FALSE(Body<icall::Input_get_mousePresent>()());
    EXPECT_TRUE(Body<icall::Input_get_touchSupported>()());
    m_Input->SetMousePosition(Vector2f(3, 4));
    icall::Vector3ABI position{9, 9, 9};
    Body<icall::Input_get_mousePosition_Injected>()(&position);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.z, 0.0f);
}

TEST_F(InputBindings, TouchesCopyTheirRecord)
{
    Touch touches[2] = {};
    touches[1].fingerId = 7;
    touches[1].position = Vector2f(1.5f, 2.5f);
    touches[1].phase = kTouchMoved;
    PublishTouches(touches, 2);
    EXPECT_EQ(Body<icall::Input_get_touchCount>()(), 2);
    icall::TouchABI copy{};
    Body<icall::Input_GetTouch_Injected>()(1, &copy);
    EXPECT_EQ(copy.fingerId, 7);
    EXPECT_EQ(copy.position.y, 2.5f);
    EXPECT_EQ(copy.phase, 1);
    EXPECT_EQ(ThrownText([] { icall::TouchABI t; Body<icall::Input_GetTouch_Injected>()(2, &t); }),
              "System.ArgumentException: Index out of bounds.");
}

TEST_F(InputBindings, AKeyboardOpensThroughTheHostAndAWrapperWithoutItIsRefused)
{
    icall::TouchScreenKeyboardArgumentsABI arguments{0, 1, 0, 0, 0, 5};
    void* native = Body<icall::TouchScreenKeyboard_InternalConstructorHelper>()(&arguments, ManagedText("hi"), ManagedText(nullptr));
    ASSERT_NE(native, nullptr);
    System::Object* keyboard = NewWrapper(native);
    EXPECT_EQ(ManagedStringToCoreString(Body<icall::TouchScreenKeyboard_get_text>()(keyboard)), core::string("hi"));
    EXPECT_EQ(Body<icall::TouchScreenKeyboard_get_status>()(keyboard), int32_t(kKeyboardStatusEditing));
    EXPECT_EQ(KeyboardDelegate::Instance().characterLimit(), 5);
    EXPECT_TRUE(KeyboardDelegate::Instance().textField().placeholder.empty());
    EXPECT_FALSE(KeyboardDelegate::Instance().textField().firstResponder) << "shown only after the frame";
    EXPECT_TRUE(TakeKeyboardShowRequest());
    Body<icall::TouchScreenKeyboard_set_active>()(keyboard, false);
    EXPECT_EQ(Body<icall::TouchScreenKeyboard_get_status>()(keyboard), int32_t(kKeyboardStatusLostFocus));
    EXPECT_EQ(ThrownText([] { Body<icall::TouchScreenKeyboard_get_active>()(NewWrapper(nullptr)); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: _reder_self");
    Body<icall::TouchScreenKeyboard_Internal_Destroy>()(native);
    Body<icall::TouchScreenKeyboard_Internal_Destroy>()(nullptr);
}

TEST_F(InputBindings, AMovieColourIsQuantisedToBytes)
{
    const icall::MovieColorABI color{0.3f, -1, 2, 1};
    const int32_t before = GetFullScreenMovieRequestCount();
    EXPECT_TRUE(Body<icall::Handheld_PlayFullScreenMovie_Bindings_Injected>()(ManagedText(""), &color, 3, 1));
    EXPECT_EQ(GetFullScreenMovieRequestCount(), before) << "an empty path plays nothing";
    EXPECT_TRUE(Body<icall::Handheld_PlayFullScreenMovie_Bindings_Injected>()(ManagedText("intro.mp4"), &color, 3, 1));
    const FullScreenMovieRequest& request = GetLastFullScreenMovieRequest();
    EXPECT_EQ(request.color[0], 77.0f / 255.0f);
    EXPECT_EQ(request.color[1], 0.0f);
    EXPECT_EQ(request.color[2], 1.0f);
    EXPECT_EQ(request.controlMode, 3);
}
} // namespace
