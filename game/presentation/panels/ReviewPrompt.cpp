#include "game/presentation/panels/ReviewPrompt.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/sound/SoundRegionElement.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/presentation/screens/LoadingIndicator.h"

void SoundEvents::Post(const Ref<RederEngine::Component>& component, uint32_t eventId)
{
    AkSoundEngine::PostEvent(eventId, component->get_gameObject());
}

void SoundEvents::ResetDefault()
{
    // The shared text reset is the ambience memory; the director's event prefix stays, or every
    // later level would post its ambience under the wrong name.
    SoundRegionElement::ResetAmbience();
}

void ReviewPrompt::Show(const Ref<System::Action>& onAccept)
{
    Ref<ReviewStore> store = GameDirector::get_Instance()->get_ReviewStore();
    Ref<ReviewRecord> record = store->GetRecord();
    if (record->answer != ReviewRecord::kNotAsked)
        return;
    Ref<Localisation> texts = Localisation::get_Instance();
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(3);
    (*buttons)[0] = FormatWithProduct(texts->Lookup(Str(kAcceptKey)));
    (*buttons)[1] = texts->Lookup(Str(kLaterKey));
    (*buttons)[2] = texts->Lookup(Str(kDeclineKey));
    Notice::Show(FormatWithProduct(texts->Lookup(Str(kTitleKey))), buttons, System::ActionOf<int32_t>::FromLambda([store, record, onAccept](int32_t answer) {
                     if (answer == 0)
                     {
                         if (onAccept.Get() != nullptr)
                             onAccept->Invoke();
                         record->answer = ReviewRecord::kAccepted;
                     }
                     else if (answer == 2)
                         record->answer = ReviewRecord::kDeclined;
                     else
                         return;
                     store->SaveRecord(record);
                 }),
                 false);
}

void ReviewPrompt::RequestNative()
{
    FullScreenVideoBinding::RequestAppStoreReview();
}

Ref<System::String> ReviewPrompt::FormatWithProduct(const Ref<System::String>& format)
{
    return System::String::Format(format, RederEngine::Application::get_productName());
}

REDER_CLASS_BEGIN(SoundEvents, "", "SoundEvents")
    REDER_METHOD(Post);
    REDER_METHOD(ResetDefault);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReviewPrompt, "", "ReviewPrompt")
    REDER_METHOD(Show);
    REDER_METHOD(RequestNative);
    REDER_METHOD(FormatWithProduct);
REDER_CLASS_END()
