// The Linux stand-in for the video view kit's player view controller (the kit's names): nothing
// is drawn; the controller records what the plug-in sets and whether it is on screen.
#pragma once
#include <string>

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

struct AVPlayerViewController
{
    std::string videoGravity = AVLayerVideoGravityResizeAspect;
    bool showsPlaybackControls = true;
    float backgroundColor[4] = {0, 0, 0, 1};
    bool modalFullScreen = false;
    bool presented = false;
    bool dismissed = false;
    bool hasPlayer = false;
};
