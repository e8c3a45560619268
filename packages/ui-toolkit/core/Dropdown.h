// RederEngine.UI.Dropdown ("UI/Dropdown"): a selectable that shows the caption of its chosen
// option and, clicked or submitted, opens a list of every option cloned from a template, with a
// transparent blocker behind it that closes the list on a click outside; the list fades in and out
// over 0.15 s of real time.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/Sprite.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/core/TweenPlayer.h"
#include "packages/ui-toolkit/core/Tweens.h"

namespace RederEngine
{
class Canvas;
}

namespace RederEngine::UI
{
class DropdownOption final : public System::Object
{
    REDER_CLASS(DropdownOption, System::Object);

    void ctor() {}
    void ctor(Ref<System::String> optionText) { text = optionText; }
    void ctor(Ref<Sprite> optionImage) { image = optionImage; }
    void ctor(Ref<System::String> optionText, Ref<Sprite> optionImage);

    Ref<System::String> text;
    Ref<Sprite> image;
};

class DropdownOptionList final : public System::Object
{
    REDER_CLASS(DropdownOptionList, System::Object);
    using Options = System::Collections::Generic::List<DropdownOption>;

    void ctor() { options = New<Options>(); }

    Ref<Options> options;
};

class DropdownValueEvent final : public Events::RederEvent1<int32_t>
{
    REDER_CLASS(DropdownValueEvent, Events::RederEvent1<int32_t>);
};

class Dropdown;

// Put on the row template's toggle at run time: hovering selects the row, cancel closes the list.
class DropdownRow final : public MonoBehaviour, public IPointerEnterListener, public ICancelListener
{
    REDER_CLASS(DropdownRow, MonoBehaviour);

    Ref<Text> get_text() { return text; }
    void set_text(Ref<Text> value) { text = value; }
    Ref<Image> get_image() { return image; }
    void set_image(Ref<Image> value) { image = value; }
    Ref<RectTransform> get_rectTransform() { return rectTransform; }
    void set_rectTransform(Ref<RectTransform> value) { rectTransform = value; }
    Ref<Toggle> get_toggle() { return toggle; }
    void set_toggle(Ref<Toggle> value) { toggle = value; }

    void HandlePointerEnter(Ref<PointerEventRecord> record) override;
    void HandleCancel(Ref<SystemEventRecord> record) override;

    Ref<Text> text;
    Ref<Image> image;
    Ref<RectTransform> rectTransform;
    Ref<Toggle> toggle;
};

class Dropdown : public Selectable, public IPointerClickListener, public ISubmitListener, public ICancelListener
{
    REDER_CLASS(Dropdown, Selectable);

    using Options = DropdownOptionList::Options;
    using RowList = System::Collections::Generic::List<DropdownRow>;

    void ctor();

    Ref<RectTransform> get_listTemplate() { return listTemplate; }
    void set_listTemplate(Ref<RectTransform> value);
    Ref<Text> get_captionText() { return captionText; }
    void set_captionText(Ref<Text> value);
    Ref<Image> get_captionImage() { return captionImage; }
    void set_captionImage(Ref<Image> value);
    Ref<Text> get_itemText() { return itemText; }
    void set_itemText(Ref<Text> value);
    Ref<Image> get_itemImage() { return itemImage; }
    void set_itemImage(Ref<Image> value);
    Ref<Options> get_options() { return options->options; }
    void set_options(Ref<Options> value);
    Ref<DropdownValueEvent> get_valueChanged() { return valueChanged; }
    void set_valueChanged(Ref<DropdownValueEvent> value) { valueChanged = value; }
    int32_t get_value() { return value; }
    // Clamped into the options; nothing for the current value or without options.
    void SetValue(int32_t newValue);
    void AddOptions(Ref<Options> added);
    void AddOptions(Ref<System::Collections::Generic::List<System::String>> texts);
    void AddOptions(Ref<System::Collections::Generic::List<Sprite>> images);
    void ClearOptions();
    void RefreshCaption();

    // Checks the template once and equips its row toggle, canvas, raycaster and canvas group.
    bool PrepareTemplate();
    void OpenList();
    void CloseList();
    bool IsListOpen() { return IsAlive(openList); }
    Ref<GameObject> OpenListObject() { return openList; }
    Ref<GameObject> Blocker() { return blocker; }
    Ref<RowList> Rows() { return rows; }

    virtual Ref<GameObject> CreateBlocker(Ref<Canvas> hostCanvas);
    virtual void DestroyBlocker(Ref<GameObject> object);
    virtual Ref<GameObject> CreateList(Ref<GameObject> templateObject);
    virtual void DestroyList(Ref<GameObject> object);
    virtual Ref<DropdownRow> CreateRow(Ref<DropdownRow> rowTemplate);
    virtual void DestroyRow(Ref<DropdownRow>) {}
    Ref<DropdownRow> AddRow(Ref<DropdownOption> option, Ref<DropdownRow> rowTemplate, Ref<RowList> rowList);
    void OnRowToggled(Ref<Toggle> toggle);
    Ref<System::Collections::IEnumerator> DestroyListLater(float delay);
    void FadeList(float duration, float start, float end);
    void FadeList(float duration, float end);
    void SetListAlpha(float alpha);

    void HandlePointerClick(Ref<PointerEventRecord> record) override;
    void HandleSubmit(Ref<SystemEventRecord> record) override;
    void HandleCancel(Ref<SystemEventRecord> record) override;
    void Awake() override;
    void Start() override;

    Ref<RectTransform> listTemplate;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Text> itemText;
    Ref<Image> itemImage;
    int32_t value;
    Ref<DropdownOptionList> options;
    Ref<DropdownValueEvent> valueChanged;
    Ref<GameObject> openList;
    Ref<GameObject> blocker;
    Ref<RowList> rows;
    Ref<TweenPlayer<FloatTween>> fadePlayer;
    bool templateValid;
};
} // namespace RederEngine::UI
