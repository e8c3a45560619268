// RederEngine.GUISkin: a scriptable asset with a default font, twenty built-in style slots, custom
// styles and text-editing settings; it answers style look-ups by name, ignoring case, through a
// cache rebuilt on enable and after every change. RederEngine.GUISettings: those settings.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

namespace RederEngine
{
class GUISettings final : public System::Object
{
    REDER_CLASS(GUISettings, System::Object);

    void ctor();
    // The stored value when 0 or more, else the platform's.
    float get_cursorFlashSpeed();

    bool wordOnDoubleClick;
    bool lineOnTripleClick;
    Color cursorColor;
    float cursorFlashSpeed;
    Color selectionColor;
};

class GUISkin final : public ScriptableObject
{
    REDER_CLASS(GUISkin, ScriptableObject);

    // Told whenever a skin becomes the current one.
    class SkinChangedCallback final : public DelegateOf<SkinChangedCallback, void()>
    {
        REDER_CLASS(SkinChangedCallback, System::MulticastDelegate);
    };
    struct Statics
    {
        Ref<GUISkin> current;
        Ref<GUIStyle> errorStyle;
        Ref<SkinChangedCallback> skinChanged;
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
    Ref<System::Array<GUIStyle>> get_customStyles() { return customStyles; }
    void set_customStyles(Ref<System::Array<GUIStyle>> styles);
    Ref<System::Object> get_font() { return font; }
    void set_font(Ref<System::Object> value);
    Ref<GUISettings> get_settings() { return settings; }
    // Null when there is none (or the skin is destroyed, with an error).
    Ref<GUIStyle> LookupStyle(Ref<System::String> styleName);
    // Never null: an unknown name gives the error style with a warning.
    Ref<GUIStyle> StyleOrError(Ref<System::String> styleName);
    void MakeCurrent();
    // Every style of the skin once: the built-in ones under their keys, then the custom ones.
    Ref<System::Collections::IEnumerator> EnumerateStyles();
    static Ref<GUIStyle> get_errorStyle();
    static void ForgetStatics();

    Ref<System::Object> font;
    Ref<GUIStyle> boxStyle, buttonStyle, toggleStyle, labelStyle, textFieldStyle, textAreaStyle, windowStyle, hSliderStyle, hSliderThumbStyle,
        vSliderStyle, vSliderThumbStyle, hScrollbarStyle, hScrollbarThumbStyle, hScrollbarLeftStyle,
        hScrollbarRightStyle, vScrollbarStyle, vScrollbarThumbStyle, vScrollbarUpStyle,
        vScrollbarDownStyle, scrollViewStyle;
    Ref<System::Array<GUIStyle>> customStyles;
    Ref<GUISettings> settings;
    // Keyed by the lower-cased name.
    Ref<System::Collections::Generic::Dictionary<System::String, GUIStyle>> styleCache;

private:
    Ref<GUIStyle>& m_Styles(int32_t slot);
    void BuildStyleCache();
};
} // namespace RederEngine
