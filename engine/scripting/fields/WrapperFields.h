// Fields of the engine's wrapper classes AnimationCurve, Gradient, RectOffset and GUIStyle: managed objects whose
// first field is the address of a native value. The binary and type-tree kinds move the value behind the
// wrapper; a null wrapper (or one whose value is gone) counts as the defaults, and a read stores
// into the wrapper, making one when the field held none.
#pragma once
#include <cstdint>
#include "engine/core/color/Gradient.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/IMGUIInterface.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/runtime/ManagedObject.h"

// RectOffset's native record in its stored form.
struct RectOffsetFieldValue
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

// One key of a stored curve.
struct KeyframeFieldValue
{
    Keyframe key;

    static const char* GetTypeString() { return "Keyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        key.Transfer(transfer);
    }
};

// A curve in its stored form: the keys, the wrap modes as curves store them and the rotation
// order; the defaults are a new curve's.
struct AnimationCurveFieldValue
{
    dynamic_array<KeyframeFieldValue> keys{kMemTempAlloc};
    int32_t preInfinity = kCurveWrapClamp;
    int32_t postInfinity = kCurveWrapClamp;
    int32_t rotationOrder = 4;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferArray(transfer, keys, "m_Curve", sizeof(Keyframe), 1);
        transfer.Transfer(preInfinity, "m_PreInfinity", 1);
        transfer.Transfer(postInfinity, "m_PostInfinity", 1);
        transfer.Transfer(rotationOrder, "m_RotationOrder", 1);
    }
};

// A reference inside a style, stored under its own type name.
template<const char* TypeName>
struct StyleReferenceValue
{
    InstanceID id = 0;

    static const char* GetTypeString() { return TypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, id, kReferenceMetaFlags); }
};
inline constexpr char kTextureReferenceType[] = "PPtr<Texture2D>";
inline constexpr char kFontReferenceType[] = "PPtr<Font>";

struct GUIStyleStateFieldValue
{
    StyleReferenceValue<kTextureReferenceType> background;
    ColorRGBAf textColor{0, 0, 0, 1};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(background, "m_Background");
        // A float colour is a vector-like node, 0x200000 in type trees.
        transfer.Transfer(textColor, "m_TextColor", 0x200000);
    }
};

// The stored form of the native style behind a managed GUIStyle; the defaults are a new style's.
struct GUIStyleFieldValue
{
    static constexpr int kStateCount = 8;
    core::string name;
    GUIStyleStateFieldValue states[kStateCount];
    RectOffsetFieldValue border, margin, padding, overflow;
    StyleReferenceValue<kFontReferenceType> font;
    int32_t fontSize = 0, fontStyle = 0, alignment = 0;
    bool wordWrap = false, richText = true;
    int32_t textClipping = 0, imagePosition = 0;
    Vector2f contentOffset{0, 0};
    float fixedWidth = 0, fixedHeight = 0;
    bool stretchWidth = true, stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    static const char* StateName(int index)
    {
        static const char* const kStateNames[kStateCount] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        return kStateNames[index];
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (!TransferFunction::kIsRemapping)
            TransferString(transfer, name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(states[i], StateName(i));
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset", 0x200000);   // vector-like, as the text colours
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};

inline void* WrapperNativeOf(System::Object* wrapper)
{
    return wrapper != nullptr ? LoadField<void*>(reinterpret_cast<const uint8_t*>(wrapper) + kManagedObjectHeaderSize) : nullptr;
}

// The wrapper in the slot, or a new constructed one of the class stored there.
inline System::Object* WrapperInSlot(uint8_t* slot, ManagedClass* klass)
{
    System::Object* wrapper = LoadField<System::Object*>(slot);
    if (wrapper == nullptr)
    {
        wrapper = NewManagedObjectWithConstructor(klass);
        StoreField(slot, wrapper);
    }
    return wrapper;
}

// The native value behind the wrapper has Value's layout (RectOffset's record is four ints).
template<class Value>
struct WrapperField
{
    static Value CopyWrapperToNative(System::Object* wrapper)
    {
        const void* native = WrapperNativeOf(wrapper);
        return native != nullptr ? *static_cast<const Value*>(native) : Value();
    }
    static void CopyNativeToWrapper(uint8_t* slot, ManagedClass* klass, const Value& value)
    {
        if (void* native = WrapperNativeOf(WrapperInSlot(slot, klass)))
            *static_cast<Value*>(native) = value;
    }
    // After a read stored into the wrapper.
    static void AfterRead(System::Object*) {}
};

// A curve wrapper holds the engine's float curve. Stored keys go in through Assign, which drops
// keys with a non-finite time or value and sorts the rest, so evaluation never meets them.
template<>
struct WrapperField<AnimationCurveFieldValue>
{
    static AnimationCurveFieldValue CopyWrapperToNative(System::Object* wrapper);
    static void CopyNativeToWrapper(uint8_t* slot, ManagedClass* klass, const AnimationCurveFieldValue& value);
    static void AfterRead(System::Object*) {}
};

// A style's native record belongs to the immediate-mode GUI module, which copies it to and from
// the stored form; without the module a style reads as the defaults and stores nothing.
template<>
struct WrapperField<GUIStyleFieldValue>
{
    static GUIStyleFieldValue CopyWrapperToNative(System::Object* wrapper)
    {
        GUIStyleFieldValue value;
        IIMGUI* imgui = GetIMGUIInterface();
        if (const void* native = WrapperNativeOf(wrapper); native != nullptr && imgui != nullptr)
            imgui->CopyStyleToStoredForm(native, value);
        return value;
    }
    static void CopyNativeToWrapper(uint8_t* slot, ManagedClass* klass, const GUIStyleFieldValue& value)
    {
        IIMGUI* imgui = GetIMGUIInterface();
        if (void* native = WrapperNativeOf(WrapperInSlot(slot, klass)); native != nullptr && imgui != nullptr)
            imgui->CopyStoredFormToStyle(value, native);
    }
    // Calls the style's "InternalOnAfterDeserialize" when its class or a base has one (an exception
    // is logged).
    static void AfterRead(System::Object* style);
};
