#include "game/presentation/worldmap/CameraMenuScreen.h"

#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/GameInput.h"

using RederEngine::Vector3;

void CameraMenuScreen::ctor()
{
    destroyWhenDone = true;
    selected = kNavigationOff;
    buttons = New<System::Collections::Generic::List<TouchTarget>>();
}

void CameraMenuScreen::Start()
{
    input = New<GameInput>();
    timers = New<TimerService>();
    root = get_transform();
    root->set_localPosition({0.0f, 0.0f, 0.0f});
    StaticsOf<CameraMenuScreen>().provider = this;
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->SetFixedPosition(ProvideCameraTarget());
    camera->set_LocalPosition(ProvideCameraTarget());
    if (panel)
        panel->get_gameObject()->SetActive(false);
    position = endPosition;
    if (showDelay >= 0.0f)
    {
        Ref<CameraMenuScreen> self = this;
        timers->Add(showDelay, nullptr, System::Action::FromLambda([self] {
                        if (self)
                            self->Show();
                    }));
    }
}

Vector3 CameraMenuScreen::FitToCamera(Vector3 at)
{
    return {at.x, at.y, CameraService::get_Instance()->AspectCorrectDepth(at.z)};
}

void CameraMenuScreen::PlaceCamera(Vector3 at)
{
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->get_transform()->set_position(FitToCamera(at));
    if (Ref<RederEngine::Camera> own = RederEngine::Camera::get_main())
        own->set_transparencySortMode(kSortOrthographic);
}

void CameraMenuScreen::ReleaseCamera(const Ref<CameraMenuScreen>& menu)
{
    Ref<CameraMenuScreen>& provider = StaticsOf<CameraMenuScreen>().provider;
    if (provider.Get() == menu.Get())
        provider = nullptr;
}

void CameraMenuScreen::RunCallback()
{
    if (callback)
        callback->Invoke(nullptr);
}

void CameraMenuScreen::Show()
{
    if (shown)
    {
        RunCallback();
        return;
    }
    shown = true;
    Ref<CameraMenuScreen> self = this;
    timers->Add(flyDuration, System::ActionOf<float>::FromLambda([self](float t) {
                    const float k = self->flyCurve ? self->flyCurve->Evaluate(t) : t;
                    self->position = self->endPosition + (self->startPosition - self->endPosition) * k;
                }),
                System::Action::FromLambda([self] { self->selected = kNothingSelected; }));
    if (panel)
        panel->get_gameObject()->SetActive(true);
}

void CameraMenuScreen::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    if (StaticsOf<CameraMenuScreen>().provider.Get() == this)
        CameraService::get_Instance()->SetFixedPosition(ProvideCameraTarget());
    if (input->AnyButtonPressed())
        Show();
    if (selected < kNothingSelected)
        return;
    const int32_t count = buttons->get_Count();
    const int32_t step = input->GetDirectionStep();
    if (count > 0 && step == GameInput::kUp)
        selected = selected + 1 >= count ? 0 : selected + 1;
    else if (count > 0 && step == GameInput::kDown)
        selected = selected - 1 < 0 ? count - 1 : selected - 1;
    if (selected < 0)
        return;
    Ref<TouchTarget> button = (*buttons)[selected];
    button->Focus();
    if (input->ActionPressed() || input->LayerConfirmPressed() || input->IsSecondaryPushed())
        button->PerformTap();
}

void CameraMenuScreen::Select(int32_t index)
{
    selected = index;
    if (index >= 0)
        (*buttons)[index]->Focus();
}

Ref<TouchTarget> CameraMenuScreen::get_Selected()
{
    return selected < 0 ? nullptr : (*buttons)[selected];
}

void CameraMenuScreen::DestroyIfDone()
{
    if (destroyWhenDone)
        RederEngine::Object::Destroy(get_gameObject());
}

void CameraMenuScreen::DestroySelf()
{
    RederEngine::Object::Destroy(get_gameObject());
}

REDER_CLASS_BEGIN(CameraMenuScreen, "", "CameraMenuScreen")
    REDER_STATICS();
    REDER_FIELD(position);
    REDER_FIELD(root);
    REDER_FIELD(endPosition);
    REDER_FIELD(startPosition);
    REDER_FIELD(flyDuration);
    REDER_FIELD(showDelay);
    REDER_FIELD(flyCurve);
    REDER_FIELD(timers);
    REDER_FIELD(destroyWhenDone);
    REDER_FIELD(panel);
    REDER_FIELD(buttons);
    REDER_FIELD(selected);
    REDER_FIELD(callback);
    REDER_FIELD(input);
    REDER_FIELD(shown);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Show);
    REDER_METHOD(Select);
    REDER_METHOD(get_Selected);
    REDER_METHOD(KeepObject);
    REDER_METHOD(DestroyIfDone);
    REDER_METHOD(DestroySelf);
    REDER_METHOD(ProvideCameraTarget);
    REDER_METHOD(FitToCamera);
    REDER_METHOD(PlaceCamera);
    REDER_METHOD(ReleaseCamera);
    REDER_METHOD(get_Callback);
    REDER_METHOD(set_Callback);
REDER_CLASS_END()
