#include "packages/ui-toolkit/core/Selectable.h"

#include <limits>
#include "api/animation/Animation.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/events/EventSystem.h"

namespace RederEngine::UI
{
namespace
{
bool SameObject(const Ref<RederEngine::Object>& a, const Ref<RederEngine::Object>& b) { return RederEngine::Object::CompareEngineObjects(a.Get(), b.Get()); }
bool HasBit(NavigationMode mode, int32_t bit) { return (int32_t(mode) & bit) != 0; }
} // namespace

void Selectable::Statics::cctor(Statics& statics) { statics.s_Enabled = New<SelectableList>(); }

void Selectable::ctor()
{
    m_Navigation = Navigation::DefaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = TransitionColors::Default();
    m_AnimationTriggers = New<TransitionTriggers>();
    m_Interactable = true;
    canvasGroupsAllow = true;
    currentState = SelectionState::Normal;
    canvasGroupScratch = New<System::Collections::Generic::List<CanvasGroup>>();
    UIComponent::ctor();
}

void Selectable::set_navigation(Navigation value)
{
    if (m_Navigation.Equals(value))
        return;
    m_Navigation = value;
    PropertyChanged();
}

void Selectable::set_transition(Transition value)
{
    if (m_Transition == value)
        return;
    m_Transition = value;
    PropertyChanged();
}

void Selectable::set_colors(TransitionColors value)
{
    if (m_Colors.Equals(value))
        return;
    m_Colors = value;
    PropertyChanged();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (m_SpriteState.Equals(value))
        return;
    m_SpriteState = value;
    PropertyChanged();
}

void Selectable::set_animationTriggers(Ref<TransitionTriggers> value)
{
    if (PropertySetter::SetReference(m_AnimationTriggers, value))
        PropertyChanged();
}

void Selectable::set_transitionGraphic(Ref<Graphic> value)
{
    if (PropertySetter::SetReference(m_TransitionGraphic, value))
        PropertyChanged();
}

void Selectable::set_interactable(bool value)
{
    if (m_Interactable == value)
        return;
    m_Interactable = value;
    Ref<EventSystem> system = EventSystem::get_current();
    if (!value && IsAlive(system) && SameObject(system->SelectedObject(), get_gameObject()))
        system->SetSelected(nullptr);
    if (value)
        RecomputeState(nullptr);
    PropertyChanged();
}

Ref<Image> Selectable::TargetImage() { return As<Image>(m_TransitionGraphic); }
void Selectable::SetTargetImage(Ref<Image> image) { m_TransitionGraphic = image; }
Ref<Animator> Selectable::OwnAnimator() { return get_gameObject()->GetComponent<Animator>(); }

void Selectable::MakeSelected()
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (!IsAlive(system) || system->IsSelecting())
        return;
    system->SetSelected(get_gameObject());
}

bool Selectable::ShouldHighlight(Ref<EventRecord> eventData)
{
    if (!IsActive() || IsHeldDown())
        return false;
    bool highlight = isSelected;
    if (Ref<PointerEventRecord> pointer = As<PointerEventRecord>(eventData); pointer.Get() != nullptr)
    {
        const bool pressedHere = SameObject(pointer->pressTarget, get_gameObject());
        highlight = highlight || (pointerDown && !pointerInside && pressedHere) || (!pointerDown && pointerInside && pressedHere) ||
                    (!pointerDown && pointerInside && !IsAlive(pointer->pressTarget));
    }
    else
        highlight = highlight || pointerInside;
    return highlight;
}

void Selectable::RecomputeState(Ref<EventRecord> eventData)
{
    if (IsHeldDown())
        currentState = SelectionState::Pressed;
    else
        currentState = ShouldHighlight(eventData) ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::RefreshFromEvent(Ref<EventRecord> eventData)
{
    if (!IsActive() || !CanInteract())
        return;
    RecomputeState(eventData);
    ApplyState(false);
}

void Selectable::ApplyState(bool instant)
{
    ShowState(IsActive() && !CanInteract() ? SelectionState::Disabled : currentState, instant);
}

void Selectable::ShowState(SelectionState state, bool instant)
{
    Color color{0, 0, 0, 1};
    Ref<Sprite> sprite;
    Ref<System::String> trigger = Str("");
    switch (state)
    {
    case SelectionState::Normal:
        color = m_Colors.normalColor;
        trigger = m_AnimationTriggers->normalTrigger;
        break;
    case SelectionState::Highlighted:
        color = m_Colors.highlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = m_AnimationTriggers->highlightedTrigger;
        break;
    case SelectionState::Pressed:
        color = m_Colors.pressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = m_AnimationTriggers->pressedTrigger;
        break;
    case SelectionState::Disabled:
        color = m_Colors.disabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = m_AnimationTriggers->disabledTrigger;
        break;
    }
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        TintTarget(color * m_Colors.tintMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case Transition::Animation:
        FireTrigger(trigger);
        break;
    case Transition::None:
        break;
    }
}

void Selectable::ClearStateNow()
{
    Ref<System::String> normal = m_AnimationTriggers->normalTrigger;
    pointerInside = pointerDown = isSelected = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        TintTarget(Color{1, 1, 1, 1}, true);
        break;
    case Transition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case Transition::Animation:
        FireTrigger(normal);
        break;
    case Transition::None:
        break;
    }
}

void Selectable::TintTarget(Color color, bool instant)
{
    if (!IsAlive(m_TransitionGraphic))
        return;
    m_TransitionGraphic->FadeToColor(color, instant ? 0.0f : m_Colors.fadeDuration, true, true);
}

void Selectable::SwapSprite(Ref<Sprite> sprite)
{
    if (Ref<Image> image = TargetImage(); IsAlive(image))
        image->SetSubstituteSprite(sprite);
}

void Selectable::FireTrigger(Ref<System::String> name)
{
    if (m_Transition != Transition::Animation)
        return;
    Ref<Animator> animator = OwnAnimator();
    if (!IsAlive(animator) || !animator->get_isActiveAndEnabled() || !animator->get_hasBoundPlayables() || name.Get() == nullptr || name->get_Length() == 0)
        return;
    animator->ResetTrigger(m_AnimationTriggers->normalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->pressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->highlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->disabledTrigger);
    animator->SetTrigger(name);
}

Ref<Selectable> Selectable::NeighbourLeft()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    return HasBit(m_Navigation.m_Mode, 1) ? FindNeighbourInDirection(get_transform()->get_rotation() * Vector3{-1, 0, 0}) : nullptr;
}

Ref<Selectable> Selectable::NeighbourRight()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnRight;
    return HasBit(m_Navigation.m_Mode, 1) ? FindNeighbourInDirection(get_transform()->get_rotation() * Vector3{1, 0, 0}) : nullptr;
}

Ref<Selectable> Selectable::NeighbourUp()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnUp;
    return HasBit(m_Navigation.m_Mode, 2) ? FindNeighbourInDirection(get_transform()->get_rotation() * Vector3{0, 1, 0}) : nullptr;
}

Ref<Selectable> Selectable::NeighbourDown()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnDown;
    return HasBit(m_Navigation.m_Mode, 2) ? FindNeighbourInDirection(get_transform()->get_rotation() * Vector3{0, -1, 0}) : nullptr;
}

Vector3 Selectable::EdgePoint(Ref<RectTransform> rect, Vector2 direction)
{
    if (rect.Get() == nullptr)
        return Vector3{0, 0, 0};
    if (direction.x * direction.x + direction.y * direction.y >= 1e-10f)
    {
        const float larger = std::max(std::abs(direction.x), std::abs(direction.y));
        direction = Vector2{direction.x / larger, direction.y / larger};
    }
    const Rect r = rect->get_rect();
    const Vector2 center = r.get_center(), size = r.get_size();
    return Vector3{center.x + size.x * (direction.x * 0.5f), center.y + size.y * (direction.y * 0.5f), 0};
}

Ref<Selectable> Selectable::FindNeighbourInDirection(Vector3 direction)
{
    const Vector3 d = Vector3::UnitOf(direction);
    Ref<Transform> own = get_transform();
    const Vector3 local = Quaternion::Inverse(own->get_rotation()) * d;
    const Vector3 origin = own->TransformPoint(EdgePoint(As<RectTransform>(own), Vector2{local.x, local.y}));
    Ref<Selectable> best;
    float bestScore = -std::numeric_limits<float>::infinity();
    Ref<SelectableList> enabled = EnabledSelectables();
    for (int32_t i = 0; i < enabled->get_Count(); ++i)
    {
        Ref<Selectable> candidate = enabled->get_Item(i);
        if (candidate.Get() == this || !IsAlive(candidate) || !candidate->CanInteract() || candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Ref<Transform> transform = candidate->get_transform();
        Vector3 center{0, 0, 0};
        if (Ref<RectTransform> rect = As<RectTransform>(transform); rect.Get() != nullptr)
            center = Vector3{rect->get_rect().get_center().x, rect->get_rect().get_center().y, 0};
        const Vector3 v = transform->TransformPoint(center) - origin;
        const float dot = Vector3::Dot(d, v);
        if (dot <= 0)
            continue;
        const float score = dot / Vector3::Dot(v, v);
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void Selectable::MoveSelectionTo(Ref<AxisEventRecord> moveEvent, Ref<Selectable> target)
{
    if (IsAlive(target) && target->IsActive())
        moveEvent->SetSelectedObject(target->get_gameObject());
}

void Selectable::HandleMove(Ref<AxisEventRecord> record)
{
    switch (record->moveDirection)
    {
    case NavDirection::Left:
        MoveSelectionTo(record, NeighbourLeft());
        break;
    case NavDirection::Up:
        MoveSelectionTo(record, NeighbourUp());
        break;
    case NavDirection::Right:
        MoveSelectionTo(record, NeighbourRight());
        break;
    case NavDirection::Down:
        MoveSelectionTo(record, NeighbourDown());
        break;
    case NavDirection::None:
        break;
    }
}

void Selectable::HandlePointerDown(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left)
        return;
    Ref<EventSystem> system = EventSystem::get_current();
    if (CanInteract() && m_Navigation.m_Mode != NavigationMode::None && IsAlive(system))
        system->SetSelected(get_gameObject(), record);
    pointerDown = true;
    RefreshFromEvent(record);
}

void Selectable::HandlePointerUp(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left)
        return;
    pointerDown = false;
    RefreshFromEvent(record);
}

void Selectable::HandlePointerEnter(Ref<PointerEventRecord> record)
{
    pointerInside = true;
    RefreshFromEvent(record);
}

void Selectable::HandlePointerExit(Ref<PointerEventRecord> record)
{
    pointerInside = false;
    RefreshFromEvent(record);
}

void Selectable::HandleSelect(Ref<SystemEventRecord> record)
{
    isSelected = true;
    RefreshFromEvent(record);
}

void Selectable::HandleDeselect(Ref<SystemEventRecord> record)
{
    isSelected = false;
    RefreshFromEvent(record);
}

void Selectable::Awake()
{
    UIComponent::Awake();
    if (!IsAlive(m_TransitionGraphic))
        m_TransitionGraphic = get_gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponent::OnEnable();
    EnabledSelectables()->Add(this);
    currentState = isSelected ? SelectionState::Highlighted : SelectionState::Normal;
    ApplyState(true);
}

void Selectable::OnDisable()
{
    EnabledSelectables()->Remove(this);
    ClearStateNow();
    UIComponent::OnDisable();
}

void Selectable::OnTransformParentChanged()
{
    UIComponent::OnTransformParentChanged();
    OnCanvasGroupChanged();
}

void Selectable::OnCanvasGroupChanged()
{
    bool allowed = true;
    for (Ref<Transform> t = get_transform(); t.Get() != nullptr; t = t->get_parent())
    {
        t->get_gameObject()->GetComponents(canvasGroupScratch);
        bool stop = false;
        for (int32_t i = 0; i < canvasGroupScratch->get_Count(); ++i)
        {
            Ref<CanvasGroup> group = canvasGroupScratch->get_Item(i);
            if (!group->get_interactable())
            {
                allowed = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    if (allowed == canvasGroupsAllow)
        return;
    canvasGroupsAllow = allowed;
    PropertyChanged();
}

REDER_CLASS_BEGIN(Selectable, "RederEngine.UI", "Selectable")
    d.Attribute<AddComponentMenu>("UI/Selectable");
    REDER_IMPLEMENTS(IMoveListener);
    REDER_IMPLEMENTS(IPointerDownListener);
    REDER_IMPLEMENTS(IPointerUpListener);
    REDER_IMPLEMENTS(IPointerEnterListener);
    REDER_IMPLEMENTS(IPointerExitListener);
    REDER_IMPLEMENTS(ISelectListener);
    REDER_IMPLEMENTS(IDeselectListener);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Enabled);
    REDER_FIELD_ACCESS(m_Navigation, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"navigation">>();
    REDER_FIELD_ACCESS(m_Transition, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"transition">>();
    REDER_FIELD_ACCESS(m_Colors, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"colors">>();
    REDER_FIELD_ACCESS(m_SpriteState, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"spriteState">>();
    REDER_FIELD_ACCESS(m_AnimationTriggers, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"animationTriggers">>();
    REDER_FIELD_ACCESS(m_Interactable, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_TransitionGraphic, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"highlightGraphic">>().Attribute<Serialization::FormerlySerializedAs<"m_HighlightGraphic">>();
    REDER_FIELD_ACCESS(canvasGroupsAllow, kFieldPrivate);
    REDER_FIELD_ACCESS(currentState, kFieldPrivate);
    REDER_FIELD_ACCESS(pointerInside, kFieldPrivate);
    REDER_FIELD_ACCESS(pointerDown, kFieldPrivate);
    REDER_FIELD_ACCESS(isSelected, kFieldPrivate);
    REDER_FIELD_ACCESS(canvasGroupScratch, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(EnabledSelectables);
    REDER_METHOD(get_navigation);
    REDER_METHOD(set_navigation);
    REDER_METHOD(get_transition);
    REDER_METHOD(set_transition);
    REDER_METHOD(get_colors);
    REDER_METHOD(set_colors);
    REDER_METHOD(get_spriteState);
    REDER_METHOD(set_spriteState);
    REDER_METHOD(get_animationTriggers);
    REDER_METHOD(set_animationTriggers);
    REDER_METHOD(get_transitionGraphic);
    REDER_METHOD(set_transitionGraphic);
    REDER_METHOD(get_interactable);
    REDER_METHOD(set_interactable);
    REDER_METHOD(CanInteract);
    REDER_METHOD(ClearStateNow);
    REDER_METHOD(ShowState);
    REDER_METHOD(NeighbourLeft);
    REDER_METHOD(NeighbourRight);
    REDER_METHOD(NeighbourUp);
    REDER_METHOD(NeighbourDown);
    REDER_METHOD(MakeSelected);
    REDER_METHOD_SIGNATURE(IsHeldDown, bool());
    REDER_METHOD_SIGNATURE(IsHeldDown, bool(Ref<EventRecord>));
    REDER_METHOD(FindNeighbourInDirection);
    REDER_METHOD(HandleMove);
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(HandlePointerUp);
    REDER_METHOD(HandlePointerEnter);
    REDER_METHOD(HandlePointerExit);
    REDER_METHOD(HandleSelect);
    REDER_METHOD(HandleDeselect);
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnTransformParentChanged);
    REDER_METHOD(OnCanvasGroupChanged);
    REDER_METHOD(OnDidApplyAnimationProperties);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::SelectionState, "RederEngine.UI", "SelectionState")
    REDER_ENUM_VALUE(Normal);
    REDER_ENUM_VALUE(Highlighted);
    REDER_ENUM_VALUE(Pressed);
    REDER_ENUM_VALUE(Disabled);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::Transition, "RederEngine.UI", "Transition")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(ColorTint);
    REDER_ENUM_VALUE(SpriteSwap);
    REDER_ENUM_VALUE(Animation);
REDER_VALUE_TYPE_END()
