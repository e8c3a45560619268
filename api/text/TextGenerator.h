// RederEngine.TextGenerator and its records: the managed face of the engine's text layout, with a
// result cache so that populating again with an equal text and equal settings does no work.
#pragma once
#include <cstdint>
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/text/Font.h"
#include "api/ui/UIVertex.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};

struct TextGenerationSettings
{
    Ref<Font> font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    TextAnchor anchor;
    bool alignByGlyphs;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    bool updateBounds;
    VerticalWrapMode verticalOverflow;
    HorizontalWrapMode horizontalOverflow;
    Vector2 extents;
    Vector2 pivot;
    bool keepOutOfBounds;

    static ManagedClass* ClassOf() { return Boxed<TextGenerationSettings>::ClassOf(); }
    // keepOutOfBounds is not compared; floats compare nearly, the font as an engine object.
    bool Equals(TextGenerationSettings other) const;
};

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
    static ManagedClass* ClassOf() { return Boxed<UICharInfo>::ClassOf(); }
};

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
    static ManagedClass* ClassOf() { return Boxed<UILineInfo>::ClassOf(); }
};

class TextGenerator final : public System::Object, public System::IDisposable
{
    REDER_CLASS(TextGenerator, System::Object);

    template<class T>
    using List = System::Collections::Generic::List<T>;

    void* m_NativeGenerator;
    Ref<System::String> m_LastText;
    TextGenerationSettings m_LastSettings;
    bool m_Generated;
    uint32_t m_LastErrors;
    Ref<List<UIVertex>> m_Vertices;
    Ref<List<UICharInfo>> m_Characters;
    Ref<List<UILineInfo>> m_Lines;
    bool m_VerticesFilled;
    bool m_CharactersFilled;
    bool m_LinesFilled;

    void ctor();
    void ctor(int32_t capacity);
    void Finalize() override;
    void Dispose() override;

    bool Populate(Ref<System::String> text, TextGenerationSettings settings) { return PopulateWithErrorFlags(text, settings) == 0; }
    // Logs the unsupported-override errors with the context; false on any error flag.
    bool PopulateAndReport(Ref<System::String> text, TextGenerationSettings settings, Ref<RederEngine::Object> context);
    uint32_t PopulateWithErrorFlags(Ref<System::String> text, TextGenerationSettings settings);
    void Invalidate() { m_Generated = false; }
    float MeasureWidth(Ref<System::String> text, TextGenerationSettings settings);
    float MeasureHeight(Ref<System::String> text, TextGenerationSettings settings);

    Ref<List<UIVertex>> get_vertices();
    Ref<List<UICharInfo>> get_characters();
    Ref<List<UILineInfo>> get_lines();
    void FillVertices(Ref<List<UIVertex>> vertices);
    void FillCharacters(Ref<List<UICharInfo>> characters);
    void FillLines(Ref<List<UILineInfo>> lines);
    Rect get_rectExtents();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_visibleCharacterCount() { return get_characterCount() - 1; }

private:
    uint32_t PopulateUncached(Ref<System::String> text, TextGenerationSettings settings);
    TextGenerationSettings SanitizeSettings(TextGenerationSettings settings);
    // The native populate: the settings travel as separate arguments.
    bool Populate_Internal(Ref<System::String> text, const TextGenerationSettings& s, uint32_t& errors);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::TextAnchor);
REDER_ENUM(RederEngine::HorizontalWrapMode);
REDER_ENUM(RederEngine::VerticalWrapMode);
REDER_VALUE_TYPE(RederEngine::TextGenerationSettings);
REDER_VALUE_TYPE(RederEngine::UICharInfo);
REDER_VALUE_TYPE(RederEngine::UILineInfo);
