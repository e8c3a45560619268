// The game's immediate-mode GUI pieces on the engine's GUI: the runtime with the GUI module and the
// game's assembly, the GUI states, and single OnGUI passes at a mouse position.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include "api/imgui/GUISkin.h"
#include "engine/core/time/Clock.h"
#include "engine/ui/imgui/GUIState.h"

namespace GuiTests
{
class GuiWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // One pass of the event type (RederEngine.EventType) with the mouse at (x, y).
    void Pass(int64_t type, float x, float y, const std::function<void()>& body);
    // A click: a mouse-down then a mouse-up pass at (x, y).
    void Click(float x, float y, const std::function<void()>& body);

    ManualClock m_Clock{1000000000};
    Ref<RederEngine::GUISkin> m_Skin;
    ControlIDList m_IDs;
};
} // namespace GuiTests
