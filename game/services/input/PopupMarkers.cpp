#include "game/services/input/PopupMarkers.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void PopupMarker::Play(Ref<TimerService> timers, float dx, float dy)
{
    if (running)
        running->Stop();
    transform->get_gameObject()->SetActive(true);
    Ref<PopupMarker> self(this);
    running = timers->Add(kSeconds, System::ActionOf<float>::FromLambda([self, dx, dy](float x) { self->Step(x, dx, dy); }),
                          System::Action::FromLambda([self] { self->transform->get_gameObject()->SetActive(false); }));
}

void PopupMarker::Step(float progress, float dx, float dy)
{
    RederEngine::Color colour = graphic->GetColor();
    colour.a = 4.0f * progress * (1.0f - progress);
    graphic->SetColor(colour);
    const float step = RederEngine::Time::get_unscaledDeltaTime() * kDriftSpeed;
    const RederEngine::Vector3 at = transform->get_localPosition();
    transform->set_localPosition({at.x + dx * step, at.y + dy * step, at.z});
}

void PopupMarkers::Awake()
{
    timers = New<TimerService>();
    for (const Ref<PopupMarker>& marker : *markers)
        marker->transform->get_gameObject()->SetActive(false);
}

void PopupMarkers::OnValidate()
{
    Ref<System::Array<PopupMarker>> sized = System::Array<PopupMarker>::New(kKindCount);
    for (int32_t kind = 0; kind < kKindCount; ++kind)
    {
        Ref<PopupMarker> marker = markers.Get() && kind < markers->get_Length() ? (*markers)[kind] : nullptr;
        if (!marker)
            marker = New<PopupMarker>();
        marker->kind = kind;
        (*sized)[kind] = marker;
    }
    markers = sized;
}

void PopupMarkers::Show(int32_t kind, float x, float y, float dx, float dy)
{
    Ref<PopupMarker> marker = (*markers)[kind];
    marker->transform->set_localPosition({x, y, 0.0f});
    marker->transform->set_rightDirection({dx, dy, 0.0f});
    set_enabled(true);
    marker->Play(timers, dx, dy);
}

void PopupMarkers::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    if (timers->get_Count() == 0)
        set_enabled(false);
}

REDER_CLASS_BEGIN(PopupMarker, "", "PopupMarker")
    REDER_FIELD(kind);
    REDER_FIELD(graphic);
    REDER_FIELD(transform);
    REDER_FIELD(running);
    REDER_METHOD(Play);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PopupMarkers, "", "PopupMarkers")
    REDER_FIELD(markers);
    REDER_FIELD(timers);
    REDER_METHOD(Awake);
    REDER_METHOD(OnValidate);
    REDER_METHOD(Show);
    REDER_METHOD(Update);
REDER_CLASS_END()
