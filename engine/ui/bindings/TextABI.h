// Internal calls of the text-rendering module (RederEngine.TextGenerator, TextMesh, Font) and the
// records they pass by address. Calls on an engine-object receiver raise
// System.NullReferenceException (empty message) for a null or destroyed one; the generator's raise
// System.ArgumentNullException for "_reder_self" once it is disposed.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace icall
{
// RederEngine.CharacterInfo.
struct CharacterInfoABI
{
    int32_t index;
    RectABI uv;
    RectABI vert;
    float width;
    int32_t size;
    int32_t style;
    bool flipped;
};
static_assert(sizeof(CharacterInfoABI) == 52 && offsetof(CharacterInfoABI, size) == 40 && offsetof(CharacterInfoABI, flipped) == 48);

#define REDER_TEXT_CALL(Class, Name, Parameters, ...) REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, Parameters, __VA_ARGS__)

// ---- RederEngine.TextGenerator
REDER_TEXT_CALL(TextGenerator, get_rectExtents_Injected, "(RederEngine.Rect&)", void(System::Object* self, RectABI* result));
REDER_TEXT_CALL(TextGenerator, get_characterCount, "()", int32_t(System::Object* self));
REDER_TEXT_CALL(TextGenerator, get_lineCount, "()", int32_t(System::Object* self));
REDER_TEXT_CALL(TextGenerator, Internal_Create, "()", void*());
REDER_TEXT_CALL(TextGenerator, Internal_Destroy, "(System.IntPtr)", void(void* generator));
REDER_TEXT_CALL(TextGenerator, Populate_Internal_Injected,
                "(System.String,RederEngine.Font,RederEngine.Color&,System.Int32,System.Single,System.Single,RederEngine.FontStyle,"
                "System.Boolean,System.Boolean,System.Int32,System.Int32,RederEngine.VerticalWrapMode,RederEngine.HorizontalWrapMode,"
                "System.Boolean,RederEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean,"
                "System.Boolean,System.UInt32&)",
                bool(System::Object* self, ManagedStringRef text, System::Object* font, const ColorABI* color, int32_t fontSize, float scaleFactor,
                     float lineSpacing, int32_t fontStyle, bool richText, bool bestFit, int32_t bestFitMinSize, int32_t bestFitMaxSize,
                     int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, int32_t anchor, float extentsX, float extentsY,
                     float pivotX, float pivotY, bool keepOutOfBounds, bool alignByGlyphs, uint32_t* errors));
REDER_TEXT_CALL(TextGenerator, GetVerticesInternal, "(System.Object)", void(System::Object* self, System::Object* vertices));
REDER_TEXT_CALL(TextGenerator, GetCharactersInternal, "(System.Object)", void(System::Object* self, System::Object* characters));
REDER_TEXT_CALL(TextGenerator, GetLinesInternal, "(System.Object)", void(System::Object* self, System::Object* lines));

// ---- RederEngine.TextMesh
REDER_TEXT_CALL(TextMesh, get_text, "()", System::String*(System::Object* self));
REDER_TEXT_CALL(TextMesh, set_text, "(System.String)", void(System::Object* self, ManagedStringRef value));
REDER_TEXT_CALL(TextMesh, get_font, "()", System::Object*(System::Object* self));
REDER_TEXT_CALL(TextMesh, get_fontSize, "()", int32_t(System::Object* self));
REDER_TEXT_CALL(TextMesh, set_fontSize, "(System.Int32)", void(System::Object* self, int32_t value));
REDER_TEXT_CALL(TextMesh, get_color_Injected, "(RederEngine.Color&)", void(System::Object* self, ColorABI* result));
REDER_TEXT_CALL(TextMesh, set_color_Injected, "(RederEngine.Color&)", void(System::Object* self, const ColorABI* value));

// ---- RederEngine.Font
REDER_TEXT_CALL(Font, get_material, "()", System::Object*(System::Object* self));
REDER_TEXT_CALL(Font, get_dynamic, "()", bool(System::Object* self));
REDER_TEXT_CALL(Font, get_fontSize, "()", int32_t(System::Object* self));
REDER_TEXT_CALL(Font, get_lineHeight, "()", int32_t(System::Object* self));
REDER_TEXT_CALL(Font, HasCharacter, "(System.Int32)", bool(System::Object* self, int32_t code));
REDER_TEXT_CALL(Font, Internal_CreateFont, "(RederEngine.Font,System.String)", void(System::Object* font, ManagedStringRef name));
REDER_TEXT_CALL(Font, GetCharacterInfo, "(System.Char,RederEngine.CharacterInfo&,System.Int32,RederEngine.FontStyle)",
                bool(System::Object* self, char16_t code, CharacterInfoABI* info, int32_t size, int32_t style));
} // namespace icall
