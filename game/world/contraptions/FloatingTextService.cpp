#include "game/session/interfaces/FloatingTextService.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/timing/TimerService.h"

void FloatingTextService::ctor()
{
    timers = New<TimerService>();
    lineSpacing = 2.0f;
    depth = 2.0f;
    lifeTime = 3.0f;
    fadeTime = 0.3f;
    textScale = 0.1f;
    textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    slots = New<SlotList<RederEngine::TextMesh>>();
}

void FloatingTextService::Show(const Ref<System::String>& text)
{
    Ref<FloatingTextService> instance = get_Instance();
    if (!RederEngine::Object::OperatorBool(instance))
    {
        // Scenes without the service (tests, tools) lose only the text, never the caller's work.
        RederEngine::Debug::LogWarning(System::String::Concat(Str("There is no floating text service to show: "), text));
        return;
    }
    instance->ShowText(text);
}

void FloatingTextService::Awake()
{
    Ref<FloatingTextService>& instance = StaticsOf<FloatingTextService>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
    {
        instance = this;
        set_enabled(false);
        return;
    }
    RederEngine::Debug::Log(System::String::Concat(Str("Another instance: "), get_name()), get_gameObject());
    RederEngine::Debug::Log(System::String::Concat(Str("The instance: "), instance->get_name()), instance->get_gameObject());
    ThrowNew<System::InvalidOperationException>(System::String::Format(Str("Only one {0} may exist"), GetType()->get_Name()));
}

void FloatingTextService::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    if (timers->get_Count() == 0)
        set_enabled(false);
}

void FloatingTextService::FadeAt(float t, float d, float& scaleFactor, float& alphaFactor)
{
    if (t < d)
    {
        const float u = t / d;
        scaleFactor = (1.0f - u) * kGrowth + 1.0f;
        alphaFactor = u;
    }
    else if (t < 1.0f - d)
    {
        scaleFactor = 1.0f;
        alphaFactor = 1.0f;
    }
    else
    {
        const float f = (t - (1.0f - d)) / d;
        scaleFactor = f * kGrowth + 1.0f;
        alphaFactor = 1.0f - f;
    }
}

void FloatingTextService::Place(const Ref<RederEngine::TextMesh>& mesh, RederEngine::Vector3 offset, float t)
{
    const RederEngine::Vector3 camera = CameraService::get_Instance()->get_LocalPosition();
    Ref<RederEngine::Transform> transform = mesh->get_transform();
    transform->set_position({camera.x + offset.x, camera.y + offset.y, camera.z + offset.z});
    float scaleFactor = 1.0f;
    float alphaFactor = 1.0f;
    FadeAt(t, fadeTime / lifeTime, scaleFactor, alphaFactor);
    const float scale = scaleFactor * textScale;
    transform->set_localScale({scale, scale, scale});
    RederEngine::Color color = textColor;
    color.a *= alphaFactor;
    mesh->set_color(color);
}

void FloatingTextService::ShowText(const Ref<System::String>& text)
{
    Ref<RederEngine::TextMesh> mesh = Cast<RederEngine::TextMesh>(RederEngine::Object::Instantiate(textPrefab));
    mesh->get_gameObject()->SetActive(true);
    const int32_t slot = slots->Add(mesh);
    mesh->set_text(text);
    mesh->get_transform()->set_localScale({textScale, textScale, textScale});
    const RederEngine::Vector3 offset{0.0f, lineSpacing * float(RowOf(slot)), depth};
    Ref<FloatingTextService> self = this;
    timers->Add(lifeTime, System::ActionOf<float>::FromLambda([self, mesh, offset](float t) { self->Place(mesh, offset, t); }),
                System::Action::FromLambda([self, mesh, slot] {
                    self->slots->RemoveAt(slot);
                    RederEngine::Object::Destroy(mesh->get_gameObject());
                }));
    set_enabled(true);
}

REDER_CLASS_BEGIN(FloatingTextService, "", "FloatingTextService")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(timers, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(lineSpacing);
    REDER_FIELD(depth);
    REDER_FIELD(lifeTime);
    REDER_FIELD(fadeTime);
    REDER_FIELD(textScale);
    REDER_FIELD(textColor);
    REDER_FIELD(textPrefab);
    REDER_FIELD_ACCESS(slots, kFieldPrivate | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Show);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(ShowText);
    REDER_METHOD(RowOf);
    REDER_METHOD(Place);
REDER_CLASS_END()
