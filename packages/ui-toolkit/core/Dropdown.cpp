#include "packages/ui-toolkit/core/Dropdown.h"

#include <algorithm>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Time.h"
#include "api/core/YieldInstructions.h"
#include "api/ui/Canvas.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/RecyclePool.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/GraphicRaycaster.h"

namespace RederEngine::UI
{
namespace
{
using System::Collections::Generic::List;

// The dropdown's own strings: object names, the profiler marker and the template errors.
namespace Names
{
constexpr const char* kList = "Dropdown List";
constexpr const char* kBlocker = "Blocker";
constexpr const char* kRowPrefix = "Item ";
constexpr const char* kRowSeparator = ": ";
constexpr const char* kValueMarker = "Dropdown.value";
constexpr const char* kNoTemplate = "The dropdown has no list template.";
constexpr const char* kNoToggle = "The dropdown template has no active toggle for its rows.";
constexpr const char* kToggleOnTemplate = "The dropdown template's row toggle may not sit on the template object itself.";
constexpr const char* kToggleParentNotRect = "The dropdown template's row toggle must have a rect transform as its parent.";
constexpr const char* kItemTextOutside = "The dropdown's item text must be on the row toggle's object or below it.";
constexpr const char* kItemImageOutside = "The dropdown's item image must be on the row toggle's object or below it.";
} // namespace Names

constexpr float kFadeSeconds = 0.15f;
constexpr int32_t kListSortingOrder = 30000;

bool IsOnOrBelow(const Ref<Component>& component, const Ref<Transform>& root)
{
    return IsAlive(component) && component->get_transform()->IsChildOf(root);
}

template<class T>
Ref<T> GetOrAdd(const Ref<GameObject>& object)
{
    Ref<T> found = object->GetComponent<T>();
    return IsAlive(found) ? found : object->AddComponent<T>();
}

void ShowSprite(const Ref<Image>& image, const Ref<Sprite>& sprite)
{
    image->SetSprite(sprite);
    image->set_enabled(IsAlive(sprite));
}
} // namespace

void DropdownOption::ctor(Ref<System::String> optionText, Ref<Sprite> optionImage)
{
    text = optionText;
    image = optionImage;
}

void DropdownRow::HandlePointerEnter(Ref<PointerEventRecord>)
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (IsAlive(system))
        system->SetSelected(get_gameObject());
}

void DropdownRow::HandleCancel(Ref<SystemEventRecord>)
{
    Ref<Dropdown> dropdown = get_gameObject()->GetComponentInParent<Dropdown>();
    if (IsAlive(dropdown))
        dropdown->CloseList();
}

void Dropdown::ctor()
{
    options = New<DropdownOptionList>();
    valueChanged = New<DropdownValueEvent>();
    rows = New<RowList>();
    templateValid = false;
    Selectable::ctor();
}

// A new template has not been equipped with its row yet: the next opening prepares it.
void Dropdown::set_listTemplate(Ref<RectTransform> v)
{
    if (!RederEngine::Object::CompareEngineObjects(listTemplate.Get(), v.Get()))
        templateValid = false;
    listTemplate = v;
    RefreshCaption();
}

void Dropdown::set_captionText(Ref<Text> v)
{
    captionText = v;
    RefreshCaption();
}

void Dropdown::set_captionImage(Ref<Image> v)
{
    captionImage = v;
    RefreshCaption();
}

void Dropdown::set_itemText(Ref<Text> v)
{
    itemText = v;
    RefreshCaption();
}

void Dropdown::set_itemImage(Ref<Image> v)
{
    itemImage = v;
    RefreshCaption();
}

void Dropdown::set_options(Ref<Options> v)
{
    options->options = v;
    RefreshCaption();
}

void Dropdown::AddOptions(Ref<Options> added)
{
    for (int32_t i = 0; i < added->get_Count(); ++i)
        options->options->Add((*added)[i]);
    RefreshCaption();
}

void Dropdown::AddOptions(Ref<List<System::String>> texts)
{
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        options->options->Add(New<DropdownOption>(Ref<System::String>((*texts)[i])));
    RefreshCaption();
}

void Dropdown::AddOptions(Ref<List<Sprite>> images)
{
    for (int32_t i = 0; i < images->get_Count(); ++i)
        options->options->Add(New<DropdownOption>(Ref<Sprite>((*images)[i])));
    RefreshCaption();
}

void Dropdown::ClearOptions()
{
    options->options->Clear();
    RefreshCaption();
}

void Dropdown::RefreshCaption()
{
    Ref<Options> list = options->options;
    Ref<DropdownOption> option = list->get_Count() > 0 ? Ref<DropdownOption>((*list)[std::clamp(value, 0, list->get_Count() - 1)]) : nullptr;
    const bool any = option.Get() != nullptr;
    Ref<System::String> text = any ? option->text : nullptr;
    if (IsAlive(captionText))
        captionText->SetText(text.Get() != nullptr ? text : Str(""));
    if (IsAlive(captionImage))
        ShowSprite(captionImage, any ? option->image : nullptr);
}

void Dropdown::SetValue(int32_t newValue)
{
    const int32_t count = options->options->get_Count();
    if (Application::get_isPlaying() && (newValue == value || count == 0))
        return;
    value = std::clamp(newValue, 0, std::max(count - 1, 0));
    RefreshCaption();
    UISystemProfilerApi::AddMarker(Str(Names::kValueMarker), this);
    valueChanged->Invoke(value);
}

bool Dropdown::PrepareTemplate()
{
    templateValid = false;
    if (!IsAlive(listTemplate))
    {
        Debug::LogError(Str(Names::kNoTemplate), this);
        return false;
    }
    Ref<GameObject> templateObject = listTemplate->get_gameObject();
    templateObject->SetActive(true);
    Ref<Toggle> toggle = templateObject->GetComponentInChildren<Toggle>(false);
    templateValid = true;
    const char* error = nullptr;
    if (!IsAlive(toggle))
        error = Names::kNoToggle;
    else if (toggle->get_transform() == Ref<Transform>(listTemplate))
        error = Names::kToggleOnTemplate;
    else if (!IsAlive(Cast<RectTransform>(toggle->get_transform()->get_parent())))
        error = Names::kToggleParentNotRect;
    else if (IsAlive(itemText) && !IsOnOrBelow(itemText, toggle->get_transform()))
        error = Names::kItemTextOutside;
    else if (IsAlive(itemImage) && !IsOnOrBelow(itemImage, toggle->get_transform()))
        error = Names::kItemImageOutside;
    if (error != nullptr)
    {
        Debug::LogError(Str(error), listTemplate);
        templateValid = false;
        templateObject->SetActive(false);
        return false;
    }
    Ref<DropdownRow> row = toggle->get_gameObject()->AddComponent<DropdownRow>();
    row->text = itemText;
    row->image = itemImage;
    row->toggle = toggle;
    row->rectTransform = Cast<RectTransform>(toggle->get_transform());
    Ref<Canvas> canvas = GetOrAdd<Canvas>(templateObject);
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kListSortingOrder);
    GetOrAdd<GraphicRaycaster>(templateObject);
    GetOrAdd<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    templateValid = true;
    return true;
}

void Dropdown::OpenList()
{
    if (!IsActive() || !CanInteract() || IsAlive(openList))
        return;
    if (!templateValid && !PrepareTemplate())
        return;
    Ref<List<Canvas>> canvases = ListRecycler<Canvas>::Acquire();
    get_gameObject()->GetComponentsInParent(false, canvases);
    Ref<Canvas> host = canvases->get_Count() > 0 ? Ref<Canvas>((*canvases)[0]) : nullptr;
    ListRecycler<Canvas>::Recycle(canvases);
    if (!IsAlive(host))
        return;

    Ref<GameObject> templateObject = listTemplate->get_gameObject();
    templateObject->SetActive(true);
    openList = CreateList(templateObject);
    openList->set_name(Str(Names::kList));
    openList->SetActive(true);
    Ref<RectTransform> listRect = Cast<RectTransform>(openList->get_transform());
    listRect->SetParent(listTemplate->get_parent(), false);

    Ref<DropdownRow> rowTemplate = openList->GetComponentInChildren<DropdownRow>(false);
    Ref<RectTransform> content = Cast<RectTransform>(rowTemplate->rectTransform->get_parent());
    rowTemplate->get_gameObject()->SetActive(true);

    const Rect contentRect = content->get_rect(), rowRect = rowTemplate->rectTransform->get_rect();
    const Vector3 rowPosition = rowTemplate->rectTransform->get_localPosition();
    const Vector2 offsetMin{rowRect.get_min().x - contentRect.get_min().x + rowPosition.x, rowRect.get_min().y - contentRect.get_min().y + rowPosition.y};
    const Vector2 offsetMax{rowRect.get_max().x - contentRect.get_max().x + rowPosition.x, rowRect.get_max().y - contentRect.get_max().y + rowPosition.y};
    const float rowHeight = rowRect.m_Height;

    rows->Clear();
    Ref<Toggle> previous;
    Ref<Options> list = options->options;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<DropdownRow> row = AddRow((*list)[i], rowTemplate, rows);
        if (!IsAlive(row))
            continue;
        Ref<Toggle> toggle = row->toggle;
        toggle->set_isOn(i == value);
        toggle->get_onValueChanged()->AddCallback(
            Events::RederAction1<bool>::FromLambda([self = Ref<Dropdown>(this), toggle](bool) { self->OnRowToggled(toggle); }));
        if (toggle->get_isOn())
            toggle->MakeSelected();
        if (IsAlive(previous))
        {
            Navigation before = previous->get_navigation(), after = toggle->get_navigation();
            before.m_Mode = after.m_Mode = NavigationMode::Explicit;
            before.m_SelectOnDown = before.m_SelectOnRight = toggle;
            after.m_SelectOnLeft = after.m_SelectOnUp = previous;
            previous->set_navigation(before);
            toggle->set_navigation(after);
        }
        previous = toggle;
    }

    const int32_t count = rows->get_Count();
    content->set_sizeDelta(Vector2{content->get_sizeDelta().x, rowHeight * float(count) + offsetMin.y - offsetMax.y});
    const float extra = listRect->get_rect().m_Height - content->get_rect().m_Height;
    if (extra > 0)
        listRect->set_sizeDelta(Vector2{listRect->get_sizeDelta().x, listRect->get_sizeDelta().y - extra});

    // A list that would leave the host canvas opens the other way on that axis.
    Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
    listRect->GetWorldCorners(corners);
    Ref<RectTransform> hostRect = Cast<RectTransform>(host->get_transform());
    const Rect hostBox = hostRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 local = hostRect->InverseTransformPoint((*corners)[i]);
            const float at = axis == 0 ? local.x : local.y;
            const float low = axis == 0 ? hostBox.get_min().x : hostBox.get_min().y;
            const float high = axis == 0 ? hostBox.get_max().x : hostBox.get_max().y;
            outside = outside || at < low || at > high;
        }
        if (outside)
            RectTransformUtility::MirrorLayoutOnAxis(listRect, axis, false, false);
    }

    for (int32_t k = 0; k < count; ++k)
    {
        Ref<RectTransform> rect = (*rows)[k]->rectTransform;
        rect->set_anchorMin(Vector2{rect->get_anchorMin().x, 0});
        rect->set_anchorMax(Vector2{rect->get_anchorMax().x, 0});
        rect->set_anchoredPosition(Vector2{rect->get_anchoredPosition().x, offsetMin.y + rowHeight * float(count - 1 - k) + rowHeight * rect->get_pivot().y});
        rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, rowHeight});
    }

    FadeList(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    rowTemplate->get_gameObject()->SetActive(false);
    blocker = CreateBlocker(host);
}

Ref<DropdownRow> Dropdown::AddRow(Ref<DropdownOption> option, Ref<DropdownRow> rowTemplate, Ref<RowList> rowList)
{
    Ref<DropdownRow> row = CreateRow(rowTemplate);
    if (!IsAlive(row))
        return nullptr;
    row->rectTransform->SetParent(rowTemplate->rectTransform->get_parent(), false);
    row->get_gameObject()->SetActive(true);
    Ref<System::String> name = System::String::Concat(Str(Names::kRowPrefix), System::String::Format(Str("{0}"), Box(rowList->get_Count())));
    if (option->text.Get() != nullptr)
        name = System::String::Concat(name, Str(Names::kRowSeparator), option->text);
    row->get_gameObject()->set_name(name);
    if (IsAlive(row->toggle))
        row->toggle->set_isOn(false);
    if (IsAlive(row->text))
        row->text->SetText(option->text);
    if (IsAlive(row->image))
        ShowSprite(row->image, option->image);
    rowList->Add(row);
    return row;
}

void Dropdown::OnRowToggled(Ref<Toggle> toggle)
{
    if (!toggle->get_isOn())
    {
        toggle->set_isOn(true);
        return; // the listener call for the now-on state does the rest
    }
    Ref<Transform> parent = toggle->get_transform()->get_parent();
    int32_t index = -1;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (parent->GetChild(i) == toggle->get_transform())
        {
            index = i - 1; // the row template is the content's first child
            break;
        }
    if (index < 0)
        return;
    SetValue(index);
    CloseList();
}

void Dropdown::CloseList()
{
    if (IsAlive(openList))
    {
        FadeList(kFadeSeconds, 0.0f);
        if (IsActive())
            StartCoroutine(DestroyListLater(kFadeSeconds));
    }
    if (IsAlive(blocker))
        DestroyBlocker(blocker);
    blocker = nullptr;
    MakeSelected();
}

Ref<System::Collections::IEnumerator> Dropdown::DestroyListLater(float delay)
{
    co_yield New<WaitForRealtimeSeconds>(delay);
    for (int32_t i = 0; i < rows->get_Count(); ++i)
        if (IsAlive(Ref<DropdownRow>((*rows)[i])))
            DestroyRow((*rows)[i]);
    rows->Clear();
    if (IsAlive(openList))
        DestroyList(openList);
    openList = nullptr;
}

void Dropdown::FadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    FloatTween tween{};
    tween.m_Duration = duration;
    tween.m_FromValue = start;
    tween.m_ToValue = end;
    tween.m_UseUnscaledTime = true;
    tween.AddListener(Events::RederAction1<float>::FromLambda([self = Ref<Dropdown>(this)](float alpha) { self->SetListAlpha(alpha); }));
    fadePlayer->Play(tween);
}

void Dropdown::FadeList(float duration, float end)
{
    if (!IsAlive(openList))
        return;
    FadeList(duration, openList->GetComponent<CanvasGroup>()->get_alpha(), end);
}

void Dropdown::SetListAlpha(float alpha)
{
    if (IsAlive(openList))
        openList->GetComponent<CanvasGroup>()->set_alpha(alpha);
}

Ref<GameObject> Dropdown::CreateBlocker(Ref<Canvas> hostCanvas)
{
    Ref<GameObject> object = New<GameObject>(Str(Names::kBlocker));
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetParent(hostCanvas->get_transform(), false);
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->set_sizeDelta(Vector2{0, 0});
    Ref<Canvas> canvas = object->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    if (IsAlive(openList))
    {
        Ref<Canvas> listCanvas = openList->GetComponent<Canvas>();
        canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
        canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    }
    object->AddComponent<GraphicRaycaster>();
    object->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0});
    object->AddComponent<Button>()->get_onClick()->AddCallback(
        Events::RederAction::FromLambda([self = Ref<Dropdown>(this)] { self->CloseList(); }));
    return object;
}

void Dropdown::DestroyBlocker(Ref<GameObject> object) { Object::Destroy(object); }

Ref<GameObject> Dropdown::CreateList(Ref<GameObject> templateObject) { return Cast<GameObject>(Object::Instantiate(templateObject)); }

void Dropdown::DestroyList(Ref<GameObject> object) { Object::Destroy(object); }

Ref<DropdownRow> Dropdown::CreateRow(Ref<DropdownRow> rowTemplate) { return Cast<DropdownRow>(Object::Instantiate(rowTemplate)); }

void Dropdown::HandlePointerClick(Ref<PointerEventRecord>) { OpenList(); }
void Dropdown::HandleSubmit(Ref<SystemEventRecord>) { OpenList(); }
void Dropdown::HandleCancel(Ref<SystemEventRecord>) { CloseList(); }

void Dropdown::Awake()
{
    Selectable::Awake();
    fadePlayer = New<TweenPlayer<FloatTween>>();
    fadePlayer->Bind(this);
    if (IsAlive(captionImage))
        captionImage->set_enabled(IsAlive(captionImage->GetSprite()));
    if (IsAlive(listTemplate))
        listTemplate->get_gameObject()->SetActive(false);
}

void Dropdown::Start()
{
    Selectable::Start();
    RefreshCaption();
}

REDER_CLASS_BEGIN(DropdownOption, "RederEngine.UI", "DropdownOption")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(text, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(image, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<Sprite>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<Sprite>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(DropdownOptionList, "RederEngine.UI", "DropdownOptionList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(options, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(DropdownValueEvent, "RederEngine.UI", "DropdownValueEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(DropdownRow, "RederEngine.UI", "DropdownRow")
    REDER_IMPLEMENTS(IPointerEnterListener);
    REDER_IMPLEMENTS(ICancelListener);
    REDER_FIELD_ACCESS(text, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(image, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(rectTransform, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(toggle, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_text);
    REDER_METHOD(set_text);
    REDER_METHOD(get_image);
    REDER_METHOD(set_image);
    REDER_METHOD(get_rectTransform);
    REDER_METHOD(set_rectTransform);
    REDER_METHOD(get_toggle);
    REDER_METHOD(set_toggle);
    REDER_METHOD(HandlePointerEnter);
    REDER_METHOD(HandleCancel);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Dropdown, "RederEngine.UI", "Dropdown")
    d.Attribute<AddComponentMenu>("UI/Dropdown");
    REDER_IMPLEMENTS(IPointerClickListener);
    REDER_IMPLEMENTS(ISubmitListener);
    REDER_IMPLEMENTS(ICancelListener);
    REDER_FIELD_ACCESS(listTemplate, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(captionText, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(captionImage, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(itemText, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(itemImage, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(value, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(options, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(valueChanged, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(openList, kFieldPrivate);
    REDER_FIELD_ACCESS(blocker, kFieldPrivate);
    REDER_FIELD_ACCESS(rows, kFieldPrivate);
    REDER_FIELD_ACCESS(fadePlayer, kFieldPrivate);
    REDER_FIELD_ACCESS(templateValid, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_listTemplate);
    REDER_METHOD(set_listTemplate);
    REDER_METHOD(get_captionText);
    REDER_METHOD(set_captionText);
    REDER_METHOD(get_captionImage);
    REDER_METHOD(set_captionImage);
    REDER_METHOD(get_itemText);
    REDER_METHOD(set_itemText);
    REDER_METHOD(get_itemImage);
    REDER_METHOD(set_itemImage);
    REDER_METHOD(get_options);
    REDER_METHOD(set_options);
    REDER_METHOD(get_valueChanged);
    REDER_METHOD(set_valueChanged);
    REDER_METHOD(get_value);
    REDER_METHOD(SetValue);
    REDER_METHOD_SIGNATURE(AddOptions, void(Ref<Options>));
    REDER_METHOD_SIGNATURE(AddOptions, void(Ref<List<System::String>>));
    REDER_METHOD_SIGNATURE(AddOptions, void(Ref<List<Sprite>>));
    REDER_METHOD(ClearOptions);
    REDER_METHOD(RefreshCaption);
    REDER_METHOD(PrepareTemplate);
    REDER_METHOD(OpenList);
    REDER_METHOD(CloseList);
    REDER_METHOD(CreateBlocker);
    REDER_METHOD(DestroyBlocker);
    REDER_METHOD(CreateList);
    REDER_METHOD(DestroyList);
    REDER_METHOD(CreateRow);
    REDER_METHOD(DestroyRow);
    REDER_METHOD(AddRow);
    REDER_METHOD(OnRowToggled);
    REDER_METHOD(DestroyListLater);
    REDER_METHOD_SIGNATURE(FadeList, void(float, float, float));
    REDER_METHOD_SIGNATURE(FadeList, void(float, float));
    REDER_METHOD(SetListAlpha);
    REDER_METHOD(HandlePointerClick);
    REDER_METHOD(HandleSubmit);
    REDER_METHOD(HandleCancel);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
REDER_CLASS_END()
} // namespace RederEngine::UI
