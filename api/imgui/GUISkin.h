// RederEngine.GUISkin: a scriptable asset with a default font, twenty built-in style slots, custom
// styles and text-editing settings; it answers style look-ups by name, ignoring case, through a
// cache rebuilt on enable and after every change. RederEngine.GUISettings: those settings.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

namespace RederEngine
{
class GUISettings final : public System::Object
{
    REDER_CLASS(GUISettings, System::Object);

    void ctor();
    // The stored value when 0 or more, else the platform's.
    float get_cursorFlashSpeed();

    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
};

class GUISkin final : public ScriptableObject
{
    REDER_CLASS(GUISkin, ScriptableObject);

    struct Statics
    {
        Ref<GUISkin> current;
        Ref<GUIStyle> ms_Error;
        static void cctor(Statics&) {}
    };

    static constexpr int kStyleCount = 20;
    // The keys of the twenty slots in field order; a thumb or button key is its bar's key followed
    // by the suffix the controls append ("thumb", "leftbutton", "rightbutton", "upbutton",
    // "downbutton").
    static const char* const kStyleKeys[kStyleCount];

    void ctor();
    void OnEnable() { Apply(); }
    void Apply();
    Ref<GUIStyle> GetStyleSlot(int32_t slot) { return m_Styles(slot); }
    void SetStyleSlot(int32_t slot, Ref<GUIStyle> style);
    Ref<System::Array<GUIStyle>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(Ref<System::Array<GUIStyle>> styles);
    Ref<System::Object> get_font() { return m_Font; }
    void set_font(Ref<System::Object> font);
    Ref<GUISettings> get_settings() { return m_Settings; }
    // Null when there is none (or the skin is destroyed, with an error).
    Ref<GUIStyle> FindStyle(Ref<System::String> styleName);
    // Never null: an unknown name gives the error style with a warning.
    Ref<GUIStyle> GetStyle(Ref<System::String> styleName);
    void MakeCurrent();
    static Ref<GUIStyle> get_error();
    static void CleanupRoots();

    Ref<System::Object> m_Font;
    Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window, m_horizontalSlider, m_horizontalSliderThumb,
        m_verticalSlider, m_verticalSliderThumb, m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
        m_horizontalScrollbarRightButton, m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton,
        m_verticalScrollbarDownButton, m_ScrollView;
    Ref<System::Array<GUIStyle>> m_CustomStyles;
    Ref<GUISettings> m_Settings;
    // Keyed by the lower-cased name.
    Ref<System::Collections::Generic::Dictionary<System::String, GUIStyle>> m_Styles_Cache;

private:
    Ref<GUIStyle>& m_Styles(int32_t slot);
    void BuildStyleCache();
};
} // namespace RederEngine
