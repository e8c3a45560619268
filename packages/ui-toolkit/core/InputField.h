// RederEngine.UI.InputField ("UI/Input Field"): an editable single- or multi-line text control.
// It shows its value (masked for passwords) through a text component, validates every character
// it takes, and edits either in place or through the platform's on-screen keyboard, whose text it
// mirrors each frame.
#pragma once
#include <algorithm>
#include "api/core/RederEvent.h"
#include "api/core/TouchScreenKeyboard.h"
#include "api/core/YieldInstructions.h"
#include "api/imgui/Event.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/events/InputSource.h"

namespace RederEngine::UI
{
enum class InputContentKind : int32_t
{
    Standard = 0,
    AutoCorrected = 1,
    Integer = 2,
    Decimal = 3,
    Alphanumeric = 4,
    PersonName = 5,
    Email = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
};

enum class InputLineMode : int32_t
{
    Single = 0,
    MultiSubmit = 1,
    MultiNewline = 2,
};

enum class InputEntryKind : int32_t
{
    Plain = 0,
    AutoCorrect = 1,
    Password = 2,
};

enum class EditResult : int32_t
{
    Continue = 0,
    Finish = 1,
};

enum class CharValidationKind : int32_t
{
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    PersonName = 4,
    Email = 5,
};

// Answers the character to insert at the index of the text, or 0 to refuse it.
class CharValidator final : public DelegateOf<CharValidator, char16_t(Ref<System::String>, int32_t, char16_t)>
{
    REDER_CLASS(CharValidator, System::MulticastDelegate);
};

class InputEndEditEvent final : public Events::RederEvent1<System::String>
{
    REDER_CLASS(InputEndEditEvent, Events::RederEvent1<System::String>);
};

class InputTextChangedEvent final : public Events::RederEvent1<System::String>
{
    REDER_CLASS(InputTextChangedEvent, Events::RederEvent1<System::String>);
};

class InputField : public Selectable,
                   public IPointerClickListener,
                   public ISubmitListener,
                   public ISelectedUpdateListener,
                   public IBeginDragListener,
                   public IDragListener,
                   public IEndDragListener,
                   public ILayoutSizeProvider,
                   public IRebuildElement
{
    REDER_CLASS(InputField, Selectable);

    void ctor();

    Ref<System::String> GetValue() { return m_Value; }
    // Cleaned, validated and cut to the length limit; text changed is raised when it differs.
    void SetValue(Ref<System::String> value);
    bool IsEditing() { return m_IsEditing; }
    float GetCursorBlinkRate() { return m_CursorBlinkRate; }
    void SetCursorBlinkRate(float value);
    // Caret looks: an unchanged value does nothing, a change redraws the caret.
    int32_t GetCursorWidth() { return m_CursorWidth; }
    void SetCursorWidth(int32_t value);
    Color GetCursorColor() { return m_CursorColor; }
    void SetCursorColor(Color value);
    bool GetUseCursorColor() { return m_UseCursorColor; }
    void SetUseCursorColor(bool value);
    Color GetHighlightColor() { return m_HighlightColor; }
    void SetHighlightColor(Color value);
    Ref<Text> GetTextView() { return m_TextView; }
    void SetTextView(Ref<Text> value);
    Ref<Graphic> GetPlaceholderGraphic() { return m_PlaceholderGraphic; }
    void SetPlaceholderGraphic(Ref<Graphic> value) { m_PlaceholderGraphic = value; }
    Ref<InputEndEditEvent> get_onEditEnd() { return m_OnEditEnd; }
    void set_onEditEnd(Ref<InputEndEditEvent> value) { m_OnEditEnd = value; }
    Ref<InputTextChangedEvent> get_onValueChanged() { return m_OnTextChanged; }
    void set_onValueChanged(Ref<InputTextChangedEvent> value) { m_OnTextChanged = value; }
    // The older name of onValueChanged: the same event.
    Ref<InputTextChangedEvent> get_onValueChange() { return m_OnTextChanged; }
    void set_onValueChange(Ref<InputTextChangedEvent> value) { m_OnTextChanged = value; }
    Ref<CharValidator> get_onValidateInput() { return m_OnCharValidate; }
    void set_onValidateInput(Ref<CharValidator> value) { m_OnCharValidate = value; }
    int32_t GetMaxLength() { return m_MaxLength; }
    void SetMaxLength(int32_t value);
    InputContentKind GetContentKind() { return m_ContentKind; }
    void SetContentKind(InputContentKind value);
    InputLineMode GetLineMode() { return m_LineMode; }
    void SetLineMode(InputLineMode value);
    InputEntryKind GetInputKind() { return m_InputKind; }
    void SetInputKind(InputEntryKind value);
    TouchScreenKeyboardType GetKeyboardKind() { return m_KeyboardKind; }
    void SetKeyboardKind(TouchScreenKeyboardType value);
    CharValidationKind GetCharValidation() { return m_CharValidation; }
    void SetCharValidation(CharValidationKind value);
    bool GetIsReadOnly() { return m_IsReadOnly; }
    void SetIsReadOnly(bool value) { m_IsReadOnly = value; }
    char16_t GetMaskChar() { return m_MaskChar; }
    void SetMaskChar(char16_t value);
    bool HidesKeyboardInput();
    void SetHideKeyboardInput(bool value) { m_HideKeyboardInput = value; }
    Ref<TouchScreenKeyboard> TouchKeyboard() { return m_TouchKeyboard; }
    bool WasCancelled() { return m_Cancelled; }
    int32_t CursorIndex() { return FocusWithIme(); }
    void SetCursorIndex(int32_t value);
    int32_t SelectionAnchor() { return AnchorWithIme(); }
    void SetSelectionAnchor(int32_t value);
    int32_t SelectionFocus() { return FocusWithIme(); }
    void SetSelectionFocus(int32_t value);
    static Ref<System::String> Clipboard();
    static void SetClipboard(Ref<System::String> value);

    Ref<System::String> ImeComposition();
    int32_t AnchorWithIme() { return m_AnchorIndex + ImeComposition()->get_Length(); }
    int32_t FocusWithIme() { return m_FocusIndex + ImeComposition()->get_Length(); }
    bool HasSelection() { return AnchorWithIme() != FocusWithIme(); }
    bool IsMultiLine() { return m_LineMode != InputLineMode::Single; }
    bool EditsInPlace() { return !TouchScreenKeyboard::get_supported(); }
    bool ActivatesOnSelect();

    void BeginEditing();
    void EndEditing();
    void StartEditingNow();
    void MoveToEnd(bool extend);
    void SelectEverything();
    void ApplyContentKind();
    void ApplyHorizontalOverflow();
    // The value's visible text, masked for passwords, on the text component.
    void RefreshDisplay();
    void ForceRefreshDisplay() { RefreshDisplay(); }
    // Moves the shown window of characters so that it holds the caret index.
    void ScrollVisibleRangeTo(int32_t caret);
    static int32_t LineOfChar(int32_t index, Ref<TextGenerator> generator);
    static int32_t LineStartIndex(Ref<TextGenerator> generator, int32_t line);
    static int32_t LineEndIndex(Ref<TextGenerator> generator, int32_t line);
    int32_t VisibleStart() { return m_VisibleStart; }
    int32_t VisibleEnd() { return m_VisibleEnd; }
    bool CursorShown() { return m_CursorShown; }

    // Sized by the whole value; the answers outrank an image's on the same object.
    void CalculateInputHorizontal() override {}
    void CalculateInputVertical() override {}
    float MinWidth() override { return 0; }
    float PreferredWidth() override;
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return 0; }
    float PreferredHeight() override;
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 1; }
    Color CursorColor();
    void RequestCursorRebuild() { UIRebuildScheduler::QueueGraphicRebuild(this); }
    // The caret object beside the text is made on the first rebuild that draws here.
    void RebuildCursorMesh();
    void RefreshCursorMaterial();
    void SyncCursorTransform();
    void FillCursorMesh(Ref<Mesh> mesh);
    void BuildCaretQuad(Ref<VertexHelper> builder, Vector2 offset);
    // One quad per line of the selection, from its first selected character to its last.
    void BuildSelectionQuads(Ref<VertexHelper> builder, Vector2 offset);
    Ref<RectTransform> CursorRect() { return m_CursorRect; }
    Ref<Mesh> CursorMesh() { return m_CursorMesh; }
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> ElementTransform() override { return get_transform(); }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return IsDestroyed(); }
    void ShowCursorNow();
    void StartBlinking();
    Ref<System::Collections::IEnumerator> Blink();
    void RaiseTextChanged();
    void RaiseEditEnd();
    void RaiseTextChangedAndRefresh();
    void SyncSelectionFromKeyboard();
    char16_t ValidateChar(Ref<System::String> text, int32_t index, char16_t c);

    // In-place editing: the key events queued this frame, then one refresh.
    void HandleSelectedUpdate(Ref<SystemEventRecord> record) override;
    virtual EditResult HandleKey(Ref<Event> event);
    EditResult ProcessKeyEvent(Ref<Event> event) { return HandleKey(event); }
    // One key press: the engine key code, the modifier bits and the typed character.
    EditResult KeyPress(int32_t keyCode, int32_t modifiers, char16_t c);
    virtual void TypeText(Ref<System::String> text);
    virtual void TypeChar(char16_t c);
    void InsertChar(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    Ref<System::String> SelectedText();
    bool IsTypeableChar(char16_t c);
    void MoveCursorLeft(bool extend, bool byWord);
    void MoveCursorRight(bool extend, bool byWord);
    void MoveCursorUp(bool extend, bool toStart);
    void MoveCursorDown(bool extend, bool toEnd);
    void MoveToStart(bool extend);
    int32_t NextWordStart();
    int32_t PreviousWordStart();
    int32_t CharIndexOneLineUp(int32_t index, bool toStart);
    int32_t CharIndexOneLineDown(int32_t index, bool toEnd);

    // A left-button drag on a field with a text view, unless a keyboard shows its own line.
    bool CanDrag(Ref<PointerEventRecord> record);
    void HandleBeginDrag(Ref<PointerEventRecord> record) override;
    void HandleDrag(Ref<PointerEventRecord> record) override;
    void HandleEndDrag(Ref<PointerEventRecord> record) override;
    void HandlePointerDown(Ref<PointerEventRecord> record) override;
    // While a drag stays outside the text, moves the caret a step every 0.05 s (0.1 s on several
    // lines) of real time.
    Ref<System::Collections::IEnumerator> ScrollWhileDragging(Ref<PointerEventRecord> record);
    int32_t CharIndexAtPoint(Vector2 local);
    int32_t LineAtPoint(Vector2 local, Ref<TextGenerator> generator);
    bool IsDragging() { return m_Dragging; }

    void HandlePointerClick(Ref<PointerEventRecord> record) override;
    void HandleSubmit(Ref<SystemEventRecord> record) override;
    void HandleSelect(Ref<SystemEventRecord> record) override;
    void HandleDeselect(Ref<SystemEventRecord> record) override;
    // Once the pressed look was shown in an edit, every state shows as highlighted.
    void ShowState(SelectionState state, bool instant) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate();

    Ref<Text> m_TextView;
    Ref<Graphic> m_PlaceholderGraphic;
    InputContentKind m_ContentKind;
    InputEntryKind m_InputKind;
    char16_t m_MaskChar;
    TouchScreenKeyboardType m_KeyboardKind;
    InputLineMode m_LineMode;
    bool m_HideKeyboardInput;
    CharValidationKind m_CharValidation;
    int32_t m_MaxLength;
    Ref<InputEndEditEvent> m_OnEditEnd;
    Ref<InputTextChangedEvent> m_OnTextChanged;
    Ref<CharValidator> m_OnCharValidate;
    Color m_CursorColor;
    bool m_UseCursorColor;
    Color m_HighlightColor;
    Ref<System::String> m_Value;
    float m_CursorBlinkRate;
    int32_t m_CursorWidth;
    bool m_IsReadOnly;

    Ref<TouchScreenKeyboard> m_TouchKeyboard;
    int32_t m_AnchorIndex;
    int32_t m_FocusIndex;
    bool m_InRefresh;
    bool m_IsEditing;
    bool m_ActivatePending;
    bool m_CursorShown;
    Ref<System::Collections::IEnumerator> m_BlinkRoutine;
    float m_BlinkStart;
    int32_t m_VisibleStart;
    int32_t m_VisibleEnd;
    Ref<System::String> m_TextBeforeEdit;
    bool m_Cancelled;
    bool m_FocusTransitionDone;
    Ref<System::Action> m_DisplayListener;
    Ref<TextGenerator> m_InputGenerator;
    Ref<Event> m_EventScratch;
    Ref<RectTransform> m_CursorRect;
    Ref<CanvasRenderer> m_CursorRenderer;
    Ref<Mesh> m_CursorMesh;
    Ref<System::Array<UIVertex>> m_CaretVerts;
    Ref<System::Action> m_MaterialListener;
    bool m_Dragging;
    bool m_DragOutside;
    Ref<System::Collections::IEnumerator> m_DragRoutine;
    Ref<WaitForRealtimeSeconds> m_ScrollWait;

private:
    Ref<InputSource> Source();
    // A changed setting that a content kind forces makes the kind Custom.
    template<class T>
    void StoreAndTurnCustom(T& field, T value);
    Ref<System::String> ValidatedCopy(const Ref<System::String>& text, int32_t limit);
    char16_t AskValidator(const Ref<System::String>& text, char16_t c);
    void ListenToTextView(bool listen);
    void SetAnchor(int32_t value) { m_AnchorIndex = std::clamp(value, 0, m_Value->get_Length()); }
    void SetFocus(int32_t value) { m_FocusIndex = std::clamp(value, 0, m_Value->get_Length()); }
    void RemoveRange(int32_t start, int32_t count);
    void SendImeCursor(Vector3 caretCorner);
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::InputContentKind);
REDER_ENUM(RederEngine::UI::InputLineMode);
REDER_ENUM(RederEngine::UI::InputEntryKind);
REDER_ENUM(RederEngine::UI::CharValidationKind);
REDER_ENUM(RederEngine::UI::EditResult);
