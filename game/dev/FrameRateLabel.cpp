#include "game/dev/FrameRateLabel.h"

#include <algorithm>
#include <string>
#include "api/core/Screen.h"
#include "api/core/math/Matrix4x4.h"
#include "api/imgui/GUI.h"
#include "engine/scripting/runtime/ManagedText.h"

void FrameRateLabel::Start()
{
    lastTime = RederEngine::Time::get_realtimeSinceStartup();
    set_useGUILayout(false);
}

void FrameRateLabel::Step(float now)
{
    frames += 1;
    const float dt = now - lastTime;
    lastTime = now;
    accumulated += dt;
    longestFrame = std::max(dt, longestFrame);
    if (accumulated < kWindow)
        return;
    framesPerSecond = static_cast<int32_t>(static_cast<float>(frames) * 2.0f + 0.5f);
    worstPerSecond = static_cast<int32_t>(1.0f / longestFrame + 0.5f);
    longestFrame = 0.0f;
    accumulated -= kWindow;
    frames = 0;
}

void FrameRateLabel::OnGUI()
{
    RederEngine::GUI::set_matrix(RederEngine::Matrix4x4::ScaleMatrix({2.0f, 2.0f, 2.0f}));
    const float top = static_cast<float>(RederEngine::Screen::get_height()) * 0.1f;
    const std::string text = std::to_string(framesPerSecond) + " / " + std::to_string(worstPerSecond);
    RederEngine::GUI::Label({10.0f, top, 30.0f, 40.0f}, Str(text.c_str()));
}

REDER_CLASS_BEGIN(FrameRateLabel, "", "FrameRateLabel")
    REDER_FIELD_ACCESS(lastTime, kFieldPrivate);
    REDER_FIELD_ACCESS(longestFrame, kFieldPrivate);
    REDER_FIELD_ACCESS(accumulated, kFieldPrivate);
    REDER_FIELD_ACCESS(frames, kFieldPrivate);
    REDER_FIELD_ACCESS(framesPerSecond, kFieldPrivate);
    REDER_FIELD_ACCESS(worstPerSecond, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
    REDER_METHOD(OnGUI);
REDER_CLASS_END()
