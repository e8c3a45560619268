#include "packages/ui-toolkit/core/InputField.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <iterator>
#include <string>
#include "api/core/Application.h"
#include "api/core/Display.h"
#include "api/core/Screen.h"
#include "api/core/Input.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/SystemInfo.h"
#include "api/core/Texture.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "api/ui/CanvasRenderer.h"
#include "packages/ui-toolkit/core/DisplayPointerUtil.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "api/imgui/GUIUtility.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/InputModuleBase.h"
#include "packages/ui-toolkit/events/InputSource.h"

namespace RederEngine::UI
{
namespace
{
using System::String;

// The field's own strings: what values lose, what validation looks for, the profiler markers.
namespace Literals
{
constexpr char16_t kRemovedEverywhere = u'\0';
constexpr char16_t kRemovedSingleLine[] = {u'\n', u'\r'};
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
constexpr const char* kTextChangedMarker = "InputField.onValueChanged";
constexpr const char* kEditEndMarker = "InputField.onEndEdit";
constexpr const char* kSelectAllCommand = "SelectAll";
constexpr const char* kCaretSuffix = " Input Caret";
constexpr std::u16string_view s_WordSeparators = u" .,;:\t";
} // namespace Literals

// Typed input stops here even without a length limit.
constexpr int32_t kLongestTypedValue = 16382;
constexpr int32_t kMacOSFamily = 1;

namespace Keys
{
constexpr int32_t kBackspace = 8, kTab = 9, kReturn = 13, kEscape = 27, kA = 97, kC = 99, kV = 118, kX = 120, kDelete = 127;
constexpr int32_t kUp = 273, kDown = 274, kRight = 275, kLeft = 276, kEnter = 271, kHome = 278, kEnd = 279;
constexpr int32_t kShift = 1, kControl = 2, kAlt = 4, kCommand = 8;
} // namespace Keys

bool IsSurrogateHalf(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

constexpr int32_t kPlatformIPhone = 8;
constexpr int32_t kPlatformAndroid = 11;
constexpr int32_t kPlatformTvOS = 31;

std::u16string Units(const Ref<String>& text)
{
    if (text.Get() == nullptr)
        return {};
    return std::u16string(text->Chars(), size_t(text->get_Length()));
}

Ref<String> FromUnits(const std::u16string& units) { return String::FromUtf16(units.data(), int32_t(units.size())); }

bool Contains(const Ref<String>& text, char16_t c) { return text.Get() != nullptr && text->IndexOf(c) >= 0; }

bool IsAsciiLetterOrDigit(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// Letters and case by Unicode, whatever locale the process runs under (under "C" the C library
// knows only ASCII letters); the process locale only where no UTF-8 one exists.
class UnicodeCharacterClasses
{
public:
    static const UnicodeCharacterClasses& Get()
    {
        static const UnicodeCharacterClasses classes;
        return classes;
    }
    bool IsLetter(char16_t c) const { return m_Locale != locale_t(0) ? iswalpha_l(wint_t(c), m_Locale) : std::iswalpha(wint_t(c)); }
    bool IsLower(char16_t c) const { return m_Locale != locale_t(0) ? iswlower_l(wint_t(c), m_Locale) : std::iswlower(wint_t(c)); }
    bool IsUpper(char16_t c) const { return m_Locale != locale_t(0) ? iswupper_l(wint_t(c), m_Locale) : std::iswupper(wint_t(c)); }
    char16_t ToUpper(char16_t c) const { return char16_t(m_Locale != locale_t(0) ? towupper_l(wint_t(c), m_Locale) : std::towupper(wint_t(c))); }
    char16_t ToLower(char16_t c) const { return char16_t(m_Locale != locale_t(0) ? towlower_l(wint_t(c), m_Locale) : std::towlower(wint_t(c))); }

private:
    UnicodeCharacterClasses() : m_Locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0))) {}
    locale_t m_Locale;
};

// A space or an apostrophe may follow neither and may not stand before either.
char16_t ValidateNameSeparator(const std::u16string& text, int32_t index, char16_t c)
{
    if (index > 0 && (text[size_t(index - 1)] == u' ' || text[size_t(index - 1)] == Literals::kApostrophe))
        return 0;
    if (size_t(index) >= text.size() || (text[size_t(index)] != u' ' && text[size_t(index)] != Literals::kApostrophe))
        return c;
    return 0;
}
} // namespace

void InputField::ctor()
{
    m_MaskChar = u'*';
    m_CursorColor = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    m_HighlightColor = Color{168 / 255.0f, 206 / 255.0f, 1, 192 / 255.0f};
    m_Value = String::get_Empty();
    m_TextBeforeEdit = String::get_Empty();
    m_CursorBlinkRate = 0.85f;
    m_CursorWidth = 1;
    m_OnEditEnd = New<InputEndEditEvent>();
    m_OnTextChanged = New<InputTextChangedEvent>();
    m_DisplayListener = System::Action::FromLambda([self = Ref<InputField>(this)] {
        self->RequestCursorRebuild();
        self->RefreshDisplay();
    });
    m_MaterialListener = System::Action::FromLambda([self = Ref<InputField>(this)] { self->RefreshCursorMaterial(); });
    Selectable::ctor();
    ApplyHorizontalOverflow();
}

void InputField::SetValue(Ref<String> value)
{
    if (String::Equals(m_Value, value))
        return;
    std::u16string cleaned;
    for (char16_t c : Units(value))
    {
        const bool singleLineOnly = c == Literals::kRemovedSingleLine[0] || c == Literals::kRemovedSingleLine[1];
        if (c != Literals::kRemovedEverywhere && !(m_LineMode == InputLineMode::Single && singleLineOnly))
            cleaned.push_back(c);
    }
    const int32_t limit = m_MaxLength > 0 ? std::min(m_MaxLength, int32_t(cleaned.size())) : int32_t(cleaned.size());
    if (m_OnCharValidate.Get() != nullptr || m_CharValidation != CharValidationKind::None)
    {
        m_Value = String::get_Empty();
        m_AnchorIndex = m_FocusIndex = int32_t(cleaned.size());
        m_Value = ValidatedCopy(FromUnits(cleaned), limit);
    }
    else
        m_Value = FromUnits(cleaned.substr(0, size_t(limit)));
    if (m_TouchKeyboard.Get() != nullptr)
        m_TouchKeyboard->set_text(m_Value);
    const int32_t length = m_Value->get_Length();
    if (m_AnchorIndex > length)
        m_AnchorIndex = m_FocusIndex = length;
    else if (m_FocusIndex > length)
        m_FocusIndex = length;
    RaiseTextChangedAndRefresh();
}

// Each character asked in turn against the text built so far; refused ones are left out.
Ref<String> InputField::ValidatedCopy(const Ref<String>& text, int32_t limit)
{
    for (int32_t i = 0; i < limit; ++i)
    {
        const char16_t answer = AskValidator(m_Value, text->get_Chars(i));
        if (answer != 0)
            m_Value = String::Concat(m_Value, FromUnits(std::u16string(1, answer)));
    }
    return m_Value;
}

char16_t InputField::AskValidator(const Ref<String>& text, char16_t c)
{
    if (m_OnCharValidate.Get() != nullptr)
        return m_OnCharValidate->Invoke(text, text->get_Length(), c);
    if (m_CharValidation != CharValidationKind::None)
        return ValidateChar(text, text->get_Length(), c);
    return c;
}

void InputField::SetCursorBlinkRate(float value)
{
    if (m_CursorBlinkRate == value)
        return;
    m_CursorBlinkRate = value;
    if (m_IsEditing)
        StartBlinking();
}

void InputField::SetCursorWidth(int32_t value)
{
    if (m_CursorWidth == value)
        return;
    m_CursorWidth = value;
    RequestCursorRebuild();
}

void InputField::SetCursorColor(Color value)
{
    if (m_CursorColor.Equals(value))
        return;
    m_CursorColor = value;
    RequestCursorRebuild();
}

void InputField::SetUseCursorColor(bool value)
{
    if (m_UseCursorColor == value)
        return;
    m_UseCursorColor = value;
    RequestCursorRebuild();
}

void InputField::SetHighlightColor(Color value)
{
    if (m_HighlightColor.Equals(value))
        return;
    m_HighlightColor = value;
    RequestCursorRebuild();
}

void InputField::ListenToTextView(bool listen)
{
    if (!IsAlive(m_TextView))
        return;
    if (listen)
    {
        m_TextView->AddGeometryDirtiedListener(m_DisplayListener);
        m_TextView->AddMaterialDirtiedListener(m_MaterialListener);
    }
    else
    {
        m_TextView->RemoveGeometryDirtiedListener(m_DisplayListener);
        m_TextView->RemoveMaterialDirtiedListener(m_MaterialListener);
    }
}

// The same component again keeps its listeners: removing them first would leave it unheard.
void InputField::SetTextView(Ref<Text> value)
{
    if (m_TextView == value)
        return;
    ListenToTextView(false);
    m_TextView = value;
    ApplyHorizontalOverflow();
    ListenToTextView(true);
}

void InputField::SetMaxLength(int32_t value)
{
    value = std::max(value, 0);
    if (m_MaxLength == value)
        return;
    m_MaxLength = value;
    RefreshDisplay();
    if (m_TouchKeyboard.Get() != nullptr)
        m_TouchKeyboard->set_characterLimit(value);
}

void InputField::SetContentKind(InputContentKind value)
{
    if (m_ContentKind == value)
        return;
    m_ContentKind = value;
    ApplyContentKind();
}

void InputField::SetLineMode(InputLineMode value)
{
    if (m_LineMode == value)
        return;
    m_LineMode = value;
    if (m_ContentKind != InputContentKind::Standard && m_ContentKind != InputContentKind::AutoCorrected)
        m_ContentKind = InputContentKind::Custom;
    ApplyHorizontalOverflow();
}

template<class T>
void InputField::StoreAndTurnCustom(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    if (m_ContentKind != InputContentKind::Custom)
        SetContentKind(InputContentKind::Custom);
}

void InputField::SetInputKind(InputEntryKind value) { StoreAndTurnCustom(m_InputKind, value); }
void InputField::SetKeyboardKind(TouchScreenKeyboardType value) { StoreAndTurnCustom(m_KeyboardKind, value); }
void InputField::SetCharValidation(CharValidationKind value) { StoreAndTurnCustom(m_CharValidation, value); }

void InputField::SetMaskChar(char16_t value)
{
    if (m_MaskChar == value)
        return;
    m_MaskChar = value;
    RefreshDisplay();
}

bool InputField::HidesKeyboardInput()
{
    const int32_t platform = Application::get_platform();
    if (platform == kPlatformIPhone || platform == kPlatformAndroid || platform == kPlatformTvOS)
        return m_HideKeyboardInput;
    return true;
}

bool InputField::ActivatesOnSelect() { return Application::get_platform() != kPlatformTvOS; }

void InputField::SetCursorIndex(int32_t value)
{
    SetSelectionAnchor(value);
    SetSelectionFocus(value);
}

void InputField::SetSelectionAnchor(int32_t value)
{
    if (ImeComposition()->get_Length() > 0)
        return;
    m_AnchorIndex = std::clamp(value, 0, m_Value->get_Length());
}

void InputField::SetSelectionFocus(int32_t value)
{
    if (ImeComposition()->get_Length() > 0)
        return;
    m_FocusIndex = std::clamp(value, 0, m_Value->get_Length());
}

Ref<String> InputField::Clipboard() { return GUIUtility::get_systemCopyBuffer(); }
void InputField::SetClipboard(Ref<String> value) { GUIUtility::set_systemCopyBuffer(value); }

Ref<InputSource> InputField::Source()
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (!IsAlive(system) || !IsAlive(system->CurrentModule()))
        return nullptr;
    return system->CurrentModule()->Input();
}

Ref<String> InputField::ImeComposition()
{
    Ref<InputSource> source = Source();
    Ref<String> composition = IsAlive(source) ? source->CompositionString() : Input::get_compositionString();
    return composition.Get() != nullptr ? composition : String::get_Empty();
}

void InputField::ApplyContentKind()
{
    struct Forced
    {
        bool setsLineMode;
        InputEntryKind input;
        TouchScreenKeyboardType keyboard;
        CharValidationKind validation;
    };
    using K = TouchScreenKeyboardType;
    static constexpr Forced kForced[] = {
        {false, InputEntryKind::Plain, K::Default, CharValidationKind::None},
        {false, InputEntryKind::AutoCorrect, K::Default, CharValidationKind::None},
        {true, InputEntryKind::Plain, K::NumberPad, CharValidationKind::Integer},
        {true, InputEntryKind::Plain, K::NumbersAndPunctuation, CharValidationKind::Decimal},
        {true, InputEntryKind::Plain, K::ASCIICapable, CharValidationKind::Alphanumeric},
        {true, InputEntryKind::Plain, K::NamePhonePad, CharValidationKind::PersonName},
        {true, InputEntryKind::Plain, K::EmailAddress, CharValidationKind::Email},
        {true, InputEntryKind::Password, K::Default, CharValidationKind::None},
        {true, InputEntryKind::Password, K::NumberPad, CharValidationKind::Integer},
    };
    // Custom, and any value outside the table, forces nothing.
    const int32_t kind = int32_t(m_ContentKind);
    if (kind >= 0 && kind < int32_t(std::size(kForced)))
    {
        const Forced& forced = kForced[kind];
        if (forced.setsLineMode)
            m_LineMode = InputLineMode::Single;
        m_InputKind = forced.input;
        m_KeyboardKind = forced.keyboard;
        m_CharValidation = forced.validation;
    }
    ApplyHorizontalOverflow();
}

void InputField::ApplyHorizontalOverflow()
{
    if (IsAlive(m_TextView))
        m_TextView->SetHorizontalOverflow(IsMultiLine() ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow);
}

void InputField::RefreshDisplay()
{
    if (!IsAlive(m_TextView) || !IsAlive(m_TextView->GetFont()) || m_InRefresh)
        return;
    m_InRefresh = true;
    const Ref<String> composition = ImeComposition();
    std::u16string full = Units(m_Value);
    if (composition->get_Length() > 0)
        full.insert(size_t(std::clamp(m_AnchorIndex, 0, int32_t(full.size()))), Units(composition));
    const std::u16string shown = m_InputKind == InputEntryKind::Password ? std::u16string(full.size(), m_MaskChar) : full;
    if (IsAlive(m_PlaceholderGraphic))
        m_PlaceholderGraphic->set_enabled(full.empty());
    if (!m_IsEditing)
    {
        m_VisibleStart = 0;
        m_VisibleEnd = m_Value->get_Length();
    }
    std::u16string slice = shown;
    if (!full.empty())
    {
        const Vector2 size = m_TextView->GetRectTransform()->get_rect().get_size();
        TextGenerationSettings settings = m_TextView->BuildGenerationSettings(size);
        settings.keepOutOfBounds = true;
        if (m_InputGenerator.Get() == nullptr)
            m_InputGenerator = New<TextGenerator>();
        m_InputGenerator->PopulateAndReport(FromUnits(shown), settings, get_gameObject());
        ScrollVisibleRangeTo(FocusWithIme());
        const int32_t end = std::min(m_VisibleEnd, int32_t(shown.size()));
        slice = shown.substr(size_t(std::clamp(m_VisibleStart, 0, end)), size_t(std::max(end - m_VisibleStart, 0)));
        ShowCursorNow();
    }
    m_TextView->SetText(FromUnits(slice));
    RequestCursorRebuild();
    m_InRefresh = false;
}

void InputField::ScrollVisibleRangeTo(int32_t caret)
{
    Ref<TextGenerator> gen = m_InputGenerator;
    if (gen.Get() == nullptr || gen->get_lineCount() == 0)
        return;
    const Vector2 extents = gen->get_rectExtents().get_size();
    Ref<System::Collections::Generic::List<UILineInfo>> lines = gen->get_lines();
    const int32_t lineCount = lines->get_Count();
    if (IsMultiLine())
    {
        auto top = [&](int32_t line) { return (*lines)[line].topY; };
        auto bottom = [&](int32_t line) {
            const UILineInfo info = (*lines)[line];
            return info.topY - float(info.height) + (line == lineCount - 1 ? info.leading : 0.0f);
        };
        const int32_t caretLine = LineOfChar(caret, gen);
        float b = 0;
        int32_t startLine = 0;
        if (caret > m_VisibleEnd)
        {
            m_VisibleEnd = LineEndIndex(gen, caretLine);
            b = bottom(caretLine);
            startLine = caretLine;
        }
        else
        {
            if (caret < m_VisibleStart)
                m_VisibleStart = LineStartIndex(gen, caretLine);
            startLine = LineOfChar(m_VisibleStart, gen);
            const float t = top(startLine);
            int32_t endLine = startLine;
            b = bottom(startLine);
            while (endLine < lineCount - 1)
            {
                b = bottom(endLine + 1);
                if (t - b > extents.y)
                    break;
                ++endLine;
            }
            m_VisibleEnd = LineEndIndex(gen, endLine);
        }
        while (startLine > 0 && top(startLine - 1) - b <= extents.y)
            --startLine;
        m_VisibleStart = LineStartIndex(gen, startLine);
        return;
    }
    Ref<System::Collections::Generic::List<UICharInfo>> chars = gen->get_characters();
    const int32_t visible = gen->get_visibleCharacterCount();
    auto advance = [&](int32_t i) { return (*chars)[i].charWidth; };
    m_VisibleEnd = std::min(m_VisibleEnd, visible);
    float width = 0;
    if (caret > m_VisibleEnd || (caret == m_VisibleEnd && m_VisibleStart > 0))
    {
        m_VisibleEnd = caret;
        m_VisibleStart = caret;
        for (int32_t i = caret - 1; i >= 0 && width + advance(i) <= extents.x; --i)
        {
            width += advance(i);
            m_VisibleStart = i;
        }
    }
    else
    {
        if (caret < m_VisibleStart)
            m_VisibleStart = caret;
        m_VisibleEnd = m_VisibleStart;
    }
    while (m_VisibleEnd < visible)
    {
        width += advance(m_VisibleEnd);
        if (width > extents.x)
            break;
        ++m_VisibleEnd;
    }
}

int32_t InputField::LineOfChar(int32_t index, Ref<TextGenerator> generator)
{
    Ref<System::Collections::Generic::List<UILineInfo>> lines = generator->get_lines();
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i < count - 1; ++i)
        if ((*lines)[i + 1].startCharIdx > index)
            return i;
    return std::max(count - 1, 0);
}

int32_t InputField::LineStartIndex(Ref<TextGenerator> generator, int32_t line)
{
    Ref<System::Collections::Generic::List<UILineInfo>> lines = generator->get_lines();
    return (*lines)[std::clamp(line, 0, lines->get_Count() - 1)].startCharIdx;
}

int32_t InputField::LineEndIndex(Ref<TextGenerator> generator, int32_t line)
{
    Ref<System::Collections::Generic::List<UILineInfo>> lines = generator->get_lines();
    line = std::max(line, 0);
    if (line + 1 < lines->get_Count())
        return (*lines)[line + 1].startCharIdx - 1;
    return generator->get_visibleCharacterCount();
}

float InputField::PreferredWidth()
{
    if (!IsAlive(m_TextView))
        return 0;
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2{0, 0});
    return m_TextView->LayoutGenerator()->MeasureWidth(m_Value, settings) / m_TextView->pixelsPerUnit();
}

float InputField::PreferredHeight()
{
    if (!IsAlive(m_TextView))
        return 0;
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2{m_TextView->GetRectTransform()->get_rect().m_Width, 0});
    return m_TextView->LayoutGenerator()->MeasureHeight(m_Value, settings) / m_TextView->pixelsPerUnit();
}

Color InputField::CursorColor() { return m_UseCursorColor || !IsAlive(m_TextView) ? m_CursorColor : m_TextView->GetColor(); }

void InputField::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::LateBeforeRender)
        RebuildCursorMesh();
}

void InputField::RebuildCursorMesh()
{
    if (!HidesKeyboardInput())
        return;
    if (!IsAlive(m_CursorRenderer) && IsAlive(m_TextView))
    {
        Ref<GameObject> caret = New<GameObject>(String::Concat(get_gameObject()->get_name(), Str(Literals::kCaretSuffix)));
        caret->set_hideFlags(HideFlags(52));
        m_CursorRect = caret->AddComponent<RectTransform>();
        m_CursorRenderer = caret->AddComponent<CanvasRenderer>();
        m_CursorRect->SetParent(m_TextView->get_transform()->get_parent(), true);
        m_CursorRect->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        RefreshCursorMaterial();
        caret->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
        SyncCursorTransform();
    }
    if (!IsAlive(m_CursorRenderer))
        return;
    if (!IsAlive(m_CursorMesh))
        m_CursorMesh = New<Mesh>();
    FillCursorMesh(m_CursorMesh);
    m_CursorRenderer->SetMesh(m_CursorMesh);
}

void InputField::RefreshCursorMaterial()
{
    if (IsAlive(m_TextView) && IsAlive(m_CursorRenderer))
        m_CursorRenderer->SetMaterialWithTexture(m_TextView->ModifiedMaterial(Graphic::SharedDefaultMaterial()), Texture2D::get_whiteTexture());
}

void InputField::SyncCursorTransform()
{
    if (!IsAlive(m_TextView) || !IsAlive(m_CursorRect))
        return;
    Ref<RectTransform> text = m_TextView->GetRectTransform();
    const bool same = Vector3::OperatorEquals(m_CursorRect->get_localPosition(), text->get_localPosition()) &&
                      Quaternion::OperatorEquals(m_CursorRect->get_localRotation(), text->get_localRotation()) &&
                      Vector3::OperatorEquals(m_CursorRect->get_localScale(), text->get_localScale()) &&
                      Vector2::OperatorEquals(m_CursorRect->get_anchorMin(), text->get_anchorMin()) &&
                      Vector2::OperatorEquals(m_CursorRect->get_anchorMax(), text->get_anchorMax()) &&
                      Vector2::OperatorEquals(m_CursorRect->get_anchoredPosition(), text->get_anchoredPosition()) &&
                      Vector2::OperatorEquals(m_CursorRect->get_sizeDelta(), text->get_sizeDelta()) &&
                      Vector2::OperatorEquals(m_CursorRect->get_pivot(), text->get_pivot());
    if (same)
        return;
    m_CursorRect->set_localPosition(text->get_localPosition());
    m_CursorRect->set_localRotation(text->get_localRotation());
    m_CursorRect->set_localScale(text->get_localScale());
    m_CursorRect->set_anchorMin(text->get_anchorMin());
    m_CursorRect->set_anchorMax(text->get_anchorMax());
    m_CursorRect->set_anchoredPosition(text->get_anchoredPosition());
    m_CursorRect->set_sizeDelta(text->get_sizeDelta());
    m_CursorRect->set_pivot(text->get_pivot());
}

void InputField::FillCursorMesh(Ref<Mesh> mesh)
{
    Ref<VertexHelper> builder = New<VertexHelper>();
    if (m_IsEditing)
    {
        const Vector2 offset = m_TextView->PixelSnapPoint(Vector2{0, 0});
        if (HasSelection())
            BuildSelectionQuads(builder, offset);
        else
            BuildCaretQuad(builder, offset);
    }
    builder->FillMesh(mesh);
    builder->Dispose();
}

void InputField::BuildCaretQuad(Ref<VertexHelper> builder, Vector2 offset)
{
    if (!m_CursorShown)
        return;
    if (m_CaretVerts.Get() == nullptr)
    {
        m_CaretVerts = System::Array<UIVertex>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*m_CaretVerts)[i] = UIVertex::Default();
    }
    const float width = float(m_CursorWidth);
    const int32_t index = std::max(0, AnchorWithIme() - m_VisibleStart);
    Ref<TextGenerator> gen = m_TextView->DrawGenerator();
    if (gen.Get() == nullptr || gen->get_lineCount() == 0)
        return;
    const float ppu = m_TextView->pixelsPerUnit();
    float x = index < gen->get_characterCount() ? (*gen->get_characters())[index].cursorPos.x / ppu : 0.0f;
    x = std::min(x, m_TextView->GetRectTransform()->get_rect().get_max().x);
    const UILineInfo line = (*gen->get_lines())[LineOfChar(index, gen)];
    const float top = line.topY / ppu, height = float(line.height) / ppu;
    const Vector2 corners[4] = {{x, top - height}, {x + width, top - height}, {x + width, top}, {x, top}};
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = (*m_CaretVerts)[i];
        vertex.color = Color32::FromColor(CursorColor());
        vertex.position = Vector3{corners[i].x + offset.x, corners[i].y + offset.y, 0};
    }
    builder->AddQuad(m_CaretVerts);
    SendImeCursor((*m_CaretVerts)[0].position);
}

// The IME draws its candidates at the caret: its position in screen pixels, counted from the top.
void InputField::SendImeCursor(Vector3 caretCorner)
{
    Ref<InputSource> source = Source();
    Ref<Canvas> canvas = m_TextView->GetCanvas();
    if (!IsAlive(source) || !IsAlive(m_CursorRect))
        return;
    float screenHeight = float(Screen::get_height());
    Ref<Camera> camera;
    if (IsAlive(canvas))
    {
        Ref<System::Array<Display>> displays = StaticsOf<Display>().displays;
        const int32_t display = canvas->get_targetDisplay();
        if (display > 0 && displays.Get() != nullptr && display < displays->get_Length())
            screenHeight = float((*displays)[display]->get_renderingHeight());
        if (canvas->get_renderMode() != RenderMode::ScreenSpaceOverlay)
            camera = canvas->get_worldCamera();
    }
    const Vector2 screen = RectTransformUtility::WorldToScreen(camera, m_CursorRect->get_transform()->TransformPoint(caretCorner));
    source->SetCompositionCursorPos(Vector2{screen.x, screenHeight - screen.y});
}

void InputField::BuildSelectionQuads(Ref<VertexHelper> builder, Vector2 offset)
{
    int32_t s = std::max(0, AnchorWithIme() - m_VisibleStart), e = std::max(0, FocusWithIme() - m_VisibleStart);
    if (s > e)
        std::swap(s, e);
    const int32_t last = e - 1;
    Ref<TextGenerator> gen = m_TextView->DrawGenerator();
    if (last < s || gen.Get() == nullptr || gen->get_lineCount() == 0)
        return;
    const float ppu = m_TextView->pixelsPerUnit();
    const Rect rect = m_TextView->GetRectTransform()->get_rect();
    Ref<System::Collections::Generic::List<UICharInfo>> chars = gen->get_characters();
    Ref<System::Collections::Generic::List<UILineInfo>> lines = gen->get_lines();
    int32_t line = LineOfChar(s, gen);
    int32_t lineEnd = LineEndIndex(gen, line);
    UIVertex vertex = UIVertex::Default();
    vertex.color = Color32::FromColor(m_HighlightColor);
    for (int32_t c = s; c <= last && c < gen->get_characterCount(); ++c)
    {
        if (c != last && c != lineEnd)
            continue;
        const UILineInfo info = (*lines)[std::min(line, lines->get_Count() - 1)];
        const float left = (*chars)[s].cursorPos.x / ppu, top = info.topY / ppu;
        float right = ((*chars)[c].cursorPos.x + (*chars)[c].charWidth) / ppu;
        const float bottom = top - float(info.height) / ppu;
        if (right > rect.get_max().x || right < rect.get_min().x)
            right = rect.get_max().x;
        const int32_t base = builder->VertexCount();
        for (const Vector2 corner : {Vector2{left, bottom}, Vector2{right, bottom}, Vector2{right, top}, Vector2{left, top}})
        {
            vertex.position = Vector3{corner.x + offset.x, corner.y + offset.y, 0};
            builder->AddVertex(vertex);
        }
        builder->AddTriangle(base, base + 1, base + 2);
        builder->AddTriangle(base + 2, base + 3, base);
        s = c + 1;
        ++line;
        lineEnd = LineEndIndex(gen, line);
    }
}

void InputField::ShowCursorNow()
{
    if (!m_IsEditing)
        return;
    m_CursorShown = true;
    m_BlinkStart = Time::get_unscaledTime();
    StartBlinking();
}

void InputField::StartBlinking()
{
    if (!m_IsEditing)
        return;
    if (m_CursorBlinkRate <= 0)
    {
        m_CursorShown = true;
        return;
    }
    if (m_BlinkRoutine.Get() != nullptr)
        return;
    m_BlinkRoutine = Blink();
    StartCoroutine(m_BlinkRoutine);
}

Ref<System::Collections::IEnumerator> InputField::Blink()
{
    m_CursorShown = true;
    co_yield nullptr;
    while (m_IsEditing && m_CursorBlinkRate > 0)
    {
        const float period = 1 / m_CursorBlinkRate;
        const bool on = std::fmod(Time::get_unscaledTime() - m_BlinkStart, period) < period * 0.5f;
        if (on != m_CursorShown)
        {
            m_CursorShown = on;
            if (!HasSelection())
                RequestCursorRebuild();
        }
        co_yield nullptr;
    }
    m_BlinkRoutine = nullptr;
}

void InputField::RaiseTextChanged()
{
    UISystemProfilerApi::AddMarker(Str(Literals::kTextChangedMarker), this);
    if (m_OnTextChanged.Get() != nullptr)
        m_OnTextChanged->Invoke(m_Value);
}

void InputField::RaiseEditEnd()
{
    UISystemProfilerApi::AddMarker(Str(Literals::kEditEndMarker), this);
    if (m_OnEditEnd.Get() != nullptr)
        m_OnEditEnd->Invoke(m_Value);
}

void InputField::RaiseTextChangedAndRefresh()
{
    RaiseTextChanged();
    RefreshDisplay();
}

void InputField::MoveToStart(bool extend)
{
    if (extend)
        SetFocus(0);
    else
    {
        SetAnchor(0);
        SetFocus(AnchorWithIme());
    }
    RefreshDisplay();
}

void InputField::MoveToEnd(bool extend)
{
    const int32_t length = m_Value->get_Length();
    if (extend)
        SetFocus(length);
    else
    {
        SetAnchor(length);
        SetFocus(AnchorWithIme());
    }
    RefreshDisplay();
}

void InputField::SelectEverything()
{
    SetAnchor(m_Value->get_Length());
    SetFocus(0);
}

void InputField::HandleSelectedUpdate(Ref<SystemEventRecord> record)
{
    if (!m_IsEditing)
        return;
    // Made on first use, so that a field without key editing needs no immediate-mode module.
    if (m_EventScratch.Get() == nullptr)
        m_EventScratch = New<Event>();
    bool consumed = false;
    while (Event::PopEvent(m_EventScratch))
    {
        const EventType type = m_EventScratch->get_rawType();
        if (type == EventType::KeyDown)
        {
            consumed = true;
            if (HandleKey(m_EventScratch) == EditResult::Finish)
            {
                EndEditing();
                break;
            }
        }
        else if ((type == EventType::ValidateCommand || type == EventType::ExecuteCommand) &&
                 String::Equals(m_EventScratch->get_commandName(), Str(Literals::kSelectAllCommand)))
        {
            SelectEverything();
            consumed = true;
        }
    }
    if (consumed)
        RefreshDisplay();
    record->Use();
}

EditResult InputField::HandleKey(Ref<Event> event)
{
    return KeyPress(event->get_keyCode(), int32_t(event->get_modifiers()), event->get_character());
}

EditResult InputField::KeyPress(int32_t keyCode, int32_t modifiers, char16_t c)
{
    const bool shift = (modifiers & Keys::kShift) != 0, alt = (modifiers & Keys::kAlt) != 0;
    const int32_t shortcutBit = SystemInfo::get_operatingSystemFamily() == kMacOSFamily ? Keys::kCommand : Keys::kControl;
    const bool shortcut = (modifiers & shortcutBit) != 0;
    const bool shortcutOnly = shortcut && !shift && !alt;
    switch (keyCode)
    {
        case Keys::kBackspace: DeleteBackward(); return EditResult::Continue;
        case Keys::kDelete: DeleteForward(); return EditResult::Continue;
        case Keys::kHome: MoveToStart(shift); return EditResult::Continue;
        case Keys::kEnd: MoveToEnd(shift); return EditResult::Continue;
        case Keys::kLeft: MoveCursorLeft(shift, shortcut); return EditResult::Continue;
        case Keys::kRight: MoveCursorRight(shift, shortcut); return EditResult::Continue;
        case Keys::kUp: MoveCursorUp(shift, true); return EditResult::Continue;
        case Keys::kDown: MoveCursorDown(shift, true); return EditResult::Continue;
        case Keys::kEscape: m_Cancelled = true; return EditResult::Finish;
        case Keys::kA:
            if (!shortcutOnly)
                break;
            SelectEverything();
            return EditResult::Continue;
        case Keys::kC:
        case Keys::kX:
            if (!shortcutOnly)
                break;
            SetClipboard(m_InputKind == InputEntryKind::Password ? String::get_Empty() : SelectedText());
            if (keyCode == Keys::kX)
            {
                DeleteSelection();
                RaiseTextChangedAndRefresh();
            }
            return EditResult::Continue;
        case Keys::kV:
            if (!shortcutOnly)
                break;
            TypeText(Clipboard());
            return EditResult::Continue;
        case Keys::kReturn:
        case Keys::kEnter:
            if (m_LineMode != InputLineMode::MultiNewline)
                return EditResult::Finish;
            break;
        default: break;
    }
    if (!IsMultiLine() && (c == u'\t' || c == u'\n' || c == u'\r'))
        return EditResult::Continue;
    if (c == u'\r' || c == u'\x03')
        c = u'\n';
    if (IsTypeableChar(c))
        TypeChar(c);
    if (c == 0 && ImeComposition()->get_Length() > 0)
        RefreshDisplay();
    return EditResult::Continue;
}

bool InputField::IsTypeableChar(char16_t c)
{
    if (c == Keys::kDelete)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    return IsAlive(m_TextView) && IsAlive(m_TextView->GetFont()) && m_TextView->GetFont()->HasCharacter(c);
}

void InputField::TypeText(Ref<String> text)
{
    if (m_IsReadOnly || TouchScreenKeyboard::get_supported())
        return;
    for (char16_t c : Units(text))
        if (c >= 32 || c == u'\t' || c == u'\n' || c == u'\r')
            TypeChar(c);
}

void InputField::TypeChar(char16_t c)
{
    if (IsSurrogateHalf(c) || m_IsReadOnly || m_Value->get_Length() >= kLongestTypedValue || TouchScreenKeyboard::get_supported())
        return;
    const int32_t index = std::min(SelectionFocus(), SelectionAnchor());
    if (m_OnCharValidate.Get() != nullptr)
        c = m_OnCharValidate->Invoke(m_Value, index, c);
    else if (m_CharValidation != CharValidationKind::None)
        c = ValidateChar(m_Value, index, c);
    if (c != 0)
        InsertChar(c);
}

void InputField::InsertChar(char16_t c)
{
    if (m_IsReadOnly)
        return;
    const bool hadSelection = HasSelection();
    DeleteSelection();
    if (m_MaxLength > 0 && m_Value->get_Length() >= m_MaxLength)
    {
        // The selection is gone all the same: say so.
        if (hadSelection)
            RaiseTextChanged();
        return;
    }
    std::u16string units = Units(m_Value);
    units.insert(size_t(std::clamp(m_AnchorIndex, 0, int32_t(units.size()))), 1, c);
    m_Value = FromUnits(units);
    const int32_t next = AnchorWithIme() + 1;
    SetAnchor(next);
    SetFocus(next);
    RaiseTextChanged();
}

void InputField::RemoveRange(int32_t start, int32_t count)
{
    std::u16string units = Units(m_Value);
    start = std::clamp(start, 0, int32_t(units.size()));
    units.erase(size_t(start), size_t(std::clamp(count, 0, int32_t(units.size()) - start)));
    m_Value = FromUnits(units);
}

void InputField::DeleteSelection()
{
    if (m_IsReadOnly || !HasSelection())
        return;
    // A composition can shift both ends past the value: keep them inside it.
    const int32_t length = m_Value->get_Length();
    const int32_t a = std::clamp(AnchorWithIme(), 0, length), f = std::clamp(FocusWithIme(), 0, length);
    if (a < f)
    {
        RemoveRange(a, f - a);
        SetFocus(a);
    }
    else
    {
        RemoveRange(f, a - f);
        SetAnchor(f);
    }
}

void InputField::DeleteBackward()
{
    if (m_IsReadOnly)
        return;
    if (HasSelection())
        DeleteSelection();
    else
    {
        const int32_t a = AnchorWithIme();
        if (a <= 0)
            return;
        RemoveRange(a - 1, 1);
        SetAnchor(a - 1);
        SetFocus(a - 1);
    }
    RaiseTextChanged();
    RefreshDisplay();
}

void InputField::DeleteForward()
{
    if (m_IsReadOnly)
        return;
    if (HasSelection())
        DeleteSelection();
    else
    {
        const int32_t a = AnchorWithIme();
        if (a >= m_Value->get_Length())
            return;
        RemoveRange(a, 1);
    }
    RaiseTextChanged();
    RefreshDisplay();
}

Ref<String> InputField::SelectedText()
{
    if (!HasSelection())
        return String::get_Empty();
    const int32_t length = m_Value->get_Length();
    const int32_t start = std::clamp(std::min(AnchorWithIme(), FocusWithIme()), 0, length);
    const int32_t end = std::clamp(std::max(AnchorWithIme(), FocusWithIme()), 0, length);
    return m_Value->Substring(start, end - start);
}

void InputField::MoveCursorLeft(bool extend, bool byWord)
{
    const int32_t a = AnchorWithIme(), f = FocusWithIme();
    if (HasSelection() && !extend)
    {
        SetAnchor(std::min(a, f));
        SetFocus(std::min(a, f));
        return;
    }
    const int32_t p = byWord ? PreviousWordStart() : f - 1;
    SetFocus(p);
    if (!extend)
        SetAnchor(p);
}

void InputField::MoveCursorRight(bool extend, bool byWord)
{
    const int32_t a = AnchorWithIme(), f = FocusWithIme();
    if (HasSelection() && !extend)
    {
        SetAnchor(std::max(a, f));
        SetFocus(std::max(a, f));
        return;
    }
    const int32_t p = byWord ? NextWordStart() : f + 1;
    SetFocus(p);
    if (!extend)
        SetAnchor(p);
}

void InputField::MoveCursorUp(bool extend, bool toStart)
{
    if (HasSelection() && !extend)
    {
        const int32_t low = std::min(AnchorWithIme(), FocusWithIme());
        SetAnchor(low);
        SetFocus(low);
    }
    const int32_t p = IsMultiLine() ? CharIndexOneLineUp(FocusWithIme(), toStart) : 0;
    SetFocus(p);
    if (!extend)
        SetAnchor(p);
}

void InputField::MoveCursorDown(bool extend, bool toEnd)
{
    if (HasSelection() && !extend)
    {
        const int32_t high = std::max(AnchorWithIme(), FocusWithIme());
        SetAnchor(high);
        SetFocus(high);
    }
    const int32_t p = IsMultiLine() ? CharIndexOneLineDown(FocusWithIme(), toEnd) : m_Value->get_Length();
    SetFocus(p);
    if (!extend)
        SetAnchor(p);
}

int32_t InputField::NextWordStart()
{
    const std::u16string units = Units(m_Value);
    const int32_t f = FocusWithIme();
    if (f + 1 >= int32_t(units.size()))
        return int32_t(units.size());
    const size_t at = units.find_first_of(Literals::s_WordSeparators, size_t(f + 1));
    return at == std::u16string::npos ? int32_t(units.size()) : int32_t(at) + 1;
}

int32_t InputField::PreviousWordStart()
{
    const std::u16string units = Units(m_Value);
    const int32_t f = FocusWithIme();
    if (f - 2 < 0)
        return 0;
    const size_t at = units.find_last_of(Literals::s_WordSeparators, size_t(std::min(f - 2, int32_t(units.size()) - 1)));
    return at == std::u16string::npos ? 0 : int32_t(at) + 1;
}

int32_t InputField::CharIndexOneLineUp(int32_t index, bool toStart)
{
    Ref<TextGenerator> gen = m_InputGenerator;
    if (gen.Get() == nullptr || index >= gen->get_characterCount())
        return 0;
    Ref<System::Collections::Generic::List<UICharInfo>> chars = gen->get_characters();
    const float x = (*chars)[index].cursorPos.x;
    const int32_t line = LineOfChar(index, gen);
    if (line == 0)
        return toStart ? 0 : index;
    const int32_t end = LineStartIndex(gen, line) - 1;
    for (int32_t i = LineStartIndex(gen, line - 1); i < end; ++i)
        if ((*chars)[i].cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::CharIndexOneLineDown(int32_t index, bool toEnd)
{
    Ref<TextGenerator> gen = m_InputGenerator;
    if (gen.Get() == nullptr || index >= gen->get_visibleCharacterCount())
        return m_Value->get_Length();
    Ref<System::Collections::Generic::List<UICharInfo>> chars = gen->get_characters();
    const float x = (*chars)[index].cursorPos.x;
    const int32_t line = LineOfChar(index, gen);
    if (line + 1 >= gen->get_lineCount())
        return toEnd ? m_Value->get_Length() : index;
    const int32_t end = LineEndIndex(gen, line + 1);
    for (int32_t i = LineStartIndex(gen, line + 1); i < end; ++i)
        if ((*chars)[i].cursorPos.x >= x)
            return i;
    return end;
}

void InputField::BeginEditing()
{
    if (!IsAlive(m_TextView) || !IsAlive(m_TextView->GetFont()) || !IsActive() || !CanInteract())
        return;
    if (m_IsEditing && m_TouchKeyboard.Get() != nullptr && !m_TouchKeyboard->get_active())
    {
        m_TouchKeyboard->set_active(true);
        m_TouchKeyboard->set_text(m_Value);
    }
    m_ActivatePending = true;
}

void InputField::StartEditingNow()
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (!IsAlive(system))
        return;
    if (system->SelectedObject() != get_gameObject())
        system->SetSelected(get_gameObject());
    Ref<InputSource> source = Source();
    if (TouchScreenKeyboard::get_supported())
    {
        if (IsAlive(source) && source->TouchSupported())
            TouchScreenKeyboard::set_hideInput(HidesKeyboardInput());
        m_TouchKeyboard = TouchScreenKeyboard::Show(m_Value, m_KeyboardKind, m_InputKind == InputEntryKind::AutoCorrect, IsMultiLine(),
                                                    m_InputKind == InputEntryKind::Password, false, String::get_Empty(), m_MaxLength);
        MoveToEnd(false);
    }
    else
    {
        if (IsAlive(source))
            source->SetImeCompositionMode(1);
        SelectEverything();
    }
    m_IsEditing = true;
    m_TextBeforeEdit = m_Value;
    m_Cancelled = false;
    ShowCursorNow();
    RefreshDisplay();
}

void InputField::EndEditing()
{
    if (!m_IsEditing)
        return;
    m_FocusTransitionDone = m_IsEditing = false;
    if (IsAlive(m_PlaceholderGraphic))
        m_PlaceholderGraphic->set_enabled(String::IsNullOrEmpty(m_Value));
    const bool interactable = IsAlive(m_TextView) && CanInteract();
    if (interactable)
    {
        if (m_Cancelled)
            SetValue(m_TextBeforeEdit);
        RaiseEditEnd();
    }
    // A field that can no longer be used closes its keyboard too, so that none stays open
    // without an owner.
    if (m_TouchKeyboard.Get() != nullptr)
    {
        m_TouchKeyboard->set_active(false);
        m_TouchKeyboard = nullptr;
    }
    if (interactable)
    {
        m_AnchorIndex = m_FocusIndex = 0;
        Ref<InputSource> source = Source();
        if (IsAlive(source))
            source->SetImeCompositionMode(0);
    }
    RequestCursorRebuild();
}

bool InputField::CanDrag(Ref<PointerEventRecord> record)
{
    return IsActive() && CanInteract() && record->button == PointerButton::Left && IsAlive(m_TextView) &&
           (m_TouchKeyboard.Get() == nullptr || m_HideKeyboardInput);
}

void InputField::HandleBeginDrag(Ref<PointerEventRecord> record)
{
    if (CanDrag(record))
        m_Dragging = true;
}

void InputField::HandleEndDrag(Ref<PointerEventRecord> record)
{
    if (CanDrag(record))
        m_Dragging = false;
}

void InputField::HandleDrag(Ref<PointerEventRecord> record)
{
    if (!CanDrag(record))
        return;
    Vector2 position;
    if (!DisplayPointerUtil::DragPositionOnPressDisplay(record, position))
        return;
    Vector2 local{0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextView->GetRectTransform(), position, record->PressCamera(), local);
    SetFocus(CharIndexAtPoint(local) + m_VisibleStart);
    RequestCursorRebuild();
    m_DragOutside = !RectTransformUtility::ContainsScreenPoint(m_TextView->GetRectTransform(), record->position, record->PressCamera());
    if (m_DragOutside && m_DragRoutine.Get() == nullptr)
    {
        m_DragRoutine = ScrollWhileDragging(record);
        StartCoroutine(m_DragRoutine);
    }
    record->Use();
}

Ref<System::Collections::IEnumerator> InputField::ScrollWhileDragging(Ref<PointerEventRecord> record)
{
    while (m_Dragging && m_DragOutside)
    {
        Vector2 position;
        if (!DisplayPointerUtil::DragPositionOnPressDisplay(record, position))
            break;
        Vector2 local{0, 0};
        Ref<RectTransform> textRect = m_TextView->GetRectTransform();
        RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, position, record->PressCamera(), local);
        const Rect rect = textRect->get_rect();
        if (IsMultiLine())
        {
            if (local.y > rect.get_max().y)
                MoveCursorUp(true, true);
            else if (local.y < rect.get_min().y)
                MoveCursorDown(true, true);
        }
        else if (local.x < rect.get_min().x)
            MoveCursorLeft(true, false);
        else if (local.x > rect.get_max().x)
            MoveCursorRight(true, false);
        RefreshDisplay();
        const float wait = IsMultiLine() ? 0.1f : 0.05f;
        if (m_ScrollWait.Get() == nullptr)
            m_ScrollWait = New<WaitForRealtimeSeconds>(wait);
        else
            m_ScrollWait->set_duration(wait);
        co_yield m_ScrollWait;
    }
    m_DragRoutine = nullptr;
}

void InputField::HandlePointerDown(Ref<PointerEventRecord> record)
{
    if (!CanDrag(record))
        return;
    Ref<EventSystem> system = EventSystem::get_current();
    if (IsAlive(system))
        system->SetSelected(get_gameObject(), record);
    const bool wasEditing = m_IsEditing;
    Selectable::HandlePointerDown(record);
    if (TouchScreenKeyboard::get_supported() && (m_TouchKeyboard.Get() == nullptr || !m_TouchKeyboard->get_active()))
    {
        HandleSelect(record);
        return;
    }
    if (wasEditing)
    {
        Vector2 local{0, 0};
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextView->GetRectTransform(), record->pointerPressRaycast.screenPosition,
                                                                 record->PressCamera(), local);
        const int32_t p = CharIndexAtPoint(local) + m_VisibleStart;
        SetAnchor(p);
        SetFocus(p);
    }
    RefreshDisplay();
    record->Use();
}

int32_t InputField::CharIndexAtPoint(Vector2 local)
{
    Ref<TextGenerator> gen = m_TextView->DrawGenerator();
    if (gen.Get() == nullptr || gen->get_lineCount() == 0)
        return 0;
    const int32_t line = LineAtPoint(local, gen);
    if (line < 0)
        return 0;
    if (line >= gen->get_lineCount())
        return gen->get_visibleCharacterCount();
    const float ppu = m_TextView->pixelsPerUnit();
    Ref<System::Collections::Generic::List<UICharInfo>> chars = gen->get_characters();
    const int32_t end = LineEndIndex(gen, line);
    for (int32_t i = LineStartIndex(gen, line); i < end && i < gen->get_visibleCharacterCount(); ++i)
    {
        const float cx = (*chars)[i].cursorPos.x / ppu, w = (*chars)[i].charWidth / ppu;
        if (local.x - cx < cx + w - local.x)
            return i;
    }
    return end;
}

int32_t InputField::LineAtPoint(Vector2 local, Ref<TextGenerator> generator)
{
    if (!IsMultiLine())
        return 0;
    const float y = local.y * m_TextView->pixelsPerUnit();
    Ref<System::Collections::Generic::List<UILineInfo>> lines = generator->get_lines();
    float lastBottom = 0;
    for (int32_t line = 0; line < lines->get_Count(); ++line)
    {
        const UILineInfo info = (*lines)[line];
        if (y > info.topY)
            return y > info.topY - 0.5f * (info.topY - lastBottom) ? line - 1 : line;
        const float bottom = info.topY - float(info.height);
        if (y > bottom)
            return line;
        lastBottom = bottom;
    }
    return lines->get_Count();
}

void InputField::HandlePointerClick(Ref<PointerEventRecord> record)
{
    if (record->button == PointerButton::Left)
        BeginEditing();
}

void InputField::HandleSubmit(Ref<SystemEventRecord>)
{
    if (IsActive() && CanInteract() && !m_IsEditing)
        m_ActivatePending = true;
}

void InputField::HandleSelect(Ref<SystemEventRecord> record)
{
    Selectable::HandleSelect(record);
    if (ActivatesOnSelect())
        BeginEditing();
}

void InputField::HandleDeselect(Ref<SystemEventRecord> record)
{
    EndEditing();
    Selectable::HandleDeselect(record);
}

// The press that focuses the field comes before its edit starts (at the next LateUpdate), so the
// flag is set whether or not the field is editing yet.
void InputField::ShowState(SelectionState state, bool instant)
{
    if (m_FocusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_FocusTransitionDone = true;
    Selectable::ShowState(state, instant);
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Value.Get() == nullptr)
        m_Value = String::get_Empty();
    m_VisibleStart = 0;
    m_VisibleEnd = m_Value->get_Length();
    if (IsAlive(m_CursorRenderer))
        RefreshCursorMaterial();
    if (IsAlive(m_TextView))
    {
        ListenToTextView(true);
        RefreshDisplay();
    }
}

// Deactivation stops both coroutines before they can forget themselves.
void InputField::OnDisable()
{
    m_BlinkRoutine = m_DragRoutine = nullptr;
    m_Dragging = false;
    EndEditing();
    m_FocusTransitionDone = false;
    ListenToTextView(false);
    UIRebuildScheduler::DequeueElement(this);
    if (IsAlive(m_CursorRenderer))
        m_CursorRenderer->Clear();
    if (IsAlive(m_CursorMesh))
        Object::DestroyImmediate(m_CursorMesh);
    m_CursorMesh = nullptr;
    Selectable::OnDisable();
}

void InputField::LateUpdate()
{
    if (m_ActivatePending)
    {
        m_ActivatePending = false;
        if (!m_IsEditing)
        {
            StartEditingNow();
            return;
        }
    }
    if (EditsInPlace() || !m_IsEditing)
        return;
    SyncCursorTransform();
    if (m_TouchKeyboard.Get() == nullptr)
    {
        HandleDeselect(nullptr);
        return;
    }
    if (m_TouchKeyboard->get_status() != 0)
    {
        if (!m_IsReadOnly)
            SetValue(m_TouchKeyboard->get_text());
        m_Cancelled = m_Cancelled || m_TouchKeyboard->get_status() == 2;
        HandleDeselect(nullptr);
        return;
    }
    const Ref<String> typed = m_TouchKeyboard->get_text();
    if (!String::Equals(typed, m_Value))
    {
        if (m_IsReadOnly)
            m_TouchKeyboard->set_text(m_Value);
        else
        {
            m_Value = String::get_Empty();
            for (char16_t c : Units(typed))
            {
                if (c == u'\r' || c == u'\x03')
                    c = u'\n';
                const char16_t answer = AskValidator(m_Value, c);
                if (answer == u'\n' && m_LineMode == InputLineMode::MultiSubmit)
                {
                    m_TouchKeyboard->set_text(m_Value);
                    HandleDeselect(nullptr);
                    return;
                }
                if (answer != 0)
                    m_Value = String::Concat(m_Value, FromUnits(std::u16string(1, answer)));
            }
            if (m_MaxLength > 0 && m_Value->get_Length() > m_MaxLength)
                m_Value = m_Value->Substring(0, m_MaxLength);
            if (m_TouchKeyboard->get_selectionReadable())
                SyncSelectionFromKeyboard();
            else
                m_AnchorIndex = m_FocusIndex = m_Value->get_Length();
            if (!String::Equals(m_Value, typed))
                m_TouchKeyboard->set_text(m_Value);
            RaiseTextChangedAndRefresh();
        }
    }
    else if (m_HideKeyboardInput)
    {
        if (m_TouchKeyboard->get_selectionWritable())
            m_TouchKeyboard->set_selectionRange(IntegerRange{AnchorWithIme(), FocusWithIme() - AnchorWithIme()});
    }
    else if (m_TouchKeyboard->get_selectionReadable())
        SyncSelectionFromKeyboard();
    if (m_TouchKeyboard.Get() != nullptr && m_TouchKeyboard->get_status() != 0)
    {
        m_Cancelled = m_Cancelled || m_TouchKeyboard->get_status() == 2;
        HandleDeselect(nullptr);
    }
}

void InputField::SyncSelectionFromKeyboard()
{
    const IntegerRange range = m_TouchKeyboard->get_selectionRange();
    const int32_t start = range.start, end = range.start + range.length;
    if (start != AnchorWithIme())
    {
        m_AnchorIndex = start;
        if (end != FocusWithIme())
            m_FocusIndex = end;
    }
    else if (end != FocusWithIme())
        m_FocusIndex = end;
    else
        return;
    m_BlinkStart = Time::get_unscaledTime();
    RefreshDisplay();
}

char16_t InputField::ValidateChar(Ref<String> text, int32_t index, char16_t c)
{
    if (m_CharValidation == CharValidationKind::None || !get_enabled())
        return c;
    const std::u16string units = Units(text);
    switch (m_CharValidation)
    {
        case CharValidationKind::Integer:
        case CharValidationKind::Decimal:
        {
            const int32_t anchor = AnchorWithIme(), focus = FocusWithIme();
            const bool leadingMinus = !units.empty() && units[0] == u'-';
            const bool selectionCoversStart = (anchor == 0 && focus > 0) || (focus == 0 && anchor > 0);
            if (index == 0 && leadingMinus && !selectionCoversStart)
                return 0;
            if (c >= u'0' && c <= u'9')
                return c;
            if (c == u'-' && (index == 0 || anchor == 0 || focus == 0))
                return c;
            if (c == Literals::kDecimalPoint && m_CharValidation == CharValidationKind::Decimal && !Contains(text, Literals::kDecimalPoint))
                return c;
            return 0;
        }
        case CharValidationKind::Alphanumeric: return IsAsciiLetterOrDigit(c) ? c : 0;
        case CharValidationKind::PersonName:
        {
            const UnicodeCharacterClasses& classes = UnicodeCharacterClasses::Get();
            if (classes.IsLetter(c))
            {
                const bool afterSpace = index > 0 && units[size_t(index - 1)] == u' ';
                const bool afterSeparator = index > 0 && (afterSpace || units[size_t(index - 1)] == Literals::kApostrophe);
                if (classes.IsLower(c) && (index == 0 || afterSpace))
                    return classes.ToUpper(c);
                if (classes.IsUpper(c) && index > 0 && !afterSeparator)
                    return classes.ToLower(c);
                return c;
            }
            if (c == u' ')
                return ValidateNameSeparator(units, index, c);
            if (c == Literals::kApostrophe)
                return Contains(text, Literals::kApostrophe) ? 0 : ValidateNameSeparator(units, index, c);
            return 0;
        }
        case CharValidationKind::Email:
        {
            if (IsAsciiLetterOrDigit(c))
                return c;
            if (c == u'@' && !Contains(text, u'@'))
                return c;
            if (Literals::kEmailSpecials.find(c) != std::u16string_view::npos)
                return c;
            if (c == u'.')
            {
                if (units.empty())
                    return c;
                const int32_t last = int32_t(units.size()) - 1;
                const char16_t at = units[size_t(std::clamp(index, 0, last))], next = units[size_t(std::clamp(index + 1, 0, last))];
                return at == u'.' || next == u'.' ? 0 : c;
            }
            return 0;
        }
        default: return c;
    }
}

REDER_CLASS_BEGIN(CharValidator, "RederEngine.UI", "CharValidator")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputEndEditEvent, "RederEngine.UI", "InputEndEditEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputTextChangedEvent, "RederEngine.UI", "InputTextChangedEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputField, "RederEngine.UI", "InputField")
    d.Attribute<AddComponentMenu>("UI/Input Field");
    REDER_IMPLEMENTS(IPointerClickListener);
    REDER_IMPLEMENTS(ISubmitListener);
    REDER_IMPLEMENTS(ISelectedUpdateListener);
    REDER_IMPLEMENTS(IBeginDragListener);
    REDER_IMPLEMENTS(IDragListener);
    REDER_IMPLEMENTS(IEndDragListener);
    REDER_IMPLEMENTS(ILayoutSizeProvider);
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_FIELD_ACCESS(m_TextView, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"text">>();
    REDER_FIELD_ACCESS(m_PlaceholderGraphic, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ContentKind, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_InputKind, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"inputType">>();
    REDER_FIELD_ACCESS(m_MaskChar, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"asteriskChar">>();
    REDER_FIELD_ACCESS(m_KeyboardKind, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"keyboardType">>();
    REDER_FIELD_ACCESS(m_LineMode, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HideKeyboardInput, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"hideMobileInput">>();
    REDER_FIELD_ACCESS(m_CharValidation, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"validation">>();
    REDER_FIELD_ACCESS(m_MaxLength, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"characterLimit">>();
    REDER_FIELD_ACCESS(m_OnEditEnd, kFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAs<"onSubmit">>()
        .Attribute<Serialization::FormerlySerializedAs<"m_OnSubmit">>()
        .Attribute<Serialization::FormerlySerializedAs<"m_EndEdit">>();
    REDER_FIELD_ACCESS(m_OnTextChanged, kFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAs<"onValueChange">>()
        .Attribute<Serialization::FormerlySerializedAs<"m_OnValueChange">>();
    REDER_FIELD_ACCESS(m_OnCharValidate, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"onValidateInput">>();
    REDER_FIELD_ACCESS(m_CursorColor, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"selectionColor">>();
    REDER_FIELD_ACCESS(m_UseCursorColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HighlightColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Value, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"mValue">>();
    REDER_FIELD_ACCESS(m_CursorBlinkRate, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CursorWidth, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_IsReadOnly, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_TouchKeyboard, kFieldPrivate);
    REDER_FIELD_ACCESS(m_AnchorIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(m_FocusIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(m_InRefresh, kFieldPrivate);
    REDER_FIELD_ACCESS(m_IsEditing, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ActivatePending, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CursorShown, kFieldPrivate);
    REDER_FIELD_ACCESS(m_BlinkRoutine, kFieldPrivate);
    REDER_FIELD_ACCESS(m_BlinkStart, kFieldPrivate);
    REDER_FIELD_ACCESS(m_VisibleStart, kFieldPrivate);
    REDER_FIELD_ACCESS(m_VisibleEnd, kFieldPrivate);
    REDER_FIELD_ACCESS(m_TextBeforeEdit, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Cancelled, kFieldPrivate);
    REDER_FIELD_ACCESS(m_FocusTransitionDone, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DisplayListener, kFieldPrivate);
    REDER_FIELD_ACCESS(m_InputGenerator, kFieldPrivate);
    REDER_FIELD_ACCESS(m_EventScratch, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CursorRect, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CursorRenderer, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CursorMesh, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CaretVerts, kFieldPrivate);
    REDER_FIELD_ACCESS(m_MaterialListener, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Dragging, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DragOutside, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DragRoutine, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ScrollWait, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetValue);
    REDER_METHOD(SetValue);
    REDER_METHOD(IsEditing);
    REDER_METHOD(GetCursorBlinkRate);
    REDER_METHOD(SetCursorBlinkRate);
    REDER_METHOD(GetCursorWidth);
    REDER_METHOD(SetCursorWidth);
    REDER_METHOD(GetCursorColor);
    REDER_METHOD(SetCursorColor);
    REDER_METHOD(GetUseCursorColor);
    REDER_METHOD(SetUseCursorColor);
    REDER_METHOD(GetHighlightColor);
    REDER_METHOD(SetHighlightColor);
    REDER_METHOD(GetTextView);
    REDER_METHOD(SetTextView);
    REDER_METHOD(get_onEditEnd);
    REDER_METHOD(set_onEditEnd);
    REDER_METHOD(get_onValueChanged);
    REDER_METHOD(set_onValueChanged);
    REDER_METHOD(get_onValueChange);
    REDER_METHOD(set_onValueChange);
    REDER_METHOD(get_onValidateInput);
    REDER_METHOD(set_onValidateInput);
    REDER_METHOD(GetMaxLength);
    REDER_METHOD(SetMaxLength);
    REDER_METHOD(GetContentKind);
    REDER_METHOD(SetContentKind);
    REDER_METHOD(GetLineMode);
    REDER_METHOD(SetLineMode);
    REDER_METHOD(GetPlaceholderGraphic);
    REDER_METHOD(SetPlaceholderGraphic);
    REDER_METHOD(GetInputKind);
    REDER_METHOD(SetInputKind);
    REDER_METHOD(GetKeyboardKind);
    REDER_METHOD(SetKeyboardKind);
    REDER_METHOD(GetCharValidation);
    REDER_METHOD(SetCharValidation);
    REDER_METHOD(GetIsReadOnly);
    REDER_METHOD(SetIsReadOnly);
    REDER_METHOD(GetMaskChar);
    REDER_METHOD(SetMaskChar);
    REDER_METHOD(HidesKeyboardInput);
    REDER_METHOD(SetHideKeyboardInput);
    REDER_METHOD(TouchKeyboard);
    REDER_METHOD(WasCancelled);
    REDER_METHOD(CursorIndex);
    REDER_METHOD(SetCursorIndex);
    REDER_METHOD(SelectionAnchor);
    REDER_METHOD(SetSelectionAnchor);
    REDER_METHOD(SelectionFocus);
    REDER_METHOD(SetSelectionFocus);
    REDER_METHOD(Clipboard);
    REDER_METHOD(SetClipboard);
    REDER_METHOD(BeginEditing);
    REDER_METHOD(EndEditing);
    REDER_METHOD(ForceRefreshDisplay);
    REDER_METHOD(Blink);
    REDER_METHOD(ScrollVisibleRangeTo);
    REDER_METHOD(HandleSelectedUpdate);
    REDER_METHOD(Rebuild);
    REDER_METHOD(ElementTransform);
    REDER_METHOD(OnLayoutRebuilt);
    REDER_METHOD(OnGraphicRebuilt);
    REDER_METHOD(HasBeenDestroyed);
    REDER_METHOD(HandleKey);
    REDER_METHOD(ProcessKeyEvent);
    REDER_METHOD(TypeText);
    REDER_METHOD(TypeChar);
    REDER_METHOD(MoveToStart);
    REDER_METHOD(MoveToEnd);
    REDER_METHOD(SelectEverything);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(MinWidth);
    REDER_METHOD(PreferredWidth);
    REDER_METHOD(FlexibleWidth);
    REDER_METHOD(MinHeight);
    REDER_METHOD(PreferredHeight);
    REDER_METHOD(FlexibleHeight);
    REDER_METHOD(LayoutPriority);
    REDER_METHOD(HandleBeginDrag);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandleEndDrag);
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(ScrollWhileDragging);
    REDER_METHOD(HandlePointerClick);
    REDER_METHOD(HandleSubmit);
    REDER_METHOD(HandleSelect);
    REDER_METHOD(HandleDeselect);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::InputContentKind, "RederEngine.UI", "InputContentKind")
    REDER_ENUM_VALUE(Standard);
    REDER_ENUM_VALUE(AutoCorrected);
    REDER_ENUM_VALUE(Integer);
    REDER_ENUM_VALUE(Decimal);
    REDER_ENUM_VALUE(Alphanumeric);
    REDER_ENUM_VALUE(PersonName);
    REDER_ENUM_VALUE(Email);
    REDER_ENUM_VALUE(Password);
    REDER_ENUM_VALUE(Pin);
    REDER_ENUM_VALUE(Custom);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::InputLineMode, "RederEngine.UI", "InputLineMode")
    REDER_ENUM_VALUE(Single);
    REDER_ENUM_VALUE(MultiSubmit);
    REDER_ENUM_VALUE(MultiNewline);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::InputEntryKind, "RederEngine.UI", "InputEntryKind")
    REDER_ENUM_VALUE(Plain);
    REDER_ENUM_VALUE(AutoCorrect);
    REDER_ENUM_VALUE(Password);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::EditResult, "RederEngine.UI", "EditResult")
    REDER_ENUM_VALUE(Continue);
    REDER_ENUM_VALUE(Finish);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::CharValidationKind, "RederEngine.UI", "CharValidationKind")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Integer);
    REDER_ENUM_VALUE(Decimal);
    REDER_ENUM_VALUE(Alphanumeric);
    REDER_ENUM_VALUE(PersonName);
    REDER_ENUM_VALUE(Email);
REDER_VALUE_TYPE_END()
