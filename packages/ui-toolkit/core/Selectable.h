// RederEngine.UI.Selectable ("UI/Selectable"): the base of the interactive controls. It keeps one
// selection state per control from the pointer and selection events, shows it by tint, sprite
// swap or animation trigger on a target graphic, and finds the neighbour a navigation move goes to.
#pragma once
#include "api/core/Sprite.h"
#include "api/ui/Canvas.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/Navigation.h"
#include "packages/ui-toolkit/core/SpriteState.h"
#include "packages/ui-toolkit/core/TransitionColors.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

namespace RederEngine
{
class Animator;
}

namespace RederEngine::UI
{
class Image;

enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};

enum class Transition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};

class Selectable : public UIComponent,
                   public IMoveListener,
                   public IPointerDownListener,
                   public IPointerUpListener,
                   public IPointerEnterListener,
                   public IPointerExitListener,
                   public ISelectListener,
                   public IDeselectListener
{
    REDER_CLASS(Selectable, UIComponent);

    using SelectableList = System::Collections::Generic::List<Selectable>;

    struct Statics
    {
        Ref<SelectableList> s_Enabled;
        static void cctor(Statics& statics);
    };

    void ctor();

    // The enabled selectables in the order they were enabled; the list itself.
    static Ref<SelectableList> EnabledSelectables() { return StaticsOf<Selectable>().s_Enabled; }

    // Setters store a different value only, and then show the state again.
    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() { return m_Transition; }
    void set_transition(Transition value);
    TransitionColors get_colors() { return m_Colors; }
    void set_colors(TransitionColors value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    Ref<TransitionTriggers> get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(Ref<TransitionTriggers> value);
    Ref<Graphic> get_transitionGraphic() { return m_TransitionGraphic; }
    void set_transitionGraphic(Ref<Graphic> value);
    bool get_interactable() { return m_Interactable; }
    // Off drops the control from the selection; on recomputes the state.
    void set_interactable(bool value);
    Ref<Image> TargetImage();
    void SetTargetImage(Ref<Image> image);
    Ref<Animator> OwnAnimator();
    SelectionState CurrentState() { return currentState; }

    virtual bool CanInteract() { return canvasGroupsAllow && m_Interactable; }
    virtual void ClearStateNow();
    virtual void ShowState(SelectionState state, bool instant);
    virtual Ref<Selectable> NeighbourLeft();
    virtual Ref<Selectable> NeighbourRight();
    virtual Ref<Selectable> NeighbourUp();
    virtual Ref<Selectable> NeighbourDown();

    void MakeSelected();
    bool IsHeldDown() { return IsActive() && pointerInside && pointerDown; }
    // Obsolete: "Is Pressed no longer requires eventData".
    bool IsHeldDown(Ref<EventRecord>) { return IsHeldDown(); }
    bool ShouldHighlight(Ref<EventRecord> eventData);
    void RecomputeState(Ref<EventRecord> eventData);
    void RefreshFromEvent(Ref<EventRecord> eventData);
    // Shows the stored state, or Disabled while active but not interactable.
    void ApplyState(bool instant);
    void PropertyChanged() { ApplyState(false); }
    void TintTarget(Color color, bool instant);
    void SwapSprite(Ref<Sprite> sprite);
    void FireTrigger(Ref<System::String> name);
    // Equal scores keep the one enabled first; nothing behind or at the edge point is chosen.
    Ref<Selectable> FindNeighbourInDirection(Vector3 direction);
    static Vector3 EdgePoint(Ref<RectTransform> rect, Vector2 direction);
    void MoveSelectionTo(Ref<AxisEventRecord> moveEvent, Ref<Selectable> target);

    void HandleMove(Ref<AxisEventRecord> record) override;
    void HandlePointerDown(Ref<PointerEventRecord> record) override;
    void HandlePointerUp(Ref<PointerEventRecord> record) override;
    void HandlePointerEnter(Ref<PointerEventRecord> record) override;
    void HandlePointerExit(Ref<PointerEventRecord> record) override;
    void HandleSelect(Ref<SystemEventRecord> record) override;
    void HandleDeselect(Ref<SystemEventRecord> record) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override { PropertyChanged(); }

    Navigation m_Navigation;
    Transition m_Transition;
    TransitionColors m_Colors;
    SpriteState m_SpriteState;
    Ref<TransitionTriggers> m_AnimationTriggers;
    bool m_Interactable;
    Ref<Graphic> m_TransitionGraphic;
    bool canvasGroupsAllow;
    SelectionState currentState;
    bool pointerInside;
    bool pointerDown;
    bool isSelected;
    Ref<System::Collections::Generic::List<CanvasGroup>> canvasGroupScratch;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::SelectionState);
REDER_ENUM(RederEngine::UI::Transition);
