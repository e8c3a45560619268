#include "engine/ui/imgui/GUIStyleStoredForm.h"

#include "engine/scripting/fields/WrapperFields.h"
#include "engine/ui/imgui/GUIStyle.h"

namespace
{
RectOffsetFieldValue Stored(const RectOffset& offset)
{
    return {offset.left, offset.right, offset.top, offset.bottom};
}

RectOffset Native(const RectOffsetFieldValue& offset)
{
    return {offset.left, offset.right, offset.top, offset.bottom};
}
} // namespace

void GUIStyleToStoredForm(const GUIStyle& style, GUIStyleFieldValue& stored)
{
    stored.name.Assign(style.m_Name.data(), style.m_Name.size());
    for (int i = 0; i < GUIStyleFieldValue::kStateCount; ++i)
    {
        stored.states[i].background.id = style.GetState(i)->m_Background;
        stored.states[i].textColor = style.GetState(i)->m_TextColor;
    }
    stored.border = Stored(style.m_Border);
    stored.margin = Stored(style.m_Margin);
    stored.padding = Stored(style.m_Padding);
    stored.overflow = Stored(style.m_Overflow);
    stored.font.id = style.m_Font;
    stored.fontSize = style.m_FontSize;
    stored.fontStyle = style.m_FontStyle;
    stored.alignment = style.m_Alignment;
    stored.wordWrap = style.m_WordWrap;
    stored.richText = style.m_RichText;
    stored.textClipping = style.m_TextClipping;
    stored.imagePosition = style.m_ImagePosition;
    stored.contentOffset = style.m_ContentOffset;
    stored.fixedWidth = style.m_FixedWidth;
    stored.fixedHeight = style.m_FixedHeight;
    stored.stretchWidth = style.m_StretchWidth;
    stored.stretchHeight = style.m_StretchHeight;
}

void GUIStyleFromStoredForm(const GUIStyleFieldValue& stored, GUIStyle& style)
{
    style.m_Name.assign(stored.name.data(), stored.name.size());
    for (int i = 0; i < GUIStyleFieldValue::kStateCount; ++i)
    {
        style.GetState(i)->m_Background = stored.states[i].background.id;
        style.GetState(i)->m_TextColor = stored.states[i].textColor;
    }
    style.m_Border = Native(stored.border);
    style.m_Margin = Native(stored.margin);
    style.m_Padding = Native(stored.padding);
    style.m_Overflow = Native(stored.overflow);
    style.m_Font = stored.font.id;
    style.m_FontSize = stored.fontSize;
    style.m_FontStyle = stored.fontStyle;
    style.m_Alignment = stored.alignment;
    style.m_WordWrap = stored.wordWrap;
    style.m_RichText = stored.richText;
    style.m_TextClipping = stored.textClipping;
    style.m_ImagePosition = stored.imagePosition;
    style.m_ContentOffset = stored.contentOffset;
    style.m_FixedWidth = stored.fixedWidth;
    style.m_FixedHeight = stored.fixedHeight;
    style.m_StretchWidth = stored.stretchWidth;
    style.m_StretchHeight = stored.stretchHeight;
}
