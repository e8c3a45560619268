#include "game/session/interfaces/FloatingTextService.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/contraptions/FloatingMessage.h"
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

void FloatingTextService::ShowText(const Ref<System::String>& text)
{
    Ref<RederEngine::TextMesh> mesh = Cast<RederEngine::TextMesh>(RederEngine::Object::Instantiate(textPrefab));
    mesh->get_gameObject()->SetActive(true);
    const int32_t slot = slots->Add(mesh);
    mesh->set_text(text);
    mesh->get_transform()->set_localScale({textScale, textScale, textScale});
    // One floating message per text: the timer entry runs its steps, then its finish.
    Ref<FloatingMessage> message = New<FloatingMessage>();
    message->owner = this;
    message->text = mesh;
    message->slot = slot;
    message->offset = {0.0f, lineSpacing * float(RowOf(slot)), depth};
    message->duration = lifeTime;
    message->fadeTime = fadeTime;
    message->baseScale = textScale;
    message->baseColour = textColor;
    timers->Add(lifeTime, System::ActionOf<float>::FromLambda([message](float t) { message->Step(t); }),
                System::Action::FromLambda([message] { message->Finish(); }));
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
REDER_CLASS_END()
