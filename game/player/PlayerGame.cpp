#include "platform/linux/player/PlayerGame.h"
#include <algorithm>
#include <cstdio>
#include "game/services/audio/SoundKit.h"
#include "game/services/input/TouchInputManager.h"
#include "game/sample/GameAssembly.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "plugins/native/PluginAnswers.h"
#include "plugins/native/ZintraFullScreenVideo.h"

void RegisterPlayerGameAssembly(ManagedAssemblyBuilder& assembly)
{
    RegisterGameSampleAssembly(assembly);
}

void InstallGameTouchUiTest()
{
    TouchInputManager::SetPointerOverUiTest([](int32_t pointerId) {
        Ref<RederEngine::UI::EventSystem> events = RederEngine::UI::EventSystem::get_current();
        return RederEngine::Object::OperatorBool(events) && events->IsPointerOverObject(pointerId);
    });
}

void PrintGameSoundTrace()
{
    Ref<System::Collections::Generic::List<System::String>> lines = AkSoundEngine::TakeLog();
    for (int32_t i = 0; i < lines->get_Count(); ++i)
        std::printf("sound %s\n", (*lines)[i]->ToUtf8().c_str());
}

void SetPlayerPluginAnswerSink(void (*sink)(const char* objectName, const char* methodName, const char* argument))
{
    SetPluginAnswerSink(sink);
}

std::optional<std::string> FullScreenVideoUrlOfPath(const std::string& path)
{
    return ZintraFullScreenVideo::pathToUrl(path);
}

bool FullScreenVideoTouch(const void* identity, int32_t phase, float x, float y)
{
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    return video != nullptr && video->touch(identity, phase, x, y);
}

bool FullScreenVideoShown(FullScreenVideoShownView& view)
{
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    const AVPlayerViewController* controller = video ? video->videoViewController() : nullptr;
    if (controller == nullptr || !controller->presented || controller->dismissed || video->videoPlayer() == nullptr)
        return false;
    view.player = video->videoPlayer();
    view.gravity = controller->videoGravity;
    std::copy(controller->backgroundColor, controller->backgroundColor + 4, view.backgroundColor);
    // The renderer's step: the line due at the player's time, and the box fitted to it.
    view.subtitle = video->subtitleText();
    const FullScreenVideoHost host = GetFullScreenVideoHost();
    if (const ZintraVideoSkipButton* skip = video->skipButton(); skip != nullptr && !skip->hidden)
    {
        const ZintraVideoSkipButton::Frame frame = skip->layout(host.rootWidth, host.rootHeight);
        view.skipTitle = skip->textButton ? skip->title : std::string();
        view.skipImagePath = skip->textButton ? std::string() : skip->imagePath;
        view.skipFrame[0] = frame.left, view.skipFrame[1] = frame.top, view.skipFrame[2] = frame.width, view.skipFrame[3] = frame.height;
        view.skipAlpha = float(skip->alphaAt(host.nowSeconds ? host.nowSeconds() : 0.0));
    }
    if (const ZintraVideoSubtitleParent* box = video->subtitleBox(); box != nullptr && !view.subtitle.empty())
    {
        const ZintraRect frame = box->Frame(host.rootWidth, host.rootHeight);
        view.subtitleBox[0] = frame.left, view.subtitleBox[1] = frame.top, view.subtitleBox[2] = frame.width, view.subtitleBox[3] = frame.height;
        view.subtitleFontSize = box->label.fontSize;
    }
    const ZintraContentView* content = video->getContentParent();
    view.skipPlace = content != nullptr && view.skipAlpha > 0.0f ? content->IndexOf("skip button") : -1;
    view.subtitlePlace = content != nullptr && view.subtitleBox[3] > 0.0f ? content->IndexOf("subtitle box") : -1;
    for (const std::shared_ptr<ZintraFullScreenVideoListener>& listener : video->servedListeners())
    {
        const MRDemoSupport* overlay = dynamic_cast<const MRDemoSupport*>(listener.get());
        if (overlay == nullptr || overlay->place < 0)
            continue;
        FullScreenVideoShownView::TextOverlay& shown = view.overlays.emplace_back();
        shown.text = overlay->label.text;
        shown.frame[0] = overlay->frame.left, shown.frame[1] = overlay->frame.top;
        shown.frame[2] = overlay->frame.width, shown.frame[3] = overlay->frame.height;
        shown.fontSize = overlay->label.fontSize;
        std::copy(overlay->label.textColor, overlay->label.textColor + 4, shown.color);
        shown.place = overlay->place;
    }
    return true;
}
