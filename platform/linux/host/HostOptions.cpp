#include "platform/linux/host/HostOptions.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/paths/HostPaths.h"

namespace
{
const char kUsage[] =
    "Usage: reder-player [options] BUNDLE [-- engine arguments]\n"
    "\n"
    "Runs the game whose data lies in BUNDLE/Data. A BUNDLE path that ends in \"Data\" names\n"
    "the data folder itself. Without --window the player runs headless.\n"
    "\n"
    "Options:\n"
    "  --frames N                   quit after N frames\n"
    "  --fixed-step FPS             advance time by exactly 1/FPS seconds each frame\n"
    "                               (headless default: 60; with --window time is real)\n"
    "  --window                     play in a window with mouse and keyboard (needs an X\n"
    "                               display and --gfx gles3, gles2 or metal)\n"
    "  --window-scale S             window pixels per screen point (default: 1); a window\n"
    "                               larger than the screen is scaled down to fit it\n"
    "  --render-scale S             pixels per screen point the frames are rendered at\n"
    "                               (default: the device's; in a window at most the window's)\n"
    "  --show-fps                   print the frames per second every few seconds\n"
    "  --startup-steps              print at the end how long each step of the start, the\n"
    "                               first frame and the clean-up took, and the memory held\n"
    "  --pace-fps FPS               the frames a second a window waits for (default: the\n"
    "                               device's, or --fixed-step's); 0 does not wait (benchmarks)\n"
    "  --throttle-fps FPS           hold every frame to at least 1/FPS seconds of real time,\n"
    "                               as a slow machine would (for tests)\n"
    "  --gfx null|gles3|gles2|metal graphics back end (default: null)\n"
    "  --script FILE                feed the frame-keyed input events of FILE\n"
    "  --trace-axis NAME            print \"axis NAME FRAME VALUE\" after every frame (repeatable)\n"
    "  --trace-rect NAME            print \"rect FRAME NAME X Y W H\" after every frame for each\n"
    "                               shown UI object of that name on an overlay canvas, in\n"
    "                               pixels from the top left (repeatable)\n"
    "  --trace-rect NAME            print \"rect FRAME NAME X Y W H\" after every frame for each\n"
    "                               shown UI object of that name on an overlay canvas, in\n"
    "                               pixels from the top left (repeatable)\n"
    "  --trace-sound                print \"sound FRAME CALL ARGS\" for every sound-kit call\n"
    "  --device MODEL               the device to be: screen, safe area, system, frame rate\n"
    "                               (default: iPhone10,3; also iPhone10,6, iPhone8,1,\n"
    "                               iPhone7,1, iPad8,12)\n"
    "  --language TAG               the system language, e.g. en-GB (default: from LANG)\n"
    "  --dump-frames DIR            write each presented frame to DIR as a PNG file\n"
    "  --dump-frames-at F1,F2,...   with --dump-frames: write only these frames (counted from 1\n"
    "                               as the files are); the others are not read back. F+K is\n"
    "                               the K-th frame shown while the game's frames stand still\n"
    "                               after frame F (a full-screen video over the paused game)\n"
    "  --audio-out FILE             write the audio mix to FILE as a 16-bit WAV file\n"
    "  --audio alsa|none            live sound output through ALSA, or none (default: alsa\n"
    "                               with --window, none headless)\n"
    "  --audio-device NAME          the ALSA device to play on (default: \"default\")\n"
    "  --abort-on-script-exception  abort when a script exception is not handled\n"
    "                               unless a debugger is attached, as on a device\n"
    "  --persistent-data-path DIR   the game's own files (default: XDG data folder)\n"
    "  --caches-path DIR            caches that may be thrown away (default: XDG cache folder)\n"
    "  --preferences-path DIR       preferences (default: XDG config folder)\n"
    "  --network off|loopback|on    what web requests may reach (default: off; plain http\n"
    "                               only ever goes to loopback hosts)\n"
    "  --ca-file FILE               trusted certificates for https, PEM\n"
    "                               (default: /etc/ssl/certs/ca-certificates.crt)\n"
    "  --gamekit none|offline|sample  what the GameKit stand-in offers: no framework (default),\n"
    "                               a framework whose sign-in fails, or a signed-in sample player\n"
    "  --reachability 0|1|2         the internet reachability the device reports: none, the\n"
    "                               carrier's network or a local-area network (default 2)\n"
    "  --font-dir DIR               a folder of installed fonts (repeatable; default: the XDG\n"
    "                               data folders' fonts/ and /usr/share/fonts)\n"
    "  --help                       print this text\n"
    "  --                           hand the arguments that follow to the engine\n";

// A whole decimal number in [minimum, maximum]; false for anything else.
bool ParseNumber(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value)
{
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9'))
        return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// "F1,F2,...": whole frame numbers from 1.
// "F" is a frame; "F+K" the K-th frame held after frame F.
bool ParseFrameList(const std::string& text, std::vector<uint32_t>& frames, std::vector<std::pair<uint32_t, uint32_t>>& held)
{
    frames.clear();
    held.clear();
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string entry = text.substr(start, comma - start);
        const size_t plus = entry.find('+');
        int64_t frame = 0, after = 0;
        if (!ParseNumber(entry.substr(0, plus), 1, UINT32_MAX, frame))
            return false;
        if (plus == std::string::npos)
            frames.push_back(uint32_t(frame));
        else if (ParseNumber(entry.substr(plus + 1), 1, UINT32_MAX, after))
            held.emplace_back(uint32_t(frame), uint32_t(after));
        else
            return false;
        start = comma + 1;
    }
    return true;
}

bool ParseGraphics(const std::string& text, HostGraphicsBackend& backend)
{
    const std::pair<const char*, HostGraphicsBackend> kNames[] = {
        {"null", HostGraphicsBackend::Null}, {"gles3", HostGraphicsBackend::GLES3}, {"gles2", HostGraphicsBackend::GLES2}, {"metal", HostGraphicsBackend::Metal}};
    for (const auto& [name, value] : kNames)
    {
        if (text == name)
        {
            backend = value;
            return true;
        }
    }
    return false;
}
} // namespace

HostOptionsResult ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error)
{
    options = HostOptions();
    std::vector<std::string> bundles;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument == "--")
        {
            options.engineArguments.assign(argv + i + 1, argv + argc);
            break;
        }
        if (argument.empty() || argument[0] != '-' || argument == "-")
        {
            bundles.push_back(argument);
            continue;
        }
        if (argument.compare(0, 2, "--") != 0)
        {
            error = "unknown option '" + argument + "' (engine arguments go after \"--\")";
            return HostOptionsResult::Error;
        }

        // "--name value" or "--name=value".
        std::string name = argument;
        std::string value;
        bool hasInlineValue = false;
        size_t equals = argument.find('=');
        if (equals != std::string::npos)
        {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasInlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasInlineValue)
                return true;
            if (i + 1 >= argc)
            {
                error = "option '" + name + "' needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (hasInlineValue)
                error = "option '" + name + "' takes no value";
            return !hasInlineValue;
        };

        if (name == "--help")
        {
            if (!noValue())
                return HostOptionsResult::Error;
            return HostOptionsResult::Help;
        }
        if (name == "--window" || name == "--abort-on-script-exception")
        {
            if (!noValue())
                return HostOptionsResult::Error;
            (name == "--window" ? options.window : options.abortOnScriptException) = true;
            continue;
        }
        if (name == "--trace-sound" || name == "--show-fps" || name == "--startup-steps")
        {
            if (!noValue())
                return HostOptionsResult::Error;
            (name == "--trace-sound" ? options.traceSound : name == "--show-fps" ? options.showFps : options.startupSteps) = true;
            continue;
        }
        if (!takeValue())
            return HostOptionsResult::Error;
        if (name == "--frames")
        {
            if (!ParseNumber(value, 0, INT64_MAX, options.frames))
            {
                error = "--frames expects a whole number of 0 or more, got '" + value + "'";
                return HostOptionsResult::Error;
            }
        }
        else if (name == "--fixed-step")
        {
            int64_t fps = 0;
            if (!ParseNumber(value, 1, 1000000, fps))
            {
                error = "--fixed-step expects a whole number of frames per second from 1 to 1000000, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            options.fixedStepFPS = uint32_t(fps);
        }
        else if (name == "--window-scale" || name == "--render-scale")
        {
            char* end = nullptr;
            const double scale = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(scale >= 0.1 && scale <= 8.0))
            {
                error = name + " expects a number from 0.1 to 8, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            (name == "--window-scale" ? options.windowScale : options.renderScale) = scale;
        }
        else if (name == "--pace-fps")
        {
            if (!ParseNumber(value, 0, 1000, options.paceFPS))
            {
                error = "--pace-fps expects a whole number of frames per second from 0 to 1000, got '" + value + "'";
                return HostOptionsResult::Error;
            }
        }
        else if (name == "--throttle-fps")
        {
            int64_t fps = 0;
            if (!ParseNumber(value, 1, 1000, fps))
            {
                error = "--throttle-fps expects a whole number of frames per second from 1 to 1000, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            options.throttleFPS = uint32_t(fps);
        }
        else if (name == "--gfx")
        {
            if (!ParseGraphics(value, options.graphics))
            {
                error = "--gfx expects null, gles3, gles2 or metal, got '" + value + "'";
                return HostOptionsResult::Error;
            }
        }
        else if (name == "--device")
        {
            if (FindDeviceProfile(value.c_str()) == nullptr)
            {
                error = "unknown device '" + value + "' (known: " + GetDeviceProfileNames() + ")";
                return HostOptionsResult::Error;
            }
            options.deviceModel = value;
        }
        else if (name == "--language")
        {
            if (value.empty() || value.size() > 35 || value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
            {
                error = "--language expects a language tag such as en-GB, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            options.language = value;
        }
        else if (name == "--network")
        {
            if (!ParseHostNetworkMode(value, options.network))
            {
                error = "--network expects off, loopback or on, got '" + value + "'";
                return HostOptionsResult::Error;
            }
        }
        else if (name == "--audio")
        {
            if (value != "alsa" && value != "none")
            {
                error = "--audio expects alsa or none, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            options.audio = value;
        }
        else if (name == "--audio-device")
        {
            if (value.empty())
            {
                error = "option '" + name + "' needs a value";
                return HostOptionsResult::Error;
            }
            options.audioDevice = value;
        }
        else if (name == "--gamekit")
        {
            if (value != "none" && value != "offline" && value != "sample")
            {
                error = "--gamekit expects none, offline or sample, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            options.gamekit = value;
        }
        else if (name == "--reachability")
        {
            if (value != "0" && value != "1" && value != "2")
            {
                error = "--reachability expects 0, 1 or 2, got '" + value + "'";
                return HostOptionsResult::Error;
            }
            options.reachability = value[0] - '0';
        }
        else if (name == "--font-dir")
        {
            if (value.empty())
            {
                error = "option '" + name + "' needs a value";
                return HostOptionsResult::Error;
            }
            options.fontDirs.push_back(value);
        }
        else if (name == "--ca-file")
        {
            if (value.empty())
            {
                error = "option '" + name + "' needs a value";
                return HostOptionsResult::Error;
            }
            options.caFile = value;
        }
        else if (name == "--trace-axis" || name == "--trace-rect")
        {
            if (value.empty())
            {
                error = "option '" + name + "' needs a value";
                return HostOptionsResult::Error;
            }
            (name == "--trace-axis" ? options.traceAxes : options.traceRects).push_back(value);
        }
        else if (name == "--dump-frames-at")
        {
            if (!ParseFrameList(value, options.dumpFramesAt, options.dumpHeldFramesAt))
            {
                error = "--dump-frames-at expects frame numbers from 1 separated by commas, got '" + value + "'";
                return HostOptionsResult::Error;
            }
        }
        else if (name == "--script" || name == "--dump-frames" || name == "--persistent-data-path" || name == "--caches-path" ||
                 name == "--preferences-path" || name == "--audio-out")
        {
            if (value.empty())
            {
                error = "option '" + name + "' needs a value";
                return HostOptionsResult::Error;
            }
            std::string& target = name == "--script"               ? options.scriptPath
                                  : name == "--dump-frames"          ? options.dumpFramesPath
                                  : name == "--audio-out"            ? options.audioOutPath
                                  : name == "--persistent-data-path" ? options.persistentDataPath
                                  : name == "--caches-path"          ? options.cachesPath
                                                                     : options.preferencesPath;
            target = value;
            // The player's folders are where the game may read and write; its file calls
            // compare absolute paths with them.
            const bool folder = name == "--persistent-data-path" || name == "--caches-path" || name == "--preferences-path";
            std::error_code failed;
            if (folder && value.front() != '/')
                if (const std::filesystem::path absolute = std::filesystem::absolute(value, failed); !failed)
                    target = absolute.lexically_normal().string();
        }
        else
        {
            error = "unknown option '" + name + "'";
            return HostOptionsResult::Error;
        }
    }

    if ((!options.dumpFramesAt.empty() || !options.dumpHeldFramesAt.empty()) && options.dumpFramesPath.empty())
    {
        error = "--dump-frames-at needs --dump-frames DIR";
        return HostOptionsResult::Error;
    }
    // Headless time is stepped, not real: there is no live output to keep up with it.
    if (options.audio == "alsa" && !options.window)
    {
        error = "--audio alsa needs --window";
        return HostOptionsResult::Error;
    }
    if (bundles.empty())
    {
        error = "no BUNDLE given";
        return HostOptionsResult::Error;
    }
    if (bundles.size() > 1)
    {
        error = "more than one BUNDLE given ('" + bundles[0] + "', '" + bundles[1] + "')";
        return HostOptionsResult::Error;
    }
    options.bundlePath = ResolveBundlePath(bundles[0]);
    return HostOptionsResult::Run;
}

const char* GetHostUsageText()
{
    return kUsage;
}

int ReportHostOptions(HostOptionsResult result, const std::string& error, FILE* out, FILE* err)
{
    if (result == HostOptionsResult::Help)
    {
        std::fputs(kUsage, out);
        return 0;
    }
    std::fprintf(err, "reder-player: %s\n\n%s", error.c_str(), kUsage);
    return 1;
}

std::string ResolveBundlePath(std::string_view path)
{
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.remove_suffix(1);
    size_t slash = trimmed.rfind('/');
    std::string_view last = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
    if (last != "Data")
        return std::string(path);
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(trimmed.substr(0, slash));
}

void ApplyHostNetworkOptions(const HostOptions& options)
{
    SetHostNetworkMode(options.network);
    SetHostCAFile(options.caFile);
}

void ApplyHostPathOptions(const HostOptions& options)
{
    SetHostBundlePath(options.bundlePath.c_str());
    SetHostDocumentsPath(options.persistentDataPath.c_str());
    SetHostCachesPath(options.cachesPath.c_str());
    SetHostLibraryPath(options.preferencesPath.c_str());
    SetHostDeviceProfile(FindDeviceProfile(options.deviceModel.c_str()));
    SetHostSystemLanguage(options.language.c_str());
}
