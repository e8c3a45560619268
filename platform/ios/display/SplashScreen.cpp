#include "platform/ios/display/SplashScreen.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <memory>
#include "platform/ios/app/OrientationSupport.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/display/ScreenManagerIPhone.h"

namespace
{
const char* SplashOrientationSuffix(const OrientationMask& mask, int32_t orientation)
{
    const bool portrait = mask.portrait || mask.portraitUpsideDown;
    const bool landscape = mask.landscapeLeft || mask.landscapeRight;
    if ((orientation == 1 || orientation == 2) && portrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscape)
        return "-Landscape";
    return portrait ? "-Portrait" : "-Landscape";
}

bool SplashScreenIs(double widthPoints, double heightPoints, double points)
{
    return widthPoints == points || heightPoints == points;
}

std::unique_ptr<SplashScreen> s_SplashScreen;

bool BundleHas(const std::string& bundlePath, const std::string& name, const char* type)
{
    std::error_code missing;
    return !name.empty() && std::filesystem::exists(bundlePath + "/" + name + "." + type, missing);
}

} // namespace

std::vector<std::string> LaunchImageCandidates(bool pad, const OrientationMask& mask, double widthPoints, double heightPoints, int32_t orientation,
                                               double scale)
{
    const std::string suffix = SplashOrientationSuffix(mask, orientation);
    std::vector<std::string> names;
    if (pad)
    {
        // "@3x" is never chosen for a pad.
        names.push_back("LaunchImage-700" + suffix + (std::min(scale, 2.0) > 1.0 ? "@2x" : "") + "~ipad");
        names.push_back("LaunchImage");
        return names;
    }
    if (SplashScreenIs(widthPoints, heightPoints, 568))
    {
        names.push_back("LaunchImage-700-568h@2x");
        names.push_back("LaunchImage~568h");
    }
    else if (SplashScreenIs(widthPoints, heightPoints, 667))
    {
        if (scale < 2)
            names.push_back("LaunchImage-800-667h");
        names.push_back("LaunchImage-800-667h@2x");
        names.push_back("LaunchImage~667h");
    }
    else if (SplashScreenIs(widthPoints, heightPoints, 736))
    {
        if (scale < 3)
            names.push_back("LaunchImage-800" + suffix + "-736h");
        names.push_back("LaunchImage-800" + suffix + "-736h@3x");
        names.push_back("LaunchImage~736h");
    }
    else if (SplashScreenIs(widthPoints, heightPoints, 812))
    {
        if (scale < 3)
            names.push_back("LaunchImage-1100" + suffix + "-2436h");
        names.push_back("LaunchImage-1100" + suffix + "-2436h@3x");
    }
    if (scale > 1)
        names.push_back("LaunchImage@2x");
    names.push_back("LaunchImage");
    return names;
}

OrientationMask OrientationMaskOfInfo(const std::vector<std::string>& supported)
{
    auto has = [&](const char* name) { return std::find(supported.begin(), supported.end(), name) != supported.end(); };
    OrientationMask mask;
    mask.portrait = has("UIInterfaceOrientationPortrait");
    mask.portraitUpsideDown = has("UIInterfaceOrientationPortraitUpsideDown");
    // The interface's landscape right is the device's landscape left.
    mask.landscapeLeft = has("UIInterfaceOrientationLandscapeRight");
    mask.landscapeRight = has("UIInterfaceOrientationLandscapeLeft");
    return mask;
}

SplashChoice ChooseSplash(const OrientationMask& allowed, const SplashFacts& facts)
{
    SplashChoice choice;
    OrientationMask& mask = choice.mask;
    mask = allowed;
    if (!facts.supportsUpsideDown)
    {
        mask.portraitUpsideDown = false;
        if (!mask.portrait && !mask.landscapeLeft && !mask.landscapeRight)
        {
            mask.portrait = true;
            std::printf("This device does not support UpsideDown orientation, so we switched to Portrait.\n");
        }
    }
    choice.splashRotates = facts.pad || SplashScreenIs(facts.widthPoints, facts.heightPoints, 736) || facts.systemVersion >= 110000;
    choice.usesLaunchInterfaceFile = facts.launchStoryboardName == (facts.pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
    if (choice.usesLaunchInterfaceFile && !mask.portrait && !mask.portraitUpsideDown)
        choice.splashOrientation = 3;
    if (!choice.splashRotates && (mask.portrait || mask.portraitUpsideDown))
        mask.landscapeLeft = mask.landscapeRight = false;
    if (!choice.splashRotates && choice.usesLaunchInterfaceFile && mask.landscapeRight)
    {
        if (mask.landscapeLeft)
            mask.landscapeRight = false;
        else
            choice.splashOrientation = 4;
    }
    return choice;
}

int32_t supportedInterfaceOrientations(const OrientationMask& mask)
{
    return (mask.portrait ? 2 : 0) | (mask.portraitUpsideDown ? 4 : 0) | (mask.landscapeLeft ? 8 : 0) | (mask.landscapeRight ? 16 : 0);
}

const char* PlayerLaunchStoryboardName()
{
    const char* name = ReadLaunchStoryboardName();
    return name != nullptr ? name : "";
}

SplashScreen* SplashScreen::Instance()
{
    return s_SplashScreen.get();
}

SplashScreen& SplashScreen::Show(const SplashFacts& facts, const SplashScreenContext& context)
{
    s_SplashScreen.reset(new SplashScreen(facts, context));
    return *s_SplashScreen;
}

void SplashScreen::Remove()
{
    s_SplashScreen.reset();
}

SplashScreen::SplashScreen(const SplashFacts& facts, const SplashScreenContext& context) : m_Facts(facts), m_Context(context)
{
    m_BoundsWidth = context.widthPoints;
    m_BoundsHeight = context.heightPoints;
    m_Storyboard = BundleHas(context.bundlePath, facts.launchStoryboardName, "storyboardc");
    if (m_Storyboard)
        return;
    m_Choice = ChooseSplash(context.allowed, facts);
    const int32_t cur = context.controllerOrientation;
    updateOrientation(cur, m_Choice.mask);
    int32_t target = m_Choice.splashRotates ? cur : m_Choice.splashOrientation;
    if (!facts.pad && m_Choice.splashRotates && !m_Choice.usesLaunchInterfaceFile &&
        (SplashScreenIs(facts.widthPoints, facts.heightPoints, 568) || SplashScreenIs(facts.widthPoints, facts.heightPoints, 667)))
        target = 1;
    m_RotationTarget = target;
    // The bounds turn with the rotation from the controller's orientation to the target.
    const RotationTransform turn = TransformBetweenOrientations(ClampOrientation(cur), ClampOrientation(target));
    const double a = turn.a, b = turn.b;
    const double w = m_BoundsWidth, h = m_BoundsHeight;
    m_BoundsWidth = std::round(std::fabs(w * a + h * -b));
    m_BoundsHeight = std::round(std::fabs(w * b + h * a));
    // A storyboard has no splash view to carry the indicator.
    m_IndicatorStyle = context.indicatorStyle;
}

void SplashScreen::updateOrientation(int32_t orientation, const OrientationMask& mask)
{
    PlayerSetScreenSize(unsigned(m_Context.widthPoints * m_Context.scale), unsigned(m_Context.heightPoints * m_Context.scale), orientation);
    if (m_Storyboard)
        return;
    const std::string xibName = m_Facts.pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    if (m_Choice.usesLaunchInterfaceFile && BundleHas(m_Context.bundlePath, xibName, "nib"))
    {
        if (m_XibPath.empty())
            m_XibPath = m_Context.bundlePath + "/" + xibName + ".nib";
        return;
    }
    m_ImagePaths.clear();
    for (const std::string& name : LaunchImageCandidates(m_Facts.pad, mask, m_Context.widthPoints, m_Context.heightPoints, orientation, m_Context.scale))
        if (BundleHas(m_Context.bundlePath, name, "png"))
            m_ImagePaths.push_back(m_Context.bundlePath + "/" + name + ".png");
}

std::string LaunchStoryboardBaseName()
{
    std::string name = PlayerLaunchStoryboardName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

OrientationMask SupportedOrientationsOfInfo()
{
    std::vector<std::string> names;
    if (const char* value = ReadInfoValue("UISupportedInterfaceOrientations"))
    {
        std::string list(value);
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream in(list);
        for (std::string name; in >> name;)
            names.push_back(name);
    }
    OrientationMask mask = OrientationMaskOfInfo(names);
    if (!mask.portrait && !mask.portraitUpsideDown && !mask.landscapeLeft && !mask.landscapeRight)
        mask.portrait = true;
    return mask;
}

int32_t LoadingActivityIndicatorStyleOfInfo()
{
    const char* value = ReadInfoValue("Reder_LoadingActivityIndicatorStyle");
    if (value == nullptr || *value == 0)
        return -1;
    char* end = nullptr;
    const long style = std::strtol(value, &end, 10);
    return *end == 0 && style >= 0 && style < 100 ? int32_t(style) : -1;
}
