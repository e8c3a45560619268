#include "game/world/video/VideoOverlayBridge.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "plugins/native/PluginEntries.h"

void VideoOverlayBridge::ShowOverlayText(Ref<System::String> text)
{
    if (!text)
    {
        VideoOverlayShowText(nullptr);
        return;
    }
    const std::string utf8 = text->ToUtf8();
    VideoOverlayShowText(utf8.c_str());
}

REDER_CLASS_BEGIN(VideoOverlayBridge, "", "VideoOverlayBridge")
    REDER_METHOD(ShowOverlayText);
    REDER_METHOD(SetOverlayText);
    REDER_METHOD(ShowOverlayTextAfterVideo);
REDER_CLASS_END()
