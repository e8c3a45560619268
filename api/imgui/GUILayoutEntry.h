// The entries of the automatic layout: RederEngine.GUISizeOption (a size constraint a script
// passes), GUILayoutEntry (a leaf with size limits and a solved rect), GUILayoutGroup (a column
// or row of entries, itself an entry), GUIScrollGroup (a group whose content may outgrow its
// view) and GUIWrappingEntry (a leaf whose height follows its width). A solve measures every
// width bottom-up, places them top-down, then does the same for the heights, so word-wrapped text
// measures its height for the width it was given.
#pragma once
#include <cstdint>
#include "api/core/math/Rect.h"
#include "api/imgui/GUIContent.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class GUISizeOption final : public System::Object
{
    REDER_CLASS(GUISizeOption, System::Object);

    enum Kind : int32_t
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13,
    };

    void ctor(int32_t kind, Ref<System::Object> value);
    // The value as a float (sizes) or an int (stretch weights, spacing); the wrong boxed type
    // raises System.InvalidCastException.
    float FloatValue();
    int32_t IntValue();

    int32_t kind;
    Ref<System::Object> value;
};

using GUISizeOptions = Ref<System::Array<GUISizeOption>>;

class GUILayoutEntry : public System::Object
{
    REDER_CLASS(GUILayoutEntry, System::Object);

    struct Statics
    {
        int32_t debugIndent;
        static void cctor(Statics&) {}
    };

    // A null style stands for the empty style.
    void ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style);
    // A null style raises System.NullReferenceException.
    void ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style, GUISizeOptions options);

    virtual int32_t get_marginLeft();
    virtual int32_t get_marginRight();
    virtual int32_t get_marginTop();
    virtual int32_t get_marginBottom();
    int32_t get_marginHorizontal() { return get_marginLeft() + get_marginRight(); }
    int32_t get_marginVertical() { return get_marginTop() + get_marginBottom(); }
    virtual void MeasureWidth() {}
    virtual void MeasureHeight() {}
    virtual void PlaceHorizontally(float x, float width);
    virtual void PlaceVertically(float y, float height);
    virtual void TakeStyle(Ref<GUIStyle> style);
    virtual void TakeOptions(GUISizeOptions options);
    Ref<GUIStyle> get_style() { return m_Style; }
    void set_style(Ref<GUIStyle> style);
    bool HasEmptyStyle();
    Ref<System::String> ToString() override;

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchX;
    int32_t stretchY;
    Ref<GUIStyle> m_Style;
};

class GUILayoutGroup : public GUILayoutEntry
{
    REDER_CLASS(GUILayoutGroup, GUILayoutEntry);

    void ctor();
    void Add(Ref<GUILayoutEntry> entry) { entries->Add(entry); }
    // The entry at the cursor, which advances; an argument error past the last one (a script that
    // declared other controls in the layout pass).
    Ref<GUILayoutEntry> Next();
    void Rewind() { cursor = 0; }

    int32_t get_marginLeft() override { return groupMarginLeft; }
    int32_t get_marginRight() override { return groupMarginRight; }
    int32_t get_marginTop() override { return groupMarginTop; }
    int32_t get_marginBottom() override { return groupMarginBottom; }
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;
    void TakeStyle(Ref<GUIStyle> style) override;
    void TakeOptions(GUISizeOptions options) override;
    Ref<System::String> ToString() override;

    Ref<System::Collections::Generic::List<GUILayoutEntry>> entries;
    bool vertical;
    bool resetPosition;
    float spacing;
    int32_t windowId;
    int32_t cursor;
    int32_t stretchableX;
    int32_t stretchableY;
    bool heightOptionGiven;
    bool widthOptionGiven;
    float childMinWidth;
    float childMaxWidth;
    float childMinHeight;
    float childMaxHeight;
    int32_t groupMarginLeft;
    int32_t groupMarginRight;
    int32_t groupMarginTop;
    int32_t groupMarginBottom;

private:
    void Measure(bool horizontalAxis, bool optionGiven);
    // The measure's last steps on one axis: outer margins, limits, stretch and a fixed size.
    void FinishMeasure(bool horizontalAxis, int32_t firstMargin, int32_t lastMargin, bool optionGiven);
    // One axis of the placement: across it every child takes the full extent (within its limits
    // unless it stretches), along it the children share the extent between their limits and the
    // stretching ones share what is left.
    void PlaceAcross(bool horizontalAxis, float start, float extent);
    void PlaceAlong(bool horizontalAxis, float start, float extent);
};

class GUIScrollGroup final : public GUILayoutGroup
{
    REDER_CLASS(GUIScrollGroup, GUILayoutGroup);

    void ctor();
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;

    float measuredMinWidth;
    float measuredMaxWidth;
    float measuredMinHeight;
    float measuredMaxHeight;
    float contentWidth;
    float contentHeight;
    bool canScrollX;
    bool canScrollY;
    bool showBarX;
    bool showBarY;
    Ref<GUIStyle> barStyleX;
    Ref<GUIStyle> barStyleY;
};

class GUIWrappingEntry final : public GUILayoutEntry
{
    REDER_CLASS(GUIWrappingEntry, GUILayoutEntry);

    void ctor(Ref<GUIStyle> style, Ref<GUIContent> content, GUISizeOptions options);
    void MeasureWidth() override;
    void MeasureHeight() override;

    Ref<GUIContent> content;
    // 0 = measured from the content.
    float forcedMinHeight;
    float forcedMaxHeight;
};
} // namespace RederEngine
