// What the player needs of the game and the native plug-ins, which sit above the platform: the
// player declares these and the game defines them (game/player/PlayerGame.cpp), as the engine
// declares the Host functions that each host defines.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FullScreenVideoHostPlayer;
class ManagedAssemblyBuilder;

// The game's script assembly, "Assembly-CSharp.dll": the game's classes and the sample's scripts.
void RegisterPlayerGameAssembly(ManagedAssemblyBuilder& assembly);
// The game's touch dispatcher leaves touches that begin over a UI element to the UI toolkit.
void InstallGameTouchUiTest();
// The sound kit's log lines since the last call, one "sound ..." line each on standard output.
void PrintGameSoundTrace();
// The native plug-ins answer the scripts through the sink.
void SetPlayerPluginAnswerSink(void (*sink)(const char* objectName, const char* methodName, const char* argument));
// The full-screen video plug-in's file URL of a movie path; none when the path makes no URL.
std::optional<std::string> FullScreenVideoUrlOfPath(const std::string& path);
// A touch's phase (UIKit's numbering) at the point of the screen (in view points): the
// full-screen video plug-in's current video sees it. True when its views took the touch.
bool FullScreenVideoTouch(const void* identity, int32_t phase, float x, float y);

// The full-screen video plug-in's player view as the host draws it: its host player, gravity and
// background colour, and the subtitle line due now with its box (view points from the top left,
// empty between lines).
struct FullScreenVideoShownView
{
    FullScreenVideoHostPlayer* player = nullptr;
    std::string gravity;
    float backgroundColor[4] = {0, 0, 0, 1};
    std::string subtitle;
    float subtitleBox[4] = {0, 0, 0, 0};   // left, top, width, height
    float subtitleFontSize = 18;
    // The skip button a touch reveals: its title ("Skip"; empty for an image button) or its
    // picture's file, its frame in view points from the top left and its alpha now (0: not shown).
    std::string skipTitle;
    std::string skipImagePath;
    float skipFrame[4] = {0, 0, 0, 0};
    float skipAlpha = 0;
    // The text overlays the game added: each label's text, frame, font size and colour. Places
    // order the views in the content view from the bottom (-1: not there).
    struct TextOverlay
    {
        std::string text;
        float frame[4] = {0, 0, 0, 0};   // left, top, width, height
        float fontSize = 17;
        float color[4] = {0, 0, 0, 1};
        int32_t place = -1;
    };
    std::vector<TextOverlay> overlays;
    int32_t skipPlace = -1;
    int32_t subtitlePlace = -1;
};
// False while the plug-in's player view is not on the screen. The player lives until the next
// turn of the main run loop.
bool FullScreenVideoShown(FullScreenVideoShownView& view);
