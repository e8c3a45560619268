#include "packages/ui-toolkit/core/UIControlFactory.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Dropdown.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/InputField.h"
#include "packages/ui-toolkit/core/Mask.h"
#include "packages/ui-toolkit/core/RawImage.h"
#include "packages/ui-toolkit/core/ScrollRect.h"
#include "packages/ui-toolkit/core/Scrollbar.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/core/Toggle.h"

namespace RederEngine::UI
{
namespace
{
// The factory's own strings: object names, label words and first texts.
namespace Names
{
constexpr const char* kPanel = "Panel";
constexpr const char* kButton = "Button";
constexpr const char* kText = "Text";
constexpr const char* kImage = "Image";
constexpr const char* kRawImage = "RawImage";
constexpr const char* kSlider = "Slider";
constexpr const char* kBackground = "Background";
constexpr const char* kFillArea = "Fill Area";
constexpr const char* kFill = "Fill";
constexpr const char* kHandleArea = "Handle Slide Area";
constexpr const char* kHandle = "Handle";
constexpr const char* kScrollbar = "Scrollbar";
constexpr const char* kSlidingArea = "Sliding Area";
constexpr const char* kToggle = "Toggle";
constexpr const char* kCheckmark = "Checkmark";
constexpr const char* kLabel = "Label";
constexpr const char* kInputField = "InputField";
constexpr const char* kPlaceholder = "Placeholder";
constexpr const char* kPrompt = "Enter text...";
constexpr const char* kInitialText = "New Text";
constexpr const char* kDropdown = "Dropdown";
constexpr const char* kArrow = "Arrow";
constexpr const char* kTemplate = "Template";
constexpr const char* kViewport = "Viewport";
constexpr const char* kContent = "Content";
constexpr const char* kItem = "Item";
constexpr const char* kItemBackground = "Item Background";
constexpr const char* kItemCheckmark = "Item Checkmark";
constexpr const char* kItemLabel = "Item Label";
constexpr const char* kOptions[] = {"Option A", "Option B", "Option C"};
constexpr const char* kScrollView = "Scroll View";
constexpr const char* kHorizontalBar = "Scrollbar Horizontal";
constexpr const char* kVerticalBar = "Scrollbar Vertical";
} // namespace Names

constexpr Vector2 kThickSize{160, 30};
constexpr Vector2 kThinSize{160, 20};
constexpr Vector2 kImageSize{100, 100};
constexpr Color kSelectableColor{1, 1, 1, 1};
constexpr Color kPanelColor{1, 1, 1, 0.392f};
constexpr Color kTextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};

Ref<RectTransform> RectOf(const Ref<GameObject>& object) { return object->GetComponent<RectTransform>(); }

void Place(const Ref<GameObject>& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 size)
{
    Ref<RectTransform> rect = RectOf(object);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_sizeDelta(size);
}

void Offsets(const Ref<GameObject>& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax)
{
    Ref<RectTransform> rect = RectOf(object);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_offsetMin(offsetMin);
    rect->set_offsetMax(offsetMax);
}

Ref<Image> AddImage(const Ref<GameObject>& object, const Ref<Sprite>& sprite, bool sliced, Color color = kSelectableColor)
{
    Ref<Image> image = object->AddComponent<Image>();
    image->SetSprite(sprite);
    if (sliced)
        image->SetDrawMode(ImageDrawMode::Sliced);
    image->SetColor(color);
    return image;
}

Ref<Text> AddText(const Ref<GameObject>& object, const char* text)
{
    Ref<Text> label = object->AddComponent<Text>();
    label->SetText(Str(text));
    UIControlFactory::ApplyTextDefaults(label);
    return label;
}

// A viewport that clips without showing its mask image.
void MakeViewport(const Ref<GameObject>& viewport, const Ref<Sprite>& maskSprite)
{
    viewport->AddComponent<Mask>()->SetShowMaskGraphic(false);
    AddImage(viewport, maskSprite, true);
}

// A vertical bar along the right edge of its parent.
void StandUpright(const Ref<GameObject>& bar)
{
    bar->GetComponent<Scrollbar>()->SetDirection(BarDirection::BottomToTop, true);
    Ref<RectTransform> rect = RectOf(bar);
    rect->set_anchorMin(Vector2{1, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->set_pivot(Vector2{1, 1});
    rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, 0});
}
} // namespace

Ref<GameObject> UIControlFactory::CreateRoot(Ref<System::String> name, Vector2 size)
{
    Ref<GameObject> object = New<GameObject>(name);
    object->AddComponent<RectTransform>()->set_sizeDelta(size);
    return object;
}

Ref<GameObject> UIControlFactory::CreateChild(Ref<System::String> name, Ref<GameObject> parent)
{
    Ref<GameObject> object = New<GameObject>(name);
    object->AddComponent<RectTransform>();
    ParentAndAlign(object, parent);
    return object;
}

void UIControlFactory::ParentAndAlign(Ref<GameObject> child, Ref<GameObject> parent)
{
    if (!IsAlive(parent))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerRecursive(child, parent->get_layer());
}

void UIControlFactory::SetLayerRecursive(Ref<GameObject> object, int32_t layer)
{
    object->set_layer(layer);
    Ref<Transform> transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursive(transform->GetChild(i)->get_gameObject(), layer);
}

void UIControlFactory::ApplyTextDefaults(Ref<Text> text)
{
    text->SetColor(kTextColor);
    text->UseDefaultFont();
}

Ref<GameObject> UIControlFactory::CreatePanel(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kPanel), kThickSize);
    Ref<RectTransform> rect = RectOf(root);
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->set_anchoredPosition(Vector2{0, 0});
    rect->set_sizeDelta(Vector2{0, 0});
    AddImage(root, sprites.backgroundSprite, true, kPanelColor);
    return root;
}

Ref<GameObject> UIControlFactory::CreateButton(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kButton), kThickSize);
    AddImage(root, sprites.standardSprite, true);
    root->AddComponent<Button>();
    Ref<GameObject> label = CreateChild(Str(Names::kText), root);
    AddText(label, Names::kButton)->SetAlignment(TextAnchor::MiddleCenter);
    Place(label, Vector2{0, 0}, Vector2{1, 1}, Vector2{0, 0});
    return root;
}

Ref<GameObject> UIControlFactory::CreateText(UIControlSprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kText), kThickSize);
    AddText(root, Names::kInitialText);
    return root;
}

Ref<GameObject> UIControlFactory::CreateImage(UIControlSprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kImage), kImageSize);
    root->AddComponent<Image>();
    return root;
}

Ref<GameObject> UIControlFactory::CreateRawImage(UIControlSprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kRawImage), kImageSize);
    root->AddComponent<RawImage>();
    return root;
}

Ref<GameObject> UIControlFactory::CreateSlider(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kSlider), kThinSize);
    Ref<GameObject> background = CreateChild(Str(Names::kBackground), root);
    Ref<GameObject> fillArea = CreateChild(Str(Names::kFillArea), root);
    Ref<GameObject> fill = CreateChild(Str(Names::kFill), fillArea);
    Ref<GameObject> handleArea = CreateChild(Str(Names::kHandleArea), root);
    Ref<GameObject> handle = CreateChild(Str(Names::kHandle), handleArea);
    AddImage(background, sprites.backgroundSprite, true);
    Place(background, Vector2{0, 0.25f}, Vector2{1, 0.75f}, Vector2{0, 0});
    Place(fillArea, Vector2{0, 0.25f}, Vector2{1, 0.75f}, Vector2{-20, 0});
    RectOf(fillArea)->set_anchoredPosition(Vector2{-5, 0});
    AddImage(fill, sprites.standardSprite, true);
    RectOf(fill)->set_sizeDelta(Vector2{10, 0});
    Place(handleArea, Vector2{0, 0}, Vector2{1, 1}, Vector2{-20, 0});
    Ref<Image> knob = AddImage(handle, sprites.knobSprite, false);
    RectOf(handle)->set_sizeDelta(Vector2{20, 0});
    Ref<Slider> slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_transitionGraphic(knob);
    slider->SetDirection(SliderDirection::LeftToRight, true);
    return root;
}

Ref<GameObject> UIControlFactory::CreateScrollbar(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kScrollbar), kThinSize);
    AddImage(root, sprites.backgroundSprite, true);
    Ref<GameObject> area = CreateChild(Str(Names::kSlidingArea), root);
    Place(area, Vector2{0, 0}, Vector2{1, 1}, Vector2{-20, -20});
    Ref<GameObject> handle = CreateChild(Str(Names::kHandle), area);
    Ref<Image> image = AddImage(handle, sprites.standardSprite, true);
    RectOf(handle)->set_sizeDelta(Vector2{20, 20});
    Ref<Scrollbar> bar = root->AddComponent<Scrollbar>();
    bar->set_handleRect(RectOf(handle));
    bar->set_transitionGraphic(image);
    return root;
}

Ref<GameObject> UIControlFactory::CreateToggle(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kToggle), kThinSize);
    Ref<GameObject> background = CreateChild(Str(Names::kBackground), root);
    Ref<GameObject> checkmark = CreateChild(Str(Names::kCheckmark), background);
    Ref<GameObject> label = CreateChild(Str(Names::kLabel), root);
    Ref<Toggle> toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);
    Ref<Image> box = AddImage(background, sprites.standardSprite, true);
    Place(background, Vector2{0, 1}, Vector2{0, 1}, Vector2{20, 20});
    RectOf(background)->set_anchoredPosition(Vector2{10, -10});
    Ref<Image> check = checkmark->AddComponent<Image>();
    check->SetSprite(sprites.checkmarkSprite);
    Place(checkmark, Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f}, Vector2{20, 20});
    RectOf(checkmark)->set_anchoredPosition(Vector2{0, 0});
    AddText(label, Names::kToggle);
    Offsets(label, Vector2{0, 0}, Vector2{1, 1}, Vector2{23, 1}, Vector2{-5, -2});
    toggle->checkGraphic = check;
    toggle->set_transitionGraphic(box);
    return root;
}

Ref<GameObject> UIControlFactory::CreateInputField(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kInputField), kThickSize);
    AddImage(root, sprites.inputFieldSprite, true);
    Ref<InputField> field = root->AddComponent<InputField>();
    Ref<GameObject> placeholder = CreateChild(Str(Names::kPlaceholder), root);
    Ref<GameObject> textObject = CreateChild(Str(Names::kText), root);
    Ref<Text> text = AddText(textObject, "");
    text->SetRichText(false);
    Ref<Text> prompt = AddText(placeholder, Names::kPrompt);
    prompt->SetFontStyle(FontStyle::Italic);
    Color faded = text->GetColor();
    faded.a *= 0.5f;
    prompt->SetColor(faded);
    for (const Ref<GameObject>& object : {textObject, placeholder})
        Offsets(object, Vector2{0, 0}, Vector2{1, 1}, Vector2{10, 6}, Vector2{-10, -7});
    field->SetTextView(text);
    field->SetPlaceholderGraphic(prompt);
    return root;
}

Ref<GameObject> UIControlFactory::CreateDropdown(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kDropdown), kThickSize);
    Ref<GameObject> label = CreateChild(Str(Names::kLabel), root);
    Ref<GameObject> arrow = CreateChild(Str(Names::kArrow), root);
    Ref<GameObject> listTemplate = CreateChild(Str(Names::kTemplate), root);
    Ref<GameObject> viewport = CreateChild(Str(Names::kViewport), listTemplate);
    Ref<GameObject> content = CreateChild(Str(Names::kContent), viewport);
    Ref<GameObject> item = CreateChild(Str(Names::kItem), content);
    Ref<GameObject> itemBackground = CreateChild(Str(Names::kItemBackground), item);
    Ref<GameObject> itemCheckmark = CreateChild(Str(Names::kItemCheckmark), item);
    Ref<GameObject> itemLabel = CreateChild(Str(Names::kItemLabel), item);
    Ref<GameObject> bar = CreateScrollbar(sprites);
    bar->set_name(Str(Names::kScrollbar));
    ParentAndAlign(bar, listTemplate);
    StandUpright(bar);

    Ref<Text> itemText = AddText(itemLabel, Names::kOptions[0]);
    itemText->SetAlignment(TextAnchor::MiddleLeft);
    Offsets(itemLabel, Vector2{0, 0}, Vector2{1, 1}, Vector2{20, 1}, Vector2{-10, -2});
    Ref<Image> rowBackground = itemBackground->AddComponent<Image>();
    rowBackground->SetColor(Color32::ToColor(Color32{245, 245, 245, 255}));
    Place(itemBackground, Vector2{0, 0}, Vector2{1, 1}, Vector2{0, 0});
    Ref<Image> rowCheck = itemCheckmark->AddComponent<Image>();
    rowCheck->SetSprite(sprites.checkmarkSprite);
    Place(itemCheckmark, Vector2{0, 0.5f}, Vector2{0, 0.5f}, Vector2{20, 20});
    RectOf(itemCheckmark)->set_anchoredPosition(Vector2{10, 0});
    Ref<Toggle> toggle = item->AddComponent<Toggle>();
    toggle->set_transitionGraphic(rowBackground);
    toggle->checkGraphic = rowCheck;
    toggle->set_isOn(true);
    Place(item, Vector2{0, 0.5f}, Vector2{1, 0.5f}, Vector2{0, 20});

    AddImage(listTemplate, sprites.standardSprite, true);
    Ref<ScrollRect> scroll = listTemplate->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->m_Horizontal = false;
    scroll->set_movementType(ScrollMovement::Clamped);
    scroll->set_verticalScrollbar(bar->GetComponent<Scrollbar>());
    scroll->m_VerticalBarVisibility = BarVisibility::AutoHideAndExpandViewport;
    scroll->m_VerticalBarSpacing = -3;
    Place(listTemplate, Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 150});
    RectOf(listTemplate)->set_pivot(Vector2{0.5f, 1});
    RectOf(listTemplate)->set_anchoredPosition(Vector2{0, 2});

    MakeViewport(viewport, sprites.maskSprite);
    Place(viewport, Vector2{0, 0}, Vector2{1, 1}, Vector2{-18, 0});
    RectOf(viewport)->set_pivot(Vector2{0, 1});
    Place(content, Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 28});
    RectOf(content)->set_pivot(Vector2{0.5f, 1});
    RectOf(content)->set_anchoredPosition(Vector2{0, 0});

    Ref<Text> caption = AddText(label, "");
    caption->SetAlignment(TextAnchor::MiddleLeft);
    Offsets(label, Vector2{0, 0}, Vector2{1, 1}, Vector2{10, 6}, Vector2{-25, -7});
    arrow->AddComponent<Image>()->SetSprite(sprites.dropdownSprite);
    Place(arrow, Vector2{1, 0.5f}, Vector2{1, 0.5f}, Vector2{20, 20});
    RectOf(arrow)->set_anchoredPosition(Vector2{-15, 0});

    Ref<Image> box = AddImage(root, sprites.standardSprite, true);
    Ref<Dropdown> dropdown = root->AddComponent<Dropdown>();
    dropdown->set_transitionGraphic(box);
    dropdown->set_listTemplate(RectOf(listTemplate));
    dropdown->set_captionText(caption);
    dropdown->set_itemText(itemText);
    for (const char* option : Names::kOptions)
        dropdown->get_options()->Add(New<DropdownOption>(Str(option)));
    dropdown->RefreshCaption();
    listTemplate->SetActive(false);
    return root;
}

Ref<GameObject> UIControlFactory::CreateScrollView(UIControlSprites sprites)
{
    Ref<GameObject> root = CreateRoot(Str(Names::kScrollView), Vector2{200, 200});
    Ref<GameObject> viewport = CreateChild(Str(Names::kViewport), root);
    Ref<GameObject> content = CreateChild(Str(Names::kContent), viewport);
    Ref<GameObject> horizontal = CreateScrollbar(sprites);
    horizontal->set_name(Str(Names::kHorizontalBar));
    ParentAndAlign(horizontal, root);
    Ref<RectTransform> horizontalRect = RectOf(horizontal);
    horizontalRect->set_anchorMin(Vector2{0, 0});
    horizontalRect->set_anchorMax(Vector2{1, 0});
    horizontalRect->set_pivot(Vector2{0, 0});
    horizontalRect->set_sizeDelta(Vector2{0, horizontalRect->get_sizeDelta().y});
    Ref<GameObject> vertical = CreateScrollbar(sprites);
    vertical->set_name(Str(Names::kVerticalBar));
    ParentAndAlign(vertical, root);
    StandUpright(vertical);

    MakeViewport(viewport, sprites.maskSprite);
    Place(viewport, Vector2{0, 0}, Vector2{1, 1}, Vector2{0, 0});
    RectOf(viewport)->set_pivot(Vector2{0, 1});
    Place(content, Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 300});
    RectOf(content)->set_pivot(Vector2{0, 1});

    Ref<ScrollRect> scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->set_horizontalScrollbar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical->GetComponent<Scrollbar>());
    scroll->m_HorizontalBarVisibility = scroll->m_VerticalBarVisibility = BarVisibility::AutoHideAndExpandViewport;
    scroll->m_HorizontalBarSpacing = scroll->m_VerticalBarSpacing = -3;
    AddImage(root, sprites.backgroundSprite, true, kPanelColor);
    return root;
}

REDER_CLASS_BEGIN(UIControlFactory, "RederEngine.UI", "UIControlFactory")
    REDER_METHOD(CreateRoot);
    REDER_METHOD(CreateChild);
    REDER_METHOD(ParentAndAlign);
    REDER_METHOD(SetLayerRecursive);
    REDER_METHOD(ApplyTextDefaults);
    REDER_METHOD(CreatePanel);
    REDER_METHOD(CreateButton);
    REDER_METHOD(CreateText);
    REDER_METHOD(CreateImage);
    REDER_METHOD(CreateRawImage);
    REDER_METHOD(CreateSlider);
    REDER_METHOD(CreateScrollbar);
    REDER_METHOD(CreateToggle);
    REDER_METHOD(CreateInputField);
    REDER_METHOD(CreateDropdown);
    REDER_METHOD(CreateScrollView);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::UIControlSprites, "RederEngine.UI", "UIControlSprites")
    REDER_FIELD(standardSprite);
    REDER_FIELD(backgroundSprite);
    REDER_FIELD(inputFieldSprite);
    REDER_FIELD(knobSprite);
    REDER_FIELD(checkmarkSprite);
    REDER_FIELD(dropdownSprite);
    REDER_FIELD(maskSprite);
REDER_VALUE_TYPE_END()
