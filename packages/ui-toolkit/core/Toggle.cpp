#include "packages/ui-toolkit/core/Toggle.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/math/Mathf.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void Toggle::ctor()
{
    transitionMode = ToggleTransition::Fade;
    onValueChanged = New<ToggleValueEvent>();
    Selectable::ctor();
}

void Toggle::set_group(Ref<ToggleGroup> value)
{
    SetGroup(value, true);
    PlayEffect(true);
}

void Toggle::SetGroup(Ref<ToggleGroup> newGroup, bool assign)
{
    Ref<ToggleGroup> old = m_Group;
    if (IsAlive(m_Group))
        m_Group->Unregister(this);
    if (assign)
        m_Group = newGroup;
    if (IsAlive(newGroup) && IsActive())
        newGroup->Register(this);
    if (IsAlive(newGroup) && !RederEngine::Object::CompareEngineObjects(newGroup.Get(), old.Get()) && m_IsOn && IsActive())
        newGroup->NotifyOn(this);
}

void Toggle::Set(bool value, bool notify)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (IsAlive(m_Group) && IsActive() && (m_IsOn || (!m_Group->AnyOn() && !m_Group->get_allowSwitchOff())))
    {
        m_IsOn = true;
        m_Group->NotifyOn(this);
    }
    PlayEffect(transitionMode == ToggleTransition::None);
    if (!notify)
        return;
    UISystemProfilerApi::AddMarker(Str("Toggle.value"), this);
    onValueChanged->Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    if (!IsAlive(checkGraphic))
        return;
    checkGraphic->FadeToAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::Flip()
{
    if (!IsActive() || !CanInteract())
        return;
    set_isOn(!m_IsOn);
}

void Toggle::HandlePointerClick(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left)
        return;
    Flip();
}

void Toggle::HandleSubmit(Ref<SystemEventRecord>) { Flip(); }

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (IsAlive(checkGraphic))
    {
        const bool shown = !Mathf::NearlyEqual(checkGraphic->GetCanvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != shown)
        {
            m_IsOn = shown;
            Set(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

void ToggleGroup::ctor()
{
    m_Toggles = New<ToggleList>();
    UIComponent::ctor();
}

void ToggleGroup::Register(Ref<Toggle> toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::Unregister(Ref<Toggle> toggle) { m_Toggles->Remove(toggle); }

void ToggleGroup::NotifyOn(Ref<Toggle> toggle)
{
    if (toggle.Get() == nullptr || !m_Toggles->Contains(toggle))
    {
        const std::string name = toggle.Get() != nullptr ? toggle->get_gameObject()->get_name()->ToUtf8() : std::string("null");
        ThrowNew<System::ArgumentException>(Str(("Toggle " + name + " is not part of ToggleGroup " + get_gameObject()->get_name()->ToUtf8()).c_str()));
    }
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i).Get() != toggle.Get())
            m_Toggles->get_Item(i)->set_isOn(false);
}

bool ToggleGroup::AnyOn()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            return true;
    return false;
}

Ref<System::Collections::IEnumerator> ToggleGroup::ActiveToggles()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (Ref<Toggle> toggle = m_Toggles->get_Item(i); toggle->get_isOn())
            co_yield toggle;
}

void ToggleGroup::SwitchAllOff()
{
    const bool allowed = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->set_isOn(false);
    m_AllowSwitchOff = allowed;
}

REDER_CLASS_BEGIN(ToggleValueEvent, "RederEngine.UI", "ToggleValueEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(Toggle, "RederEngine.UI", "Toggle")
    d.Attribute<AddComponentMenu>("UI/Toggle");
    REDER_IMPLEMENTS(IPointerClickListener);
    REDER_IMPLEMENTS(ISubmitListener);
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_FIELD(transitionMode);
    REDER_FIELD(checkGraphic);
    REDER_FIELD_ACCESS(m_Group, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD(onValueChanged);
    REDER_FIELD_ACCESS(m_IsOn, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_isOn);
    REDER_METHOD(set_isOn);
    REDER_METHOD(get_group);
    REDER_METHOD(set_group);
    REDER_METHOD(Set);
    REDER_METHOD(SetGroup);
    REDER_METHOD(PlayEffect);
    REDER_METHOD(Flip);
    REDER_METHOD(HandlePointerClick);
    REDER_METHOD(HandleSubmit);
    REDER_METHOD(Rebuild);
    REDER_METHOD(ElementTransform);
    REDER_METHOD(OnLayoutRebuilt);
    REDER_METHOD(OnGraphicRebuilt);
    REDER_METHOD(HasBeenDestroyed);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Start);
    REDER_METHOD(OnDidApplyAnimationProperties);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ToggleGroup, "RederEngine.UI", "ToggleGroup")
    d.Attribute<AddComponentMenu>("UI/Toggle Group");
    REDER_FIELD_ACCESS(m_AllowSwitchOff, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Toggles, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_allowSwitchOff);
    REDER_METHOD(set_allowSwitchOff);
    REDER_METHOD(Register);
    REDER_METHOD(Unregister);
    REDER_METHOD(NotifyOn);
    REDER_METHOD(AnyOn);
    REDER_METHOD(ActiveToggles);
    REDER_METHOD(SwitchAllOff);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ToggleTransition, "RederEngine.UI", "ToggleTransition")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Fade);
REDER_VALUE_TYPE_END()
