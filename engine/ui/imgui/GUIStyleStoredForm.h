// A style's native record and the form its script fields store: the same values field by field
// (the clip offset is never stored).
#pragma once

class GUIStyle;
struct GUIStyleFieldValue;

void GUIStyleToStoredForm(const GUIStyle& style, GUIStyleFieldValue& stored);
void GUIStyleFromStoredForm(const GUIStyleFieldValue& stored, GUIStyle& style);
