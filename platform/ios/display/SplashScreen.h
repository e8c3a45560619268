// The launch splash: which launch image stands for the application until its first frame, and how
// the splash controller turns it to the orientations the application allows. Nothing is drawn on
// a headless host; the choice is what the window would show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The four allowed orientations, in this order.
struct OrientationMask
{
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeLeft = false;
    bool landscapeRight = false;
};

// Launch image names to try, best first, for a screen in points, its scale and the splash's
// orientation code (1-4).
std::vector<std::string> LaunchImageCandidates(bool pad, const OrientationMask& mask, double widthPoints, double heightPoints, int32_t orientation,
                                               double scale);

// The Info.txt "UISupportedInterfaceOrientations" values.
OrientationMask OrientationMaskOfInfo(const std::vector<std::string>& supported);

struct SplashChoice
{
    OrientationMask mask;           // what the splash controller allows
    bool splashRotates = false;     // follows device rotation
    bool usesLaunchInterfaceFile = false;
    int32_t splashOrientation = 1;  // where a splash that does not rotate stays
};
struct SplashFacts
{
    bool pad = false;
    bool supportsUpsideDown = true;
    double widthPoints = 0, heightPoints = 0;
    int32_t systemVersion = 0;       // major x 10000 + minor x 100
    std::string launchStoryboardName;
};
// The splash controller's decisions; prints the upside-down notice when the mask had to change.
SplashChoice ChooseSplash(const OrientationMask& allowed, const SplashFacts& facts);
// The platform's interface mask: portrait 2, upside down 4, landscape left 8, landscape right 16.
int32_t supportedInterfaceOrientations(const OrientationMask& mask);
