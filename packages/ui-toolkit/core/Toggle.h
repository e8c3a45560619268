// RederEngine.UI.Toggle ("UI/Toggle"): a selectable that a click or a submit flips, showing its
// state by fading a check checkGraphic; ToggleGroup ("UI/Toggle Group") keeps at most one of its
// toggles on, and unless it allows switching off, exactly one once any is.
#pragma once
#include "api/core/RederEvent.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace RederEngine::UI
{
class ToggleGroup;

enum class ToggleTransition : int32_t
{
    None = 0,
    Fade = 1,
};

class ToggleValueEvent final : public Events::RederEvent1<bool>
{
    REDER_CLASS(ToggleValueEvent, Events::RederEvent1<bool>);
};

class Toggle : public Selectable, public IPointerClickListener, public ISubmitListener, public IRebuildElement
{
    REDER_CLASS(Toggle, Selectable);

    void ctor();

    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    Ref<ToggleGroup> get_group() { return m_Group; }
    void set_group(Ref<ToggleGroup> value);
    Ref<ToggleValueEvent> get_onValueChanged() { return onValueChanged; }
    // Setting the state it has does nothing; in a group the others go off, and the last one on
    // stays on unless the group allows switching off.
    void Set(bool value, bool notify);
    void SetGroup(Ref<ToggleGroup> newGroup, bool assign);
    void PlayEffect(bool instant);
    void Flip();

    void HandlePointerClick(Ref<PointerEventRecord> record) override;
    void HandleSubmit(Ref<SystemEventRecord> record) override;
    void Rebuild(RebuildStage) override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(true); }
    void OnDidApplyAnimationProperties() override;

    ToggleTransition transitionMode;
    Ref<Graphic> checkGraphic;
    Ref<ToggleGroup> m_Group;
    Ref<ToggleValueEvent> onValueChanged;
    bool m_IsOn;
};

class ToggleGroup : public UIComponent
{
    REDER_CLASS(ToggleGroup, UIComponent);

    using ToggleList = System::Collections::Generic::List<Toggle>;

    void ctor();

    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void Register(Ref<Toggle> toggle);
    void Unregister(Ref<Toggle> toggle);
    // Turns every other toggle off; a toggle not in the group is an argument error.
    void NotifyOn(Ref<Toggle> toggle);
    bool AnyOn();
    // The toggles that are on when iterated, in list order.
    Ref<System::Collections::IEnumerator> ActiveToggles();
    void SwitchAllOff();

    bool m_AllowSwitchOff;
    Ref<ToggleList> m_Toggles;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::ToggleTransition);
