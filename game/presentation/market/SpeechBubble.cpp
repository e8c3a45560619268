#include "game/presentation/market/SpeechBubble.h"

#include "api/animation/Animation.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/screens/TextMeshLayout.h"
#include "game/framework/localisation/Localisation.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/characters/core/AnimStatePlayer.h"

using RederEngine::Object;

void SpeechBubble::ctor()
{
    maxWidth = 2.0f;
    textKey = Str(kDefaultTextKey);
}

void SpeechBubble::Awake()
{
    TriggerMethodRelay::Start();
    SetVisible(false);
    if (Object::OperatorBool(text))
        textScale = text->get_transform()->get_localScale();
}

void SpeechBubble::SetVisible(bool visible)
{
    if (Object::OperatorBool(visual))
        visual->SetActive(visible);
}

void SpeechBubble::Show()
{
    SetVisible(true);
    PlayClip(showClip);
    state = kShown;
    if (!textFilled)
    {
        textFilled = true;
        FillText();
    }
}

void SpeechBubble::Hide(Ref<LevelRuntime> levelRuntime)
{
    state = kHiding;
    PlayClip(hideClip);
    Ref<SpeechBubble> self = this;
    levelRuntime->AddFixedTimer(nullptr, System::Action::FromLambda([self] {
        if (self->state != kHiding)
            return;
        self->state = kHidden;
        self->SetVisible(false);
    }), ClipLength(hideClip));
}

float SpeechBubble::FitScale(float width, float maxWidth)
{
    return width > maxWidth ? maxWidth / width : 1.0f;
}

void SpeechBubble::FillText()
{
    if (!Object::OperatorBool(text))
        return;
    Ref<Localisation> localisation = Localisation::get_Instance();
    Ref<System::String> line = localisation ? localisation->Lookup(textKey) : textKey;
    float factor = 1.0f;
    if (localisation && localisation->get_Current() && localisation->get_WrapsWords())
        TextMeshLayout::WrapTextMesh(text, line, maxWidth);
    else
    {
        text->set_text(line);
        factor = FitScale(TextMeshLayout::TextWidth(text), maxWidth);
    }
    text->get_transform()->set_localScale(textScale * factor);
}

void SpeechBubble::PlayClip(const Ref<System::String>& clip)
{
    if (Object::OperatorBool(animation) && clip)
        animation->Play(clip, RederEngine::PlayMode::StopSameLayer);
}

float SpeechBubble::ClipLength(const Ref<System::String>& clip)
{
    Ref<RederEngine::AnimationState> clipState = Object::OperatorBool(animation) && clip ? animation->get_Item(clip) : nullptr;
    return clipState ? clipState->get_length() : 0.0f;
}

REDER_CLASS_BEGIN(SpeechBubble, "", "SpeechBubble")
    REDER_FIELD(player);
    REDER_FIELD(onTalk);
    REDER_FIELD(animation);
    REDER_FIELD(showClip);
    REDER_FIELD(hideClip);
    REDER_FIELD(state);
    REDER_FIELD(text);
    REDER_FIELD(maxWidth);
    REDER_FIELD(textKey);
    REDER_FIELD(flipTarget);
    REDER_FIELD(visual);
    REDER_FIELD_ACCESS(textScale, kFieldPrivate);
    REDER_FIELD_ACCESS(textFilled, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(SetVisible);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(FitScale);
    REDER_METHOD(get_Relay);
REDER_CLASS_END()
