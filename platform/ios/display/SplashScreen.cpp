#include "platform/ios/display/SplashScreen.h"
#include <algorithm>
#include <cstdio>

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
