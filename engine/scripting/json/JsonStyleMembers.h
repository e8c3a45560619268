// A GUI style's JSON members in their order, through the JSON writer or reader: the stored form's
// values, with the texture and font references as {"instanceID": N}. A member absent from read
// text leaves its value.
#pragma once
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/json/JsonValueTypes.h"

template<class JsonTransfer>
void TransferJsonStyleReference(JsonTransfer& transfer, InstanceID& id, const char* name, const char* typeName)
{
    JsonStyleReference reference{id, typeName};
    transfer.Transfer(reference, name);
    id = reference.instanceID;
}

template<class JsonTransfer>
void TransferJsonRectOffset(JsonTransfer& transfer, RectOffsetFieldValue& offset, const char* name)
{
    RectOffsetValue value{offset.left, offset.right, offset.top, offset.bottom};
    transfer.Transfer(value, name);
    offset = {value.left, value.right, value.top, value.bottom};
}

template<class JsonTransfer>
void TransferJsonStyleState(JsonTransfer& transfer, GUIStyleStateFieldValue& state)
{
    TransferJsonStyleReference(transfer, state.background.id, "m_Background", "PPtr<Texture2D>");
    transfer.Transfer(state.textColor, "m_TextColor");
}

template<class JsonTransfer>
void TransferJsonStyle(JsonTransfer& transfer, GUIStyleFieldValue& style)
{
    transfer.Transfer(style.name, "m_Name");
    for (int i = 0; i < GUIStyleFieldValue::kStateCount; ++i)
        transfer.Transfer(style.states[i], GUIStyleFieldValue::StateName(i));
    TransferJsonRectOffset(transfer, style.border, "m_Border");
    TransferJsonRectOffset(transfer, style.margin, "m_Margin");
    TransferJsonRectOffset(transfer, style.padding, "m_Padding");
    TransferJsonRectOffset(transfer, style.overflow, "m_Overflow");
    TransferJsonStyleReference(transfer, style.font.id, "m_Font", "PPtr<Font>");
    transfer.Transfer(style.fontSize, "m_FontSize");
    transfer.Transfer(style.fontStyle, "m_FontStyle");
    transfer.Transfer(style.alignment, "m_Alignment");
    transfer.Transfer(style.wordWrap, "m_WordWrap");
    transfer.Transfer(style.richText, "m_RichText");
    transfer.Transfer(style.textClipping, "m_TextClipping");
    transfer.Transfer(style.imagePosition, "m_ImagePosition");
    transfer.Transfer(style.contentOffset, "m_ContentOffset");
    transfer.Transfer(style.fixedWidth, "m_FixedWidth");
    transfer.Transfer(style.fixedHeight, "m_FixedHeight");
    transfer.Transfer(style.stretchWidth, "m_StretchWidth");
    transfer.Transfer(style.stretchHeight, "m_StretchHeight");
}
