// The scripting runtime of the toolkit tests: the engine's assemblies, the UI module, the text
// module, the toolkit and the tests' own classes, with the core and UI internal calls.
#pragma once
#include <string>
#include <vector>
#include "api/physics3d/PhysicsScene.h"
#include "api/text/Font.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/core/MaskedGraphic.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/InputSource.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"

namespace UIToolkitTests
{
void StartToolkitScripting();

// A rebuild element on a transform; its rebuilds are logged as name and stage.
class PlacedElement final : public System::Object, public RederEngine::UI::IRebuildElement
{
    REDER_CLASS(PlacedElement, System::Object);
    void Rebuild(RederEngine::UI::RebuildStage stage) override { s_Placed.push_back(std::string(name) + std::to_string(int32_t(stage))); }
    Ref<RederEngine::Transform> ElementTransform() override { return transform; }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return false; }

    static inline std::vector<std::string> s_Placed;
    Ref<RederEngine::Transform> transform;
    const char* name;
};

// A graphic that draws the default quad through the vertex builder and counts its populations.
class QuadGraphic final : public RederEngine::UI::Graphic
{
    REDER_CLASS(QuadGraphic, RederEngine::UI::Graphic);
    void ctor()
    {
        Graphic::ctor();
        SetLegacyMeshPath(false);
    }
    using Graphic::OnPopulateMesh;
    void OnPopulateMesh(Ref<RederEngine::UI::VertexHelper> vh) override
    {
        ++populated;
        Graphic::OnPopulateMesh(vh);
    }
    int32_t populated;
};

// A maskable graphic drawing the default quad.
class MaskedQuad final : public RederEngine::UI::MaskedGraphic
{
    REDER_CLASS(MaskedQuad, RederEngine::UI::MaskedGraphic);
    void ctor()
    {
        MaskedGraphic::ctor();
        SetLegacyMeshPath(false);
    }
};

// A graphic-queue element that raises the font's texture-rebuilt event from inside the graphic
// pass, as a glyph texture growing during another text's population does.
class FontRebuildRaiser final : public System::Object, public RederEngine::UI::IRebuildElement
{
    REDER_CLASS(FontRebuildRaiser, System::Object);
    void Rebuild(RederEngine::UI::RebuildStage stage) override
    {
        if (stage == RederEngine::UI::RebuildStage::BeforeRender)
            RederEngine::Font::InvokeTextureRebuilt_Internal(font);
    }
    Ref<RederEngine::Transform> ElementTransform() override { return nullptr; }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return false; }
    Ref<RederEngine::Font> font;
};

// A raycaster that hits nothing and has no camera.
class SilentRaycaster final : public RederEngine::UI::RaycasterBase
{
    REDER_CLASS(SilentRaycaster, RederEngine::UI::RaycasterBase);
    void Raycast(Ref<RederEngine::UI::PointerEventRecord>, Ref<System::Collections::Generic::List<RederEngine::UI::RaycastResult>>) override {}
    Ref<RederEngine::Camera> EventCamera() override { return nullptr; }
};

// A mesh modifier that notes how many vertices each call found.
class CountingModifier final : public RederEngine::MonoBehaviour, public RederEngine::UI::IMeshModifier
{
    REDER_CLASS(CountingModifier, RederEngine::MonoBehaviour);
    void ModifyMesh(Ref<RederEngine::Mesh>) override { seen.push_back(-1); }
    void ModifyMesh(Ref<RederEngine::UI::VertexHelper> verts) override { seen.push_back(verts->VertexCount()); }
    static inline std::vector<int32_t> seen;
};

// A self-driver that changes another group's gap while the layout pass drives it.
class GapChanger final : public RederEngine::MonoBehaviour, public RederEngine::UI::ILayoutSelfDriver
{
    REDER_CLASS(GapChanger, RederEngine::MonoBehaviour);
    void DriveHorizontal() override
    {
        if (target.Get() != nullptr)
            target->SetGap(gap);
    }
    void DriveVertical() override {}
    Ref<RederEngine::UI::HorizontalLayoutGroup> target;
    float gap;
};

// A self-driver that, once, gives the target a layout element of the minimum height or destroys
// the target's layout element at once, while the layout pass drives it horizontally.
class PartChanger final : public RederEngine::MonoBehaviour, public RederEngine::UI::ILayoutSelfDriver
{
    REDER_CLASS(PartChanger, RederEngine::MonoBehaviour);
    void DriveHorizontal() override
    {
        if (target.Get() == nullptr)
            return;
        if (destroy)
            RederEngine::Object::DestroyImmediate(target->GetComponent<RederEngine::UI::LayoutElement>());
        else
            target->AddComponent<RederEngine::UI::LayoutElement>()->SetMinHeight(minHeight);
        target = nullptr;
    }
    void DriveVertical() override {}
    Ref<RederEngine::GameObject> target;
    float minHeight = 0;
    bool destroy = false;
};

// Answers fixed sizes and counts how often layout asks for them.
class SizeCounter final : public RederEngine::MonoBehaviour, public RederEngine::UI::ILayoutSizeProvider
{
    REDER_CLASS(SizeCounter, RederEngine::MonoBehaviour);
    void CalculateInputHorizontal() override {}
    void CalculateInputVertical() override {}
    float MinWidth() override { return 10; }
    float PreferredWidth() override { return ++widthQueries, width; }
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return 10; }
    float PreferredHeight() override { return ++heightQueries, 20; }
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 2; }
    float width = 60;
    int32_t widthQueries = 0;
    int32_t heightQueries = 0;
};

// Notes each click and move it gets under its object's name; can throw, or send a click upward
// from another object while handling one.
class EventNoter final : public RederEngine::MonoBehaviour, public RederEngine::UI::IPointerClickListener, public RederEngine::UI::IMoveListener
{
    REDER_CLASS(EventNoter, RederEngine::MonoBehaviour);
    void HandlePointerClick(Ref<RederEngine::UI::PointerEventRecord> record) override
    {
        seen.push_back(get_gameObject()->get_name()->ToUtf8());
        if (throws)
            ThrowNew<System::InvalidOperationException>(Str("listener failed"));
        if (nestedRoot.Get() != nullptr)
            RederEngine::UI::EventDispatch::SendUpward(nestedRoot, record, RederEngine::UI::EventTriggerKind::PointerClick);
    }
    void HandleMove(Ref<RederEngine::UI::AxisEventRecord>) override { seen.push_back("move"); }
    static inline std::vector<std::string> seen;
    bool throws;
    Ref<RederEngine::GameObject> nestedRoot;
};

// Notes selects and deselects with their record; can select another object from its select.
class SelectNoter final : public RederEngine::MonoBehaviour, public RederEngine::UI::ISelectListener, public RederEngine::UI::IDeselectListener
{
    REDER_CLASS(SelectNoter, RederEngine::MonoBehaviour);
    void HandleSelect(Ref<RederEngine::UI::SystemEventRecord> record) override
    {
        Note("select ", record);
        if (selectInstead.Get() != nullptr)
            system->SetSelected(selectInstead);
    }
    void HandleDeselect(Ref<RederEngine::UI::SystemEventRecord> record) override { Note("deselect ", record); }
    void Note(const char* what, const Ref<RederEngine::UI::SystemEventRecord>& record)
    {
        seen.push_back(what + get_gameObject()->get_name()->ToUtf8());
        records.push_back(record.Get());
    }
    static inline std::vector<std::string> seen;
    static inline std::vector<System::Object*> records;
    Ref<RederEngine::UI::EventSystem> system;
    Ref<RederEngine::GameObject> selectInstead;
};

// A module that always wants activation and counts the frames it runs.
class CountingModule final : public RederEngine::UI::InputModuleBase
{
    REDER_CLASS(CountingModule, RederEngine::UI::InputModuleBase);
    void RunFrame() override { ++frames; }
    bool WantsActivation() override { return true; }
    int32_t frames;
};

// A raycaster that appends one prepared hit, through a given camera and with a given priority.
class FixedRaycaster final : public RederEngine::UI::RaycasterBase
{
    REDER_CLASS(FixedRaycaster, RederEngine::UI::RaycasterBase);
    void Raycast(Ref<RederEngine::UI::PointerEventRecord>, Ref<System::Collections::Generic::List<RederEngine::UI::RaycastResult>> results) override
    {
        RederEngine::UI::RaycastResult hit = prepared;
        hit.raycaster = this;
        hit.index = float(results->get_Count());
        results->Add(hit);
    }
    Ref<RederEngine::Camera> EventCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return priority; }
    Ref<RederEngine::Camera> camera;
    int32_t priority;
    RederEngine::UI::RaycastResult prepared;
};
// Input played by the test: touches, a mouse, axes and buttons; buttons and the mouse buttons
// are down or up for the frames the test says.
class ScriptedInput final : public RederEngine::UI::InputSource
{
    REDER_CLASS(ScriptedInput, RederEngine::UI::InputSource);
    bool MousePresent() override { return mousePresent; }
    bool MouseButtonDown(int32_t button) override { return mouseDown[button]; }
    bool MouseButtonUp(int32_t button) override { return mouseUp[button]; }
    bool MouseButtonHeld(int32_t button) override { return mouseHeld[button]; }
    RederEngine::Vector2 MousePosition() override { return mouse; }
    RederEngine::Vector2 MouseScrollDelta() override { return scroll; }
    bool TouchSupported() override { return true; }
    Ref<System::String> CompositionString() override { return Str(composition.c_str()); }
    void SetCompositionCursorPos(RederEngine::Vector2 position) override { compositionCursor = position; }
    int32_t TouchCount() override { return int32_t(touches.size()); }
    RederEngine::Touch GetTouch(int32_t index) override { return touches[size_t(index)]; }
    float AxisRaw(Ref<System::String> name) override { return name->ToUtf8() == "Horizontal" ? axis.x : axis.y; }
    bool ButtonDown(Ref<System::String> name) override
    {
        for (const std::string& down : buttonsDown)
            if (down == name->ToUtf8())
                return true;
        return false;
    }
    static RederEngine::Touch MakeTouch(int32_t finger, RederEngine::Vector2 position, int32_t phase)
    {
        RederEngine::Touch touch{};
        touch.FingerId = finger;
        touch.Position = position;
        touch.Phase = phase;
        return touch;
    }
    static inline std::vector<RederEngine::Touch> touches;
    static inline std::vector<std::string> buttonsDown;
    static inline bool mousePresent;
    static inline bool mouseDown[3], mouseUp[3], mouseHeld[3];
    static inline RederEngine::Vector2 mouse, scroll, axis;
    static inline std::string composition;
    static inline RederEngine::Vector2 compositionCursor{-1, -1};
    static void Clear()
    {
        composition.clear();
        compositionCursor = RederEngine::Vector2{-1, -1};
        touches.clear();
        buttonsDown.clear();
        mousePresent = false;
        for (int32_t i = 0; i < 3; ++i)
            mouseDown[i] = mouseUp[i] = mouseHeld[i] = false;
        mouse = scroll = axis = RederEngine::Vector2{0, 0};
    }
};

// Notes "Name Kind" for the pointer events the test asks it to take: enter and exit, up and
// click, the drag kinds; the click count of each click.
inline std::vector<std::string> s_PointerLog;
inline void NotePointer(RederEngine::MonoBehaviour* self, const char* kind) { s_PointerLog.push_back(self->get_gameObject()->get_name()->ToUtf8() + " " + kind); }

class HoverLogger final : public RederEngine::MonoBehaviour, public RederEngine::UI::IPointerEnterListener, public RederEngine::UI::IPointerExitListener
{
    REDER_CLASS(HoverLogger, RederEngine::MonoBehaviour);
    void HandlePointerEnter(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "Enter"); }
    void HandlePointerExit(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "Exit"); }
};

class ClickLogger final : public RederEngine::MonoBehaviour, public RederEngine::UI::IPointerUpListener, public RederEngine::UI::IPointerClickListener
{
    REDER_CLASS(ClickLogger, RederEngine::MonoBehaviour);
    void HandlePointerUp(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "Up"); }
    void HandlePointerClick(Ref<RederEngine::UI::PointerEventRecord> record) override
    {
        NotePointer(this, "Click");
        clickCounts.push_back(record->clickCount);
    }
    static inline std::vector<int32_t> clickCounts;
};

class DragLogger final : public RederEngine::MonoBehaviour,
                         public RederEngine::UI::IPotentialDragListener,
                         public RederEngine::UI::IBeginDragListener,
                         public RederEngine::UI::IDragListener,
                         public RederEngine::UI::IEndDragListener
{
    REDER_CLASS(DragLogger, RederEngine::MonoBehaviour);
    void HandlePotentialDrag(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "PotentialDrag"); }
    void HandleBeginDrag(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "BeginDrag"); }
    void HandleDrag(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "Drag"); }
    void HandleEndDrag(Ref<RederEngine::UI::PointerEventRecord>) override { NotePointer(this, "EndDrag"); }
};

// Notes the unscaled time of every move it gets.
class MoveLogger final : public RederEngine::MonoBehaviour, public RederEngine::UI::IMoveListener
{
    REDER_CLASS(MoveLogger, RederEngine::MonoBehaviour);
    void HandleMove(Ref<RederEngine::UI::AxisEventRecord>) override { times.push_back(ToolkitTesting::s_UnscaledTime); }
    static inline std::vector<float> times;
};
// The 3D physics queries as the tests script them: every all-hits cast fails (answers null), every
// buffered cast reports one hit.
class ScriptedPhysics final : public System::Object
{
    REDER_CLASS(ScriptedPhysics, System::Object);
    static Ref<System::Array<RederEngine::RaycastHit>> RaycastAll(RederEngine::Ray, float, int32_t) { return nullptr; }
    static int32_t RaycastNonAlloc(RederEngine::Ray, Ref<System::Array<RederEngine::RaycastHit>> hits, float, int32_t)
    {
        hits->begin()[0] = RederEngine::RaycastHit{};
        hits->begin()[0].m_Distance = 1;
        return 1;
    }
};

// A button that notes every state it shows.
class NotedButton final : public RederEngine::UI::Button
{
    REDER_CLASS(NotedButton, RederEngine::UI::Button);
    void ShowState(RederEngine::UI::SelectionState state, bool instant) override
    {
        shown.push_back(state);
        Button::ShowState(state, instant);
    }
    static RederEngine::UI::SelectionState LastShown() { return shown.empty() ? RederEngine::UI::SelectionState(-1) : shown.back(); }
    static inline std::vector<RederEngine::UI::SelectionState> shown;
};
} // namespace UIToolkitTests
