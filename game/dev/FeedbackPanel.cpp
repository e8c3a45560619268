#include "game/dev/FeedbackPanel.h"

#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/PlayerPrefs.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/characters/hero/Hero.h"
#include "game/director/flow/GameFlow.h"
#include "game/director/GameService.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "packages/ui-toolkit/core/InputField.h"
#include "game/presentation/controls/SlotRow.h"

namespace
{
int32_t IntAt(const Ref<BsonValue>& object, const char* key)
{
    Ref<BsonValue> value = object && object->ContainsKey(Str(key)) ? object->get_Item(Str(key)) : nullptr;
    return value ? value->get_AsInt32() : 0;
}

float FloatAt(const Ref<BsonValue>& object, const char* key)
{
    Ref<BsonValue> value = object && object->ContainsKey(Str(key)) ? object->get_Item(Str(key)) : nullptr;
    return value ? value->get_AsFloat() : 0.0f;
}
} // namespace

void FeedbackContext::ctor(const Ref<LevelAddress>& levelAddress, RederEngine::Vector3 heroPosition)
{
    address = levelAddress;
    position = {heroPosition.x, heroPosition.y};
}

void FeedbackContext::ctor(const Ref<BsonObject>& document)
{
    Ref<BsonValue> where = document && document->ContainsKey(Str(kPositionKey)) ? document->get_Item(Str(kPositionKey)) : nullptr;
    position = {FloatAt(where, "x"), FloatAt(where, "y")};
    Ref<BsonValue> level = document && document->ContainsKey(Str(kAddressKey)) ? document->get_Item(Str(kAddressKey)) : nullptr;
    address = New<LevelAddress>(IntAt(level, "world"), IntAt(level, "level"), IntAt(level, "map"));
    address->subMap = IntAt(level, "subMap");
}

Ref<BsonObject> FeedbackContext::ToBson()
{
    Ref<LevelAddress> at = address;
    if (!at)
    {
        at = New<LevelAddress>(0, 0, 0);
        at->subMap = 0;
    }
    Ref<BsonObject> level = GameFlow::EncodeAddress(at);
    Ref<BsonObject> where = New<BsonObject>();
    where->set_Item(Str("x"), BsonValue::FromFloat(position.x));
    where->set_Item(Str("y"), BsonValue::FromFloat(position.y));
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str(kAddressKey), level);
    document->set_Item(Str(kPositionKey), where);
    return document;
}

void FeedbackPanel::ctor()
{
    timers = New<TimerService>();
}

void FeedbackPanel::Toggle()
{
    if (state == 1)
    {
        state = 0;
        if (animator)
            animator->SetBool(Str(kOpenParameter), false);
        return;
    }
    get_gameObject()->SetActive(true);
    state = 1;
    if (animator)
        animator->SetBool(Str(kOpenParameter), true);
    stars->SetSlotCount(kStarCount);
    stars->SetCount(RederEngine::PlayerPrefs::GetInt(Str(kRatingKey), 0));
    lastRating = stars->get_Count();
}

void FeedbackPanel::ToggleUnlessBusy()
{
    if (!busy)
        Toggle();
}

Ref<BsonObject> FeedbackPanel::CurrentContext()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!director)
        return nullptr;
    Ref<LevelAddress> address = director->get_CurrentAddress();
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    if (!address || !RederEngine::Object::OperatorBool(level))
        return nullptr;
    Ref<Hero> hero = level->get_Hero();
    const RederEngine::Vector3 position = RederEngine::Object::OperatorBool(hero) ? hero->get_transform()->get_position() : RederEngine::Vector3{};
    return New<FeedbackContext>(address, position)->ToBson();
}

void FeedbackPanel::Submit(Ref<RederEngine::UI::InputField> input)
{
    SubmitText(input->GetValue(), System::ActionOf<System::String>::FromLambda([input](Ref<System::String> text) { input->SetValue(text); }));
}

void FeedbackPanel::SubmitText(Ref<System::String> text, Ref<System::ActionOf<System::String>> show)
{
    if (busy)
        return;
    const int32_t rating = stars->get_Count();
    Ref<GameService> service = GameDirector::get_GameService();
    const char* message;
    if (text && text->get_Length() > 0)
    {
        if (service)
            service->SendComment(text, CurrentContext());
        message = kCommentThanks;
    }
    else
    {
        if (rating == lastRating)
            return;
        message = kRatingThanks;
    }
    RederEngine::Debug::Log(Str(("FeedbackPanel: rating " + std::to_string(rating)).c_str()));
    if (rating != lastRating)
    {
        if (service)
            service->SendRating(rating);
        RederEngine::PlayerPrefs::SetInt(Str(kRatingKey), rating);
    }
    show->Invoke(Str(message));
    busy = true;
    Ref<FeedbackPanel> self = this;
    timers->Add(kThanksSeconds, nullptr, System::Action::FromLambda([self, show] {
        self->busy = false;
        show->Invoke(Str(""));
        self->Toggle();
    }));
}

void FeedbackPanel::OnCloseAnimationEnd()
{
    state = 0;
    get_gameObject()->SetActive(false);
    InvokeClosed();
}

void FeedbackPanel::InvokeClosed()
{
    if (closed)
        closed->Invoke();
}

void FeedbackPanel::PlayResetTrigger()
{
    if (animator)
        animator->SetTrigger(Str(kResetTrigger));
}

void FeedbackPanel::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
}

REDER_CLASS_BEGIN(FeedbackContext, "", "FeedbackContext")
    REDER_FIELD(position);
    REDER_FIELD(address);
    REDER_CONSTRUCTOR(void(const Ref<LevelAddress>&, RederEngine::Vector3));
    REDER_CONSTRUCTOR(void(const Ref<BsonObject>&));
    REDER_METHOD(ToBson);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FeedbackPanel, "", "FeedbackPanel")
    REDER_FIELD(animator);
    REDER_FIELD(closed);
    REDER_FIELD(stars);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(busy, kFieldPrivate);
    REDER_FIELD_ACCESS(lastRating, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Toggle);
    REDER_METHOD(ToggleUnlessBusy);
    REDER_METHOD(get_IsOpen);
    REDER_METHOD(get_State);
    REDER_METHOD(set_State);
    REDER_METHOD(Submit);
    REDER_METHOD(SubmitText);
    REDER_METHOD(OnCloseAnimationEnd);
    REDER_METHOD(InvokeClosed);
    REDER_METHOD(PlayResetTrigger);
    REDER_METHOD(Update);
REDER_CLASS_END()
