#include "game/presentation/worldmap/TitleScreen.h"

#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/session/levels/LevelDatabase.h"

void TitleScreen::ctor()
{
    notStarted = true;
    introFlag = Str("intro");
    outroFlag = Str("outro");
    promptState = Str("Prompt");
    outroDuration = 1.0f;
    promptKeyTouch = Str("title_prompt_touch");
    promptKeyPad = Str("title_prompt_pad");
    shownLogo = -1;
    foundClearFlags = -1;
}

void TitleScreen::Start()
{
    notStarted = false;
    input = New<GameInput>();
    for (int32_t i = 0; sprites && i < sprites->get_Count(); ++i)
        if (Ref<RederEngine::SpriteRenderer> renderer = (*sprites)[i])
        {
            RederEngine::Color color = renderer->get_color();
            color.a = 1.0f;
            renderer->set_color(color);
        }
    if (Ref<RederEngine::Camera> main = RederEngine::Camera::get_main())
    {
        foundClearFlags = main->get_clearFlags();
        main->set_clearFlags(kClearDepthOnly);
    }
    SoundEvents::Post(this, static_cast<uint32_t>(musicSound));
    if (camera)
        camera->set_transparencySortMode(kSortOrthographic);
    OpenIntro();
    PickLogo();
}

void TitleScreen::OnDisable()
{
    Ref<RederEngine::Camera> main = RederEngine::Camera::get_main();
    if (foundClearFlags < 0 || !RederEngine::Object::OperatorBool(main))
        return;
    main->set_clearFlags(foundClearFlags);
    foundClearFlags = -1;
}

void TitleScreen::OpenIntro()
{
    if (extras && extras->get_Length() > 0 && (*extras)[0])
        (*extras)[0]->SetActive(false);
    if (animator)
        animator->SetBool(introFlag, true);
    SoundEvents::Post(this, static_cast<uint32_t>(introSound));
}

void TitleScreen::PickLogo()
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    const int32_t language = localisation && localisation->get_Current() ? localisation->get_CurrentLanguage() : -1;
    shownLogo = 0;
    for (int32_t i = 0; i < logos->get_Count(); ++i)
        if ((*logos)[i]->language == language)
        {
            shownLogo = i;
            break;
        }
    if (logoRenderer && logos->get_Count() > 0)
        logoRenderer->set_sprite((*logos)[shownLogo]->sprite);
}

bool TitleScreen::PromptActive()
{
    return extras && extras->get_Length() > 1 && (*extras)[1] && (*extras)[1]->get_activeSelf();
}

void TitleScreen::Update()
{
    if (GameDirector::get_FastTitle())
    {
        if (AnyInput())
            Continue();
        return;
    }
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    if (input->LayerBackPressed() && config && config->developerMode)
    {
        Continue();
        return;
    }
    if (AnimatorIsIn(promptState) && AnyInput())
        Dismiss();
    if (PromptActive())
        UpdatePromptText();
    // No leave dialog while a screen transition runs.
    Ref<ScreenTransition> transition = ScreenTransition::get_Instance();
    if (RederEngine::Object::OperatorBool(transition) && transition->get_IsBusy())
        return;
    if (!input->IsBlocked() && RederEngine::Input::GetKeyDown(kEscape))
        GameDirector::ShowQuitConfirmation();
}

bool TitleScreen::AnyInput()
{
    return RederEngine::Input::GetMouseButtonDown(0) || input->AnyButtonPressed() || RederEngine::Input::get_touchCount() > 0;
}

void TitleScreen::UpdatePromptText()
{
    const int32_t mode = GameInput::get_Mode();
    Ref<System::String> key = mode == GameInput::kModeTouch || mode == GameInput::kModeNone ? promptKeyTouch : promptKeyPad;
    Ref<Localisation> localisation = Localisation::get_Instance();
    promptText = localisation ? localisation->Lookup(key) : key;
    if (Ref<RederEngine::TextMesh> text = (*extras)[1]->GetComponent<RederEngine::TextMesh>())
        text->set_text(promptText);
}

void TitleScreen::Dismiss()
{
    if (PromptActive())
        (*extras)[1]->SetActive(false);
    if (!onContinue)
        return;
    Ref<TitleScreen> self = this;
    onContinue->Invoke(OutroFunction::FromLambda([self] { return self->PlayOutro(); }));
}

float TitleScreen::PlayOutro()
{
    if (animator)
        animator->SetBool(outroFlag, true);
    SoundEvents::Post(this, static_cast<uint32_t>(outroSound));
    return outroDuration;
}

void TitleScreen::Continue()
{
    if (onContinue)
        onContinue->Invoke(nullptr);
}

void TitleScreen::ContinueIfPlayed()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!director || !director->levelRecords)
        return;
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    if (director->levelRecords->IsCompletedOrVisited(New<LevelAddress>(database ? database->currentWorld : 0, 0, 0)))
        Continue();
}

bool TitleScreen::IsInState()
{
    return AnimatorIsIn(secondState);
}

bool TitleScreen::AnimatorIsIn(const Ref<System::String>& state)
{
    return state && RederEngine::Object::OperatorBool(animator) && animator->GetCurrentAnimatorStateInfo(0).MatchesName(state);
}

void TitleScreen::DismissIfNotStarted()
{
    if (notStarted)
        RederEngine::Object::Destroy(get_gameObject());
}

void TitleScreen::DestroyObject(const Ref<RederEngine::Component>& component)
{
    RederEngine::Object::Destroy(component->get_gameObject());
}

REDER_CLASS_BEGIN(TitleLogo, "", "TitleLogo")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(language);
    REDER_FIELD(sprite);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OutroFunction, "", "OutroFunction")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TitleContinueHandler, "", "TitleContinueHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TitleScreen, "", "TitleScreen")
    REDER_FIELD(notStarted);
    REDER_FIELD(camera);
    REDER_FIELD(introFlag);
    REDER_FIELD(outroFlag);
    REDER_FIELD(promptState);
    REDER_FIELD(secondState);
    REDER_FIELD(outroDuration);
    REDER_FIELD(animator);
    REDER_FIELD(extras);
    REDER_FIELD(promptKeyTouch);
    REDER_FIELD(promptKeyPad);
    REDER_FIELD(musicSound);
    REDER_FIELD(introSound);
    REDER_FIELD(outroSound);
    REDER_FIELD(input);
    REDER_FIELD(logos);
    REDER_FIELD(logoRenderer);
    REDER_FIELD(sprites);
    REDER_FIELD(onContinue);
    REDER_FIELD(shownLogo);
    REDER_FIELD(promptText);
    REDER_FIELD(foundClearFlags);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OpenIntro);
    REDER_METHOD(PickLogo);
    REDER_METHOD(DismissIfNotStarted);
    REDER_METHOD(ContinueIfPlayed);
    REDER_METHOD(Continue);
    REDER_METHOD(IsInState);
    REDER_METHOD(AnyInput);
    REDER_METHOD(Dismiss);
    REDER_METHOD(UpdatePromptText);
    REDER_METHOD(PlayOutro);
    REDER_METHOD(DestroyObject);
    REDER_METHOD(get_OnContinue);
    REDER_METHOD(set_OnContinue);
REDER_CLASS_END()
