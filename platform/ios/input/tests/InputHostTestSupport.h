// The host's input over a fresh player: a 750 x 1334 pixel screen, a 375 x 667 point main view, a
// loaded input manager, the old input manager's tracker on, and scripted touches by ID.
#pragma once
#include <map>
#include "engine/input/InputManager.h"
#include "engine/input/PublishedTouches.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerSettings.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/HardwareKeyboard.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "platform/ios/input/TouchInput.h"

class InputHostTest : public HostControllerTest
{
protected:
    void SetUp() override
    {
        HostControllerTest::SetUp();
        PlayerSetScreenSize(750, 1334, 1);
        m_MainView.boundsWidth = 375;
        m_MainView.boundsHeight = 667;
        SetTouchMainView(&m_MainView);
        input = NewObject<InputManager>();
        SetGameManagerByIndex(kManagerInputManager, input);
        GetGUIEventManager().Clear();
        ResetGameControllerState();
        ResetHardwareKeyboard();
        KeyboardDelegate::Destroy();
        InitializeInputBackends();
    }
    void TearDown() override
    {
        ShutdownInputBackends();
        m_Touches.clear();
        SetTouchMainView(nullptr);
        KeyboardDelegate::Destroy();
        HostControllerTest::TearDown();
    }

    // One callback for touch id, which the platform keeps as one object while it lives.
    void SendTouch(int id, int32_t phase, double x, double y, double time = 0)
    {
        UITouchRef& touch = m_Touches[id];
        if (touch == nullptr || phase == UITouchPhaseBegan)
        {
            touch = std::make_shared<UITouch>();
            touch->view = &m_MainView;
            touch->previousLocation = CGPoint{x, y};
        }
        else
            touch->previousLocation = touch->location;
        touch->location = CGPoint{x, y};
        touch->phase = phase;
        touch->timestamp = time;
        UITouchRef changed = touch;
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            m_Touches.erase(id);
        ProcessTouchEvents({changed}, LiveTouches());
    }
    UITouchSet LiveTouches() const
    {
        UITouchSet all;
        for (const auto& entry : m_Touches)
            all.push_back(entry.second);
        return all;
    }
    Touch Published(uint32_t index)
    {
        Touch touch{};
        EXPECT_TRUE(GetTouch(index, touch)) << index;
        return touch;
    }

    InputManager* input = nullptr;
    UIView m_MainView;
    std::map<int, UITouchRef> m_Touches;
};
