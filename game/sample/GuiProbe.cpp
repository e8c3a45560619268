#include "game/sample/GuiProbe.h"

#include <cstdio>
#include "api/core/Texture.h"
#include "api/core/Time.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using namespace RederEngine;

void GuiProbe::OnGUI()
{
    // Every pass starts on the built-in skin, so the probe puts its own on each time.
    if (m_Skin.Get() == nullptr)
        m_Skin = MakeSkin();
    GUI::set_skin(m_Skin);
    GUILayoutControls::BeginFixedArea(Rect{60, 120, 600, 400});
    GUISizeOptions tall = System::Array<GUISizeOption>::New(1);
    (*tall)[0] = GUILayoutControls::HeightOption(300);
    if (GUILayoutControls::Button(Str("Go"), tall))
    {
        ++m_Presses;
        std::printf("GuiProbe: Go pressed at frame %d\n", Time::get_frameCount());
    }
    GUILayoutControls::Label(Str("Hi"), GUISizeOptions());
    GUILayoutControls::EndFixedArea();
}

Ref<GUISkin> GuiProbe::MakeSkin()
{
    Ref<GUISkin> skin = ScriptableObject::CreateInstanceGeneric<GUISkin>();
    Ref<Texture2D> red = New<Texture2D>(1, 1);
    red->SetPixel(0, 0, Color{200.0f / 255.0f, 60.0f / 255.0f, 60.0f / 255.0f, 1});
    red->Apply();
    skin->buttonStyle->get_normal()->set_background(red);
    skin->labelStyle->get_normal()->set_textColor(Color{1, 1, 1, 1});
    return skin;
}

void GuiProbe::OnApplicationQuit()
{
    std::printf("GuiProbe: presses=%d\n", m_Presses);
}

REDER_CLASS_BEGIN(GuiProbe, "", "GuiProbe")
    REDER_FIELD(m_Presses);
    REDER_FIELD(m_Skin);
    REDER_METHOD(OnGUI);
    REDER_METHOD(OnApplicationQuit);
REDER_CLASS_END()
