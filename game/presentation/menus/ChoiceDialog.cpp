#include "game/presentation/menus/ChoiceDialog.h"
#include "game/session/interfaces/MessageDialog.h"

#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "game/framework/utils/CollectionUtil.h"

namespace RE = RederEngine;
namespace UI = RederEngine::UI;

bool ChoiceRequest::Close()
{
    if (!RE::Object::OperatorBool(dialog) || dialog->state != ChoiceDialog::kWaiting)
        return false;
    dialog->state = ChoiceDialog::kClosing;
    dialog->Close(nullptr);
    return true;
}

bool ChoiceRequest::ChooseAgain()
{
    if (!RE::Object::OperatorBool(dialog) || dialog->state != ChoiceDialog::kWaiting)
        return false;
    dialog->SetButtonsInteractable(true);
    dialog->state = ChoiceDialog::kOpen;
    return true;
}

void ChoiceButton::Click()
{
    if (clicked)
        clicked->Invoke(this);
}

void ChoiceButton::SetText(const Ref<System::String>& text)
{
    if (textEvent)
        textEvent->Invoke(text);
}

void ChoiceDialog::ctor()
{
    RE::MonoBehaviour::ctor();
    buttons = New<System::Collections::Generic::List<ChoiceButton>>();
    navigator = New<MenuNavigator>();
    queue = New<System::Collections::Generic::Queue<ChoiceRequest>>();
}

Ref<ChoiceRequest> ChoiceDialog::Show(const Ref<System::String>& title, const Ref<System::Array<System::String>>& options, const Ref<System::ActionOf<int32_t>>& onChoice,
                                      bool closeOnChoice)
{
    Ref<ChoiceDialog> dialog = get_Instance();
    if (!dialog)
        ThrowNew<System::NullReferenceException>();
    return dialog->Show(title, options, onChoice, nullptr, nullptr, closeOnChoice);
}

Ref<ChoiceRequest> ChoiceDialog::Show(const Ref<System::String>& title, const Ref<System::Array<System::String>>& options, const Ref<System::ActionOf<int32_t>>& onChoice,
                                      const Ref<System::ActionOf<ChoiceDialog>>& onOpen, const Ref<System::ActionOf<ChoiceDialog>>& onShown, bool closeOnChoice)
{
    Ref<ChoiceRequest> request = New<ChoiceRequest>();
    request->title = title;
    request->options = options;
    request->onChoice = onChoice;
    request->onOpen = onOpen;
    request->onShown = onShown;
    request->closeOnChoice = closeOnChoice;
    Enqueue(request);
    return request;
}

void ChoiceDialog::InstallMessageDisplay()
{
    MessageDialogDisplay display;
    display.show = [](const Ref<MessageDialogRequest>& request) {
        if (RederEngine::Object::OperatorBool(get_Instance()))
            Show(request->text, request->buttons, System::ActionOf<int32_t>::FromLambda([request](int32_t button) { MessageDialog::Answer(request, button); }),
                 request->kind != 0);
    };
    display.isOpen = &IsOpen;
    MessageDialog::SetDisplay(display);
}

bool ChoiceDialog::IsOpen()
{
    Ref<ChoiceDialog> dialog = get_Instance();
    return dialog && dialog->state != kHidden;
}

void ChoiceDialog::Enqueue(const Ref<ChoiceRequest>& request)
{
    queue->Enqueue(request);
    if (state == kHidden)
        ShowNext();
}

bool ChoiceDialog::CloseIfWaiting(const Ref<System::Action>& onClosed)
{
    if (state != kWaiting)
        return false;
    state = kClosing;
    Close(onClosed);
    return true;
}

Ref<ChoiceButton> ChoiceDialog::GetButton(int32_t i)
{
    if (i < 0 || i >= usedButtons)
        ThrowNew<System::IndexOutOfRangeException>();
    return buttons->get_Item(i);
}

void ChoiceDialog::FinishClipNow()
{
    Ref<System::Action> completion = pendingCompletion;
    pendingCompletion = nullptr;
    if (completion)
        completion->Invoke();
}

void ChoiceDialog::Start()
{
    // A request made in the frame the dialog was made (before the engine's start) ran it already.
    if (started)
        return;
    started = true;
    input = New<GameInput>();
    get_gameObject()->SetActive(false);
    if (buttonPrototype)
        buttonPrototype->get_gameObject()->SetActive(false);
    for (int32_t i = 0; presetButtons && i < presetButtons->get_Length(); ++i)
    {
        (*presetButtons)[i]->get_gameObject()->SetActive(false);
        buttons->Add((*presetButtons)[i]);
    }
    Ref<ChoiceDialog> self = this;
    navigator->onSelected = System::ActionOf<UI::Selectable>::FromLambda([self](Ref<UI::Selectable>) { self->Post(self->moveSoundId); });
}

void ChoiceDialog::Update()
{
    navigator->Update();
    StepClip();
}

void ChoiceDialog::ShowNext()
{
    Start();
    state = kOpen;
    if (current)
        current->dialog = nullptr;
    current = queue->Dequeue();
    current->dialog = this;
    get_gameObject()->SetActive(true);
    if (current->onOpen)
        current->onOpen->Invoke(this);
    if (canvas)
        canvas->set_worldCamera(CameraService::get_Instance()->get_Camera());
    if (titleEvent)
        titleEvent->Invoke(current->title);
    LayOutButtons(CollectionUtil::LengthOrZero(current->options));
    TimeScaleControl::Request(kTimeScaleSlot, 1, 0.0f);
    // The UI manager counts the dialog as a pause: its pause sounds mark only the outermost one.
    pausedManager = StaticsOf<UIManager>().instance;
    if (RederEngine::Object::OperatorBool(pausedManager))
        pausedManager->PushPause();
    SetButtonsInteractable(false);
    Ref<ChoiceDialog> self = this;
    Ref<ChoiceRequest> shown = current;
    PlayClip(openClip, System::Action::FromLambda([self, shown] {
        self->SetButtonsInteractable(true);
        if (shown->onShown)
            shown->onShown->Invoke(self);
    }));
    Post(openSoundId);
    navigator->Init(usedButtons > 0 ? buttons->get_Item(0)->selectable : nullptr, input, canvas ? canvas->get_sortingOrder() + 1 : -1);
    input->set_Level(kInputLevel);
}

void ChoiceDialog::LayOutButtons(int32_t count)
{
    for (int32_t i = 0; i < usedButtons; ++i)
        buttons->get_Item(i)->get_gameObject()->SetActive(false);
    usedButtons = count;
    while (buttons->get_Count() < count)
        buttons->Add(Cast<ChoiceButton>(RE::Object::Instantiate(buttonPrototype, buttonParent, false)));
    Ref<ChoiceDialog> self = this;
    Ref<System::ActionOf<ChoiceButton>> handler = System::ActionOf<ChoiceButton>::FromLambda([self](Ref<ChoiceButton> button) { self->OnChoice(button); });
    for (int32_t j = 0; j < count; ++j)
    {
        Ref<ChoiceButton> button = buttons->get_Item(j);
        button->SetText((*current->options)[j]);
        button->index = j;
        button->clicked = handler;
        button->get_gameObject()->SetActive(true);
        UI::Navigation navigation = button->selectable->get_navigation();
        navigation.set_mode(UI::NavigationMode::Explicit);
        navigation.set_selectOnLeft(j > 0 ? buttons->get_Item(j - 1)->selectable : nullptr);
        navigation.set_selectOnRight(j + 1 < count ? buttons->get_Item(j + 1)->selectable : nullptr);
        button->selectable->set_navigation(navigation);
    }
}

void ChoiceDialog::SetButtonsInteractable(bool interactable)
{
    for (int32_t i = 0; i < usedButtons; ++i)
        buttons->get_Item(i)->selectable->set_interactable(interactable);
}

void ChoiceDialog::OnChoice(const Ref<ChoiceButton>& button)
{
    // Clicks while the open clip runs, while closing or while waiting do nothing.
    if (state != kOpen || !button->selectable->get_interactable())
        return;
    SetButtonsInteractable(false);
    if (current->closeOnChoice)
    {
        state = kClosing;
        Close(nullptr);
    }
    else
        state = kWaiting;
    if (current->onChoice)
        current->onChoice->Invoke(button->index);
    Post(button->index == 0 ? choiceSoundFirst : choiceSoundOther);
}

void ChoiceDialog::Close(const Ref<System::Action>& onClosed)
{
    Ref<ChoiceDialog> self = this;
    PlayClip(closeClip, System::Action::FromLambda([self, onClosed] {
        if (onClosed)
            onClosed->Invoke();
        self->Hide();
    }));
    Post(closeSoundId);
}

void ChoiceDialog::PlayClip(const Ref<System::String>& name, const Ref<System::Action>& completion)
{
    FinishClipNow();
    pendingCompletion = completion;
    animation->Play(name);
    clip = animation->get_Item(name);
    clip->set_speed(0.0f);
}

void ChoiceDialog::StepClip()
{
    if (!clip)
        return;
    const float t = clip->get_time() + RE::Time::get_unscaledDeltaTime();
    if (t <= clip->get_length())
    {
        clip->set_time(t);
        return;
    }
    clip->set_time(clip->get_length());
    clip = nullptr;
    FinishClipNow();
}

void ChoiceDialog::Hide()
{
    TimeScaleControl::Request(kTimeScaleSlot, 0, TimeScaleControl::kNeutralScale);
    if (RederEngine::Object::OperatorBool(pausedManager))
        pausedManager->PopPause();
    pausedManager = nullptr;
    get_gameObject()->SetActive(false);
    navigator->Release();
    input->set_Level(0);
    if (current)
        current->dialog = nullptr;
    current = nullptr;
    state = kHidden;
    if (queue->get_Count() > 0)
        ShowNext();
    else if (destroyWhenIdle)
        RE::Object::Destroy(get_gameObject());
}

void ChoiceDialog::Post(uint32_t sound)
{
    AkSoundEngine::PostEvent(sound, get_gameObject());
}

REDER_CLASS_BEGIN(TextEvent, "", "TextEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChoiceRequest, "", "ChoiceRequest")
    REDER_FIELD(dialog);
    REDER_FIELD(title);
    REDER_FIELD(options);
    REDER_FIELD(onChoice);
    REDER_FIELD(onOpen);
    REDER_FIELD(onShown);
    REDER_FIELD(closeOnChoice);
    REDER_METHOD(Close);
    REDER_METHOD(ChooseAgain);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChoiceButton, "", "ChoiceButton")
    REDER_FIELD(textEvent);
    REDER_FIELD(clicked);
    REDER_FIELD(index);
    REDER_FIELD(selectable);
    REDER_METHOD(Click);
    REDER_METHOD(SetText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChoiceDialog, "", "ChoiceDialog")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(animation);
    REDER_FIELD_ACCESS(clip, kFieldPrivate);
    REDER_FIELD(openClip);
    REDER_FIELD(closeClip);
    REDER_FIELD(canvas);
    REDER_FIELD(titleEvent);
    REDER_FIELD(buttonPrototype);
    REDER_FIELD(presetButtons);
    REDER_FIELD(buttonParent);
    REDER_FIELD_ACCESS(buttons, kFieldPrivate);
    REDER_FIELD_ACCESS(navigator, kFieldPrivate);
    REDER_FIELD_ACCESS(usedButtons, kFieldPrivate);
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_FIELD(openSoundId);
    REDER_FIELD(closeSoundId);
    REDER_FIELD(choiceSoundFirst);
    REDER_FIELD(choiceSoundOther);
    REDER_FIELD(moveSoundId);
    REDER_FIELD(destroyWhenIdle);
    REDER_FIELD_ACCESS(pendingCompletion, kFieldPrivate);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(pausedManager, kFieldPrivate);
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_STATIC_METHOD_SIGNATURE(Show, Ref<ChoiceRequest>(const Ref<System::String>&, const Ref<System::Array<System::String>>&, const Ref<System::ActionOf<int32_t>>&, bool));
    REDER_METHOD_SIGNATURE(Show, Ref<ChoiceRequest>(const Ref<System::String>&, const Ref<System::Array<System::String>>&, const Ref<System::ActionOf<int32_t>>&,
                                                    const Ref<System::ActionOf<ChoiceDialog>>&, const Ref<System::ActionOf<ChoiceDialog>>&, bool));
    REDER_METHOD(IsOpen);
    REDER_METHOD(Enqueue);
    REDER_METHOD(CloseIfWaiting);
    REDER_METHOD(GetButton);
    REDER_METHOD(FinishClipNow);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
