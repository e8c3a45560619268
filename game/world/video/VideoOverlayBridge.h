// VideoOverlayBridge: puts a text over the full-screen video through the video plug-in, which shows
// it only while one of its videos plays. The text crosses as UTF-8.
#pragma once
#include "api/core/MonoBehaviour.h"

class VideoOverlayBridge final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VideoOverlayBridge, RederEngine::MonoBehaviour);
    // A null text passes a null pointer.
    static void ShowOverlayText(Ref<System::String> text);
    // The same, for callers on other paths; the game flow shows its text after a full-screen
    // video through the last one.
    static void SetOverlayText(Ref<System::String> text) { ShowOverlayText(text); }
    static void ShowOverlayTextAfterVideo(Ref<System::String> text) { ShowOverlayText(text); }
};
