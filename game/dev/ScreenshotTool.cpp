#include "game/dev/ScreenshotTool.h"

#include <string>
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUILayoutControls.h"
#include "api/imgui/GUISkin.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "game/framework/utils/ImageCallsABI.h"
#include "engine/scripting/runtime/ManagedDateTime.h"


namespace RE = RederEngine;

void ScreenshotTool::ctor()
{
    sizeMultiplier = 1;
    countdown = -1;
}

Ref<System::String> ScreenshotTool::SizeLabel()
{
    const std::string text = std::to_string(RE::Screen::get_width() * sizeMultiplier) + " x " + std::to_string(RE::Screen::get_height() * sizeMultiplier);
    return Str(text.c_str());
}

void ScreenshotTool::RequestCapture()
{
    if (!IsPanelShown())
        return;
    countdown = kCaptureDelayFrames;
    RE::Time::set_timeScale(0.0f);
}

Ref<System::String> ScreenshotTool::FileName()
{
    return System::String::Concat(Str("Screenshot-"), System::DateTime::get_Now().ToString(Str("yyyy-MM-dd-HH-mm-ss")), Str(".png"));
}

void ScreenshotTool::OnGUI()
{
    if (!IsPanelShown())
        return;
    // The player starts without a GUI skin; the panel brings a plain one.
    if (!RE::Object::OperatorBool(RE::GUI::get_skin()))
    {
        if (skin.Get() == nullptr)
            skin = RE::ScriptableObject::CreateInstanceGeneric<RE::GUISkin>();
        RE::GUI::set_skin(skin);
    }
    RE::GUI::set_matrix(RE::Matrix4x4::TRS(RE::Vector3{panelOffset.x, panelOffset.y, 0.0f}, RE::Quaternion::get_identity(), RE::Vector3{1.0f, 1.0f, 1.0f}));
    RE::GUILayoutControls::BeginFixedArea(RE::Rect{0.0f, 0.0f, kPanelWidth, kPanelHeight});
    Ref<System::Array<System::String>> options = System::Array<System::String>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*options)[i] = Str((std::to_string(i + 1) + "x").c_str());
    sizeMultiplier = RE::GUILayoutControls::Toolbar(sizeMultiplier - 1, options, nullptr) + 1;
    RE::GUILayoutControls::Label(System::String::Concat(Str("Size: "), SizeLabel()), nullptr);
    if (RE::GUILayoutControls::Button(Str("Capture"), nullptr) || RE::Input::GetKeyDown(kKeyF))
        RequestCapture();
    RE::GUILayoutControls::BeginRow(nullptr);
    if (RE::GUILayoutControls::Button(Str("<"), nullptr))
        panelOffset.x -= kMoveStep;
    if (RE::GUILayoutControls::Button(Str("^"), nullptr))
        panelOffset.y -= kMoveStep;
    if (RE::GUILayoutControls::Button(Str("v"), nullptr))
        panelOffset.y += kMoveStep;
    if (RE::GUILayoutControls::Button(Str(">"), nullptr))
        panelOffset.x += kMoveStep;
    RE::GUILayoutControls::EndRow();
    RE::GUILayoutControls::EndFixedArea();
    RE::GUI::set_matrix(RE::Matrix4x4::get_identity());
}

void ScreenshotTool::Update()
{
    if (countdown-- != 1)
        return;
    InternalCall<icall::ScreenCapture_CaptureScreenshot>()({FileName().Get()}, sizeMultiplier, 0);
    RE::Time::set_timeScale(1.0f);
}

REDER_CLASS_BEGIN(ScreenshotTool, "", "ScreenshotTool")
    REDER_FIELD(sizeMultiplier);
    REDER_FIELD_ACCESS(countdown, kFieldPrivate);
    REDER_FIELD_ACCESS(panelOffset, kFieldPrivate);
    REDER_FIELD_ACCESS(skin, kFieldPrivate);
    REDER_METHOD(OnGUI);
    REDER_METHOD(Update);
    REDER_METHOD(IsPanelShown);
    REDER_METHOD(SizeLabel);
    REDER_METHOD(RequestCapture);
    REDER_METHOD(FileName);
REDER_CLASS_END()
