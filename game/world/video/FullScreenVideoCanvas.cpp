#include "game/world/video/FullScreenVideoCanvas.h"

#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "api/video/VideoPlayer.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/AssetRegistry.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/video/SubtitleDisplay.h"
#include "game/world/effects/TrailKeeper.h"
#include "game/services/platform/DpiCanvasScaler.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/world/video/InvisibleGraphic.h"
#include "game/framework/utils/ScreenFiles.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/events/GraphicRaycaster.h"
#include "platform/linux/incontrol/InControl.h"

namespace RE = RederEngine;

namespace
{
constexpr const char* kUrlPrefix = "file://";
constexpr float kDpiScale = 0.0055f;
constexpr int32_t kCaptionSortingOrder = 1001;

Ref<RE::GameObject> MakeChild(const char* name, const Ref<RE::Transform>& parent, bool rect)
{
    Ref<RE::GameObject> child = New<RE::GameObject>(Str(name));
    if (rect)
        child->AddComponent<RE::RectTransform>();
    child->get_transform()->SetParent(parent, false);
    return child;
}

Ref<RE::RectTransform> RectOf(const Ref<RE::GameObject>& object)
{
    return object->GetComponent<RE::RectTransform>();
}

void Stretch(const Ref<RE::RectTransform>& rect)
{
    rect->set_anchorMin(RE::Vector2{0.0f, 0.0f});
    rect->set_anchorMax(RE::Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(RE::Vector2{0.0f, 0.0f});
}
} // namespace

void SkipButtonFader::ctor(Ref<FullScreenVideoCanvas> presentation)
{
    owner = presentation;
    stage = kNeverShown;
}

void SkipButtonFader::Show()
{
    stage = kFadingIn;
    startTime = RE::Time::get_unscaledTime();
    if (registered)
        return;
    registered = true;
    Ref<SkipButtonFader> self = this;
    FrameTaskQueue::Main()->Add(FrameTask::FromLambda([self] { return self->Poll(); }));
}

bool SkipButtonFader::Poll()
{
    if (!RE::Object::OperatorBool(owner))
        return true;
    const float now = RE::Time::get_unscaledTime();
    const float elapsed = now - startTime;
    switch (stage)
    {
    case kFadingIn:
        if (elapsed <= kFadeSeconds)
            owner->SetSkipAlpha(elapsed * 4.0f);
        else
        {
            stage = kShown;
            startTime = now;
            owner->SetSkipAlpha(1.0f);
        }
        return false;
    case kShown:
        if (elapsed >= kShownSeconds)
        {
            stage = kFadingOut;
            startTime = now;
        }
        return false;
    case kFadingOut:
        if (elapsed <= kFadeSeconds)
            owner->SetSkipAlpha(1.0f - elapsed * 4.0f);
        else
        {
            stage = kHidden;
            owner->SetSkipAlpha(0.0f);
        }
        return false;
    default:
        registered = false;
        return true;
    }
}

Ref<SkipHandle> FullScreenVideoCanvas::Play(Ref<System::String> videoPath, int32_t controlMode, int32_t, Ref<System::String> subtitlePath,
                                            Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action>, float red,
                                            float green, float blue, float alpha)
{
    Ref<System::Action> finished = System::Action::FromLambda([onFinished] {
        if (onFinished.Get() != nullptr)
            onFinished->Invoke();
    });
    return Instance()->PlayVideo(videoPath, controlMode, subtitlePath, skipImagePath, finished, RE::Color{red, green, blue, alpha});
}

Ref<FullScreenVideoCanvas> FullScreenVideoCanvas::Instance()
{
    Statics& statics = StaticsOf<FullScreenVideoCanvas>();
    if (statics.instance)
        return statics.instance;
    RE::Debug::Log(Str("Creating the full-screen video presentation."));
    Ref<FullScreenVideoCanvas> presentation = New<RE::GameObject>(Str("FullScreenVideoCanvas"))->AddComponent<FullScreenVideoCanvas>();
    statics.instance = presentation;
    presentation->Build();
    presentation->BuildCaption();
    return presentation;
}

void FullScreenVideoCanvas::Build()
{
    Ref<RE::Transform> own = get_transform();
    own->set_localPosition(RE::Vector3{0.0f, 0.0f, -500.0f});

    Ref<RE::GameObject> root = MakeChild("Content", own, false);
    contentRoot = root->get_transform();
    root->SetActive(false);

    Ref<RE::GameObject> playerObject = New<RE::GameObject>(Str("Player"));
    player = playerObject->AddComponent<RE::Video::VideoPlayer>();
    playerObject->get_transform()->SetParent(contentRoot, false);
    player->set_source(RE::Video::VideoSource::UrlSource);
    player->set_renderMode(RE::Video::VideoRenderMode::CameraForeground);
    player->set_targetCamera(RE::Camera::get_main());
    player->set_playOnAwake(false);
    player->set_audioOutputMode(RE::Video::VideoAudioOutputMode::DirectOutput);
    player->set_isLooping(false);
    player->set_aspectRatio(RE::Video::VideoAspectRatio::Contain);

    Ref<RE::GameObject> canvasObject = New<RE::GameObject>(Str("Canvas"));
    canvasObject->AddComponent<RE::RectTransform>();
    Ref<RE::Canvas> canvas = canvasObject->AddComponent<RE::Canvas>();
    canvas->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
    Ref<DpiCanvasScaler> scaler = canvasObject->AddComponent<DpiCanvasScaler>();
    scaler->set_Scale(kDpiScale);
    scaler->set_Mode(0);

    Ref<RE::GameObject> imageObject = MakeChild("Skip", canvasObject->get_transform(), true);
    Ref<RE::RectTransform> imageRect = RectOf(imageObject);
    imageRect->set_localScale(RE::Vector3{1.0f, 1.0f, 1.0f});
    imageRect->set_anchorMin(RE::Vector2{1.0f, 1.0f});
    imageRect->set_anchorMax(RE::Vector2{1.0f, 1.0f});
    imageRect->set_anchoredPosition(RE::Vector2{-65.0f, -65.0f});
    imageRect->set_sizeDelta(RE::Vector2{100.0f, 100.0f});
    skipImage = imageObject->AddComponent<RE::UI::Image>();
    skipImage->SetKeepAspect(true);
    fader = New<SkipButtonFader>(Ref<FullScreenVideoCanvas>(this));

    canvasObject->get_transform()->SetParent(contentRoot, false);
    canvas->set_sortingOrder(kSortingOrder);
    canvasObject->AddComponent<RE::UI::GraphicRaycaster>();

    Ref<RE::GameObject> buttonObject = New<RE::GameObject>(Str("Tap"));
    buttonObject->AddComponent<RE::RectTransform>();
    Ref<RE::UI::Button> button = buttonObject->AddComponent<RE::UI::Button>();
    tapButton = button;
    buttonObject->AddComponent<RE::CanvasRenderer>();
    Ref<FullScreenVideoCanvas> self = this;
    button->get_onClick()->AddCallback(RE::Events::RederAction::FromLambda([self] {
        if (self->controlMode != kNoSkipping)
            self->OnTap();
    }));
    button->set_transitionGraphic(buttonObject->AddComponent<InvisibleGraphic>());
    Ref<RE::RectTransform> buttonRect = RectOf(buttonObject);
    buttonRect->SetParent(canvasObject->get_transform(), false);
    Stretch(buttonRect);
}

// The captions hang under the presentation itself, so hiding the content root leaves them be.
// They are a copy of the registry's caption view; a game that ships none gets a plain text view.
void FullScreenVideoCanvas::BuildCaption()
{
    if (RE::Object::OperatorBool(AssetRegistry::Get(AssetRegistry::kCaptionViewSlot)))
    {
        Ref<SubtitleDisplay> view = AssetRegistry::SpawnAs<SubtitleDisplay>(AssetRegistry::kCaptionViewSlot);
        view->get_transform()->SetParent(get_transform(), false);
        StaticsOf<FullScreenVideoCanvas>().caption = view;
        return;
    }
    Ref<RE::GameObject> captionObject = MakeChild("Captions", get_transform(), true);
    Ref<RE::Canvas> canvas = captionObject->AddComponent<RE::Canvas>();
    canvas->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
    canvas->set_sortingOrder(kCaptionSortingOrder);
    Ref<RE::GameObject> textObject = MakeChild("Text", captionObject->get_transform(), true);
    textObject->SetActive(false);
    Stretch(RectOf(textObject));
    Ref<SubtitleDisplay> caption = textObject->AddComponent<SubtitleDisplay>();
    caption->textElement = textObject->AddComponent<RE::UI::Text>();
    textObject->SetActive(true);
    StaticsOf<FullScreenVideoCanvas>().caption = caption;
}

void FullScreenVideoCanvas::SetSubtitles(Ref<System::String> path)
{
    if (path.Get() == nullptr || path->get_Length() == 0)
        return;
    Ref<System::String> text = ScreenFiles::ReadText(path);
    Ref<SubtitleDisplay> caption = StaticsOf<FullScreenVideoCanvas>().caption;
    if (text.Get() != nullptr && caption)
        caption->Play(text);
}

void FullScreenVideoCanvas::StopSubtitles()
{
    Ref<SubtitleDisplay> caption = StaticsOf<FullScreenVideoCanvas>().caption;
    if (caption)
        caption->Stop();
}

Ref<SkipHandle> FullScreenVideoCanvas::PlayVideo(Ref<System::String> videoPath, int32_t mode, Ref<System::String> subtitlePath,
                                                 Ref<System::String> skipImagePath, Ref<System::Action> onFinished, RE::Color background)
{
    SetSubtitles(subtitlePath);
    // Controller prompts wait while a cut-scene shows.
    TrailKeeper::SetVideoPlaying(true);
    controlMode = mode;
    completionCallback = onFinished;
    SetSkipImage(skipImagePath);

    Ref<FullScreenVideoCanvas> self = this;
    if (!ScreenFiles::IsSafePath(videoPath))
    {
        // Nothing could play: the caller still hears the end, on the next frame.
        RE::Debug::LogError(System::String::Concat(Str("Refused the video path: "), videoPath.Get() ? videoPath : Str("(none)")));
        FrameTaskQueue::Main()->Add(FrameTask::FromLambda([self] {
            self->Finish();
            return true;
        }));
    }
    else
    {
        player->set_url(System::String::Concat(Str(kUrlPrefix), videoPath));
        // Shown on the next frame; the player prepares once it is active (an inactive one refuses).
        FrameTaskQueue::Main()->Add(FrameTask::FromLambda([self, background] {
            if (RE::Object::OperatorBool(self))
                self->Show(background);
            return true;
        }));
    }
    if (mode == kNoSkipping)
        return nullptr;
    return SkipHandle::FromLambda([self] { return self->OnTap(); });
}

void FullScreenVideoCanvas::SetSkipImage(Ref<System::String> path)
{
    Ref<RE::GameObject> imageObject = skipImage->get_gameObject();
    if (path.Get() == nullptr || path->get_Length() == 0)
    {
        imageObject->SetActive(false);
        return;
    }
    Ref<RE::Sprite> sprite = ScreenFiles::LoadSprite(path);
    imageObject->SetActive(sprite.Get() != nullptr);
    if (sprite.Get() == nullptr)
        return;
    skipImage->SetSprite(sprite);
    SetSkipAlpha(0.0f);
}

void FullScreenVideoCanvas::SetSkipAlpha(float alpha)
{
    RE::Color colour = skipImage->GetColor();
    colour.a = alpha;
    skipImage->SetColor(colour);
}

float FullScreenVideoCanvas::GetSkipAlpha()
{
    return skipImage->GetColor().a;
}

void FullScreenVideoCanvas::Show(RE::Color background)
{
    contentRoot->get_gameObject()->SetActive(true);
    player->Prepare();
    RE::Camera::get_main()->set_backgroundColor(background);
    Ref<FullScreenVideoCanvas> self = this;
    Ref<System::Array<float>> state = System::Array<float>::New(2);
    (*state)[1] = RE::Time::get_realtimeSinceStartup();
    FrameTaskQueue::Main()->Add(FrameTask::FromLambda([self, state] {
        int32_t stage = static_cast<int32_t>((*state)[0]);
        float stageStart = (*state)[1];
        const bool finished = self->WatchPlayback(stage, stageStart);
        (*state)[0] = static_cast<float>(stage);
        (*state)[1] = stageStart;
        return finished;
    }));
}

bool FullScreenVideoCanvas::IsShowing()
{
    return RE::Object::OperatorBool(contentRoot) && contentRoot->get_gameObject()->get_activeSelf();
}

// Stage 0 waits for the start delay, 1 for the player to report playing, 2 for it to stop.
bool FullScreenVideoCanvas::WatchPlayback(int32_t& stage, float& stageStart)
{
    if (!RE::Object::OperatorBool(this) || !IsShowing())
        return true;
    const float now = RE::Time::get_realtimeSinceStartup();
    switch (stage)
    {
    case 0:
        if (now - stageStart > kStartDelay)
        {
            player->Play();
            stage = 1;
            stageStart = now;
        }
        return false;
    case 1:
        if (player->get_isPlaying())
            stage = 2;
        else if (now - stageStart >= kStartTimeout)
        {
            // An unreadable clip never plays; the caller must not wait for ever.
            RE::Debug::LogError(Str("The cut-scene video did not start playing; it is ended."));
            Finish();
            return true;
        }
        return false;
    default:
        if (player->get_isPlaying())
            return false;
        Finish();
        return true;
    }
}

void FullScreenVideoCanvas::Finish()
{
    contentRoot->get_gameObject()->SetActive(false);
    player->Stop();
    TrailKeeper::SetVideoPlaying(false);
    if (completionCallback.Get() != nullptr)
    {
        Ref<System::Action> callback = completionCallback;
        completionCallback = nullptr;
        callback->Invoke();
    }
    Instance();
    StopSubtitles();
}

bool FullScreenVideoCanvas::OnTap()
{
    if (!IsShowing())
        return false;
    if (GetSkipAlpha() > kSkipAlphaThreshold)
    {
        Finish();
        return true;
    }
    if (!fader->IsActive())
        fader->Show();
    return false;
}

void FullScreenVideoCanvas::Update()
{
    if (controlMode != kControllerSkips || !player->get_isPlaying())
        return;
    Ref<InControl::InputDevice> device = InControl::InputManager::get_ActiveDevice();
    if (device.Get() != nullptr && device->get_AnyButton()->get_WasPressed())
        Finish();
}

void FullScreenVideoCanvas::OnDestroy()
{
    Statics& statics = StaticsOf<FullScreenVideoCanvas>();
    if (statics.instance.Get() == this)
        statics.instance = nullptr;
    // A presentation that goes with its scene ends its video: the caller must not wait for ever.
    if (completionCallback.Get() == nullptr)
        return;
    TrailKeeper::SetVideoPlaying(false);
    Ref<System::Action> callback = completionCallback;
    completionCallback = nullptr;
    callback->Invoke();
}

REDER_CLASS_BEGIN(SkipHandle, "", "SkipHandle")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SkipButtonFader, "", "SkipButtonFader")
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_FIELD_ACCESS(registered, kFieldPrivate);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_FIELD_ACCESS(stage, kFieldPrivate);
    REDER_METHOD(Show);
    REDER_METHOD(Poll);
    REDER_METHOD(IsActive);
    REDER_METHOD(Reset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FullScreenVideoCanvas, "", "FullScreenVideoCanvas")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_STATIC_FIELD(caption);
    REDER_FIELD_ACCESS(contentRoot, kFieldPrivate);
    REDER_FIELD_ACCESS(player, kFieldPrivate);
    REDER_FIELD_ACCESS(controlMode, kFieldPrivate);
    REDER_FIELD_ACCESS(completionCallback, kFieldPrivate);
    REDER_FIELD_ACCESS(skipImage, kFieldPrivate);
    REDER_FIELD_ACCESS(fader, kFieldPrivate);
    REDER_FIELD_ACCESS(tapButton, kFieldPrivate);
    REDER_STATIC_METHOD_SIGNATURE(Play, Ref<SkipHandle>(Ref<System::String>, int32_t, int32_t, Ref<System::String>, Ref<System::String>, Ref<System::Action>,
                                                        Ref<System::Action>, float, float, float, float));
    REDER_METHOD(Instance);
    REDER_METHOD(SetSubtitles);
    REDER_METHOD(StopSubtitles);
    REDER_METHOD(SetSkipImage);
    REDER_METHOD(SetSkipAlpha);
    REDER_METHOD(Show);
    REDER_METHOD(Finish);
    REDER_METHOD(OnTap);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
