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

// What the splash stands on: the bundle, the main screen in points with its scale, and the
// content orientation of the controller that shows it.
struct SplashScreenContext
{
    std::string bundlePath;
    double widthPoints = 0, heightPoints = 0;
    double scale = 1;
    int32_t controllerOrientation = 1;
    OrientationMask allowed;          // Info.txt "UISupportedInterfaceOrientations"
    int32_t indicatorStyle = -1;      // Info.txt "Reder_LoadingActivityIndicatorStyle"; -1: none
};

// The launch splash of createUI, one at a time: the launch storyboard when the bundle has it
// compiled, else the splash controller with the launch interface file or the best launch image,
// turned to where the application allows; and the loading indicator over it. showGameUI removes
// both. The window draws what it chose; a headless host draws nothing.
class SplashScreen
{
public:
    static SplashScreen* Instance();
    static SplashScreen& Show(const SplashFacts& facts, const SplashScreenContext& context);
    static void Remove();

    // Reports the size to the engine early, then picks the content for orientation o.
    void updateOrientation(int32_t orientation, const OrientationMask& mask);

    bool UsesStoryboard() const { return m_Storyboard; }
    const SplashChoice& GetChoice() const { return m_Choice; }
    // The launch images the bundle has, best first: the first that loads is shown. None with a
    // storyboard or an interface file.
    const std::vector<std::string>& GetImagePaths() const { return m_ImagePaths; }
    // The launch interface file's path when it is shown.
    const std::string& GetInterfaceFilePath() const { return m_XibPath; }
    int32_t GetRotationTarget() const { return m_RotationTarget; }
    // The splash view's bounds in points once turned to the rotation target.
    double GetBoundsWidth() const { return m_BoundsWidth; }
    double GetBoundsHeight() const { return m_BoundsHeight; }
    // The loading indicator's style while it shows; -1: none.
    int32_t GetIndicatorStyle() const { return m_IndicatorStyle; }

private:
    SplashScreen(const SplashFacts& facts, const SplashScreenContext& context);

    SplashFacts m_Facts;
    SplashScreenContext m_Context;
    SplashChoice m_Choice;
    bool m_Storyboard = false;
    std::vector<std::string> m_ImagePaths;
    std::string m_XibPath;
    int32_t m_RotationTarget = 1;
    double m_BoundsWidth = 0, m_BoundsHeight = 0;
    int32_t m_IndicatorStyle = -1;
};

// The Info.txt "UILaunchStoryboardName", empty when it names none; and without its extension.
const char* PlayerLaunchStoryboardName();
std::string LaunchStoryboardBaseName();
// "UISupportedInterfaceOrientations" of the bundle's Info.txt, names separated by commas or
// spaces; portrait when it names none.
OrientationMask SupportedOrientationsOfInfo();
// "Reder_LoadingActivityIndicatorStyle"; -1 when missing or not a style.
int32_t LoadingActivityIndicatorStyleOfInfo();
