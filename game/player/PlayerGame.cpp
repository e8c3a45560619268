#include "platform/linux/player/PlayerGame.h"
#include <cstdio>
#include "game/audio/SoundKit.h"
#include "game/input/TouchInputManager.h"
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

void FullScreenVideoTouchBegan(float x, float y)
{
    if (std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current())
        video->touchAt(x, y);
}
