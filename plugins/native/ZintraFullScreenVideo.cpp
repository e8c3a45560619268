#include "plugins/native/ZintraFullScreenVideo.h"

#include <algorithm>
#include <cstring>

#include <cmath>
#include <fstream>
#include <utility>
#include <sstream>
#include "plugins/native/PluginAnswers.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/ZintraICloud.h"
#include "platform/linux/avkit/NSURLPath.h"
#include "platform/linux/input/UIKitInput.h"
#include "platform/linux/view/MainView.h"

namespace
{
struct VideoState
{
    std::mutex lock;
    FullScreenVideoHost host;
    std::shared_ptr<ZintraFullScreenVideo> current;
};

VideoState& State()
{
    static VideoState* state = new VideoState();
    return *state;
}

FullScreenVideoHost Host()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().host;
}

double Now()
{
    FullScreenVideoHost host = Host();
    return host.nowSeconds ? host.nowSeconds() : 0.0;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

std::string PercentEncode(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : path)
    {
        if (IsUnreserved(c))
            encoded += static_cast<char>(c);
        else
        {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

std::optional<SubRipDocument> LoadSubtitles(const std::string& url)
{
    std::ifstream file(ZintraFullScreenVideo::filePathOfUrl(url), std::ios::binary);
    if (!file)
    {
        PluginLogError("subtitles could not be read: " + url);
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    SubRipDocument document = ReadSubRip(text.str());
    for (const std::string& error : document.errors)
        PluginLogError("subtitles " + url + ": " + error);
    return document;
}

} // namespace

bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    // The signature, then the IHDR chunk, whose first eight bytes are the big-endian size.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream file(path, std::ios::binary);
    uint8_t header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, kSignature, 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    const auto bigEndian = [&header](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | uint32_t(header[at + 3]);
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return width != 0 && height != 0;
}

const char* GravityOfScalingMode(int32_t mode)
{
    switch (mode)
    {
    case 1:
        return AVLayerVideoGravityResizeAspect;
    case 3:
        return AVLayerVideoGravityResize;
    default:
        return AVLayerVideoGravityResizeAspectFill;
    }
}

bool CheckScalingModeAspectFill(float w, float h, float screenW, float screenH)
{
    if (h <= 0 || screenW <= 0 || screenH <= 0)
        return false;
    // In double, then single precision, rounded up there.
    const double ratio = (double(w) / double(h)) / (double(screenW) / double(screenH));
    auto same = [ratio](float side) { return side == std::ceil(static_cast<float>(double(side) * ratio)); };
    return same(w) && same(h);
}

FullScreenVideoHost GetFullScreenVideoHost()
{
    return Host();
}

void SetFullScreenVideoHost(FullScreenVideoHost host)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().host = std::move(host);
}

double ZintraVideoSkipButton::alphaAt(double now) const
{
    if (lastTouch < 0)
        return 0.0;
    const double t = now - lastTouch;
    if (t < 0.2)
        return startAlpha + (1.0 - startAlpha) * t / 0.2;
    if (t < 5.2)
        return 1.0;
    if (t < 5.5)
        return 1.0 - 0.01 * (t - 5.2) / 0.3;
    if (t < 5.7)
        return 0.99 * (1.0 - (t - 5.5) / 0.2);
    return 0.0;
}

ZintraVideoSkipButton::Frame ZintraVideoSkipButton::layout(float width, float height) const
{
    const float w = static_cast<float>(widthRatio), h = static_cast<float>(heightRatio), offset = static_cast<float>(offsetRatio);
    return Frame{width - height * (w + offset), height * h, height * w, height * h};
}

std::shared_ptr<ZintraFullScreenVideo> ZintraFullScreenVideo::current()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().current;
}

std::string ZintraFullScreenVideo::filePathOfUrl(const std::string& url)
{
    return NSURLFileSystemPath(url);
}

std::optional<std::string> ZintraFullScreenVideo::pathToUrl(const std::string& path)
{
    if (path.find("://") != std::string::npos)
        return path;
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string bundle = Host().bundlePath;
    // "/..." names a file of the bundle, unless it is a path inside the bundle already (the
    // streaming assets' own path), which must not be taken twice.
    const bool inside = !bundle.empty() && path.compare(0, bundle.size() + 1, bundle + "/") == 0;
    const std::string relative = inside ? path.substr(bundle.size()) : path[0] == '/' ? path : "/Data/Raw/" + path;
    return "file://" + PercentEncode(bundle + relative);
}

void ZintraFullScreenVideo::play(Settings settings)
{
    if (std::shared_ptr<ZintraFullScreenVideo> old = current())
        old->finish();
    std::shared_ptr<ZintraFullScreenVideo> video(new ZintraFullScreenVideo(std::move(settings)));
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().current = video;
    }
    FullScreenVideoHost host = Host();
    std::weak_ptr<ZintraFullScreenVideo> weak = video;
    auto start = [weak] {
        if (std::shared_ptr<ZintraFullScreenVideo> still = weak.lock())
            still->actuallyStartTheMovie();
    };
    if (host.postToMainLoop)
        host.postToMainLoop(start);
    else
        start();
}

void ZintraFullScreenVideo::actuallyStartTheMovie()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Finished)
        return;
    m_ViewController = std::make_unique<AVPlayerViewController>();
    m_ViewController->showsPlaybackControls = m_Settings.showControls;
    std::copy(m_Settings.bgColor, m_Settings.bgColor + 4, m_ViewController->backgroundColor);
    m_ViewController->videoGravity = m_Settings.videoGravity;
    // Done on the view's own controls dismisses it: that ends the video like any other way out.
    std::weak_ptr<ZintraFullScreenVideo> owner = current();
    m_ViewController->animationControllerForDismissedController = [owner](const AVPlayerViewController&) {
        if (std::shared_ptr<ZintraFullScreenVideo> video = owner.lock())
            video->finish();
    };
    if (!contentParent)
    {
        const FullScreenVideoHost contentHost = Host();
        contentParent = std::make_unique<ZintraContentView>();
        contentParent->size = {contentHost.rootWidth, contentHost.rootHeight};
        std::vector<std::shared_ptr<ZintraFullScreenVideoListener>> waiting;
        waiting.swap(m_Waiting);
        for (const std::shared_ptr<ZintraFullScreenVideoListener>& listener : waiting)
            addListener(listener);
    }
    if (m_Settings.cancelOnTouch)
    {
        m_SkipButton = std::make_unique<ZintraVideoSkipButton>();
        // An image that loads keeps its own aspect at the button's height; otherwise the text button.
        uint32_t imageWidth = 0, imageHeight = 0;
        const bool image = m_Settings.skipImagePath && ReadPngSize(*m_Settings.skipImagePath, imageWidth, imageHeight);
        m_SkipButton->textButton = !image;
        if (image)
        {
            m_SkipButton->imagePath = *m_Settings.skipImagePath;
            m_SkipButton->widthRatio = double(float(double(imageWidth) * 0.06 / double(imageHeight)));
        }
        else
            m_SkipButton->title = "Skip";
        cancelOnTouchView = std::make_unique<ZintraCancelOnTouchView>();
        cancelOnTouchView->onTouch = [this] { touchAction(); };
        contentParent->AddSubview("touch catcher");
        contentParent->AddSubview("skip button");
    }
    FullScreenVideoHost host = Host();
    m_Player = host.makePlayer ? host.makePlayer() : nullptr;
    if (!m_Player || !m_Settings.url)
    {
        PluginLogError(m_Settings.url ? "no video player on this host" : "the video path gives no URL");
        finish();
        return;
    }
    std::weak_ptr<ZintraFullScreenVideo> weak = current();
    m_Player->onPlayerReady = [weak] {
        if (auto video = weak.lock())
            video->onPlayerReady();
    };
    m_Player->onPlayerDidFinishPlayingVideo = [weak] {
        if (auto video = weak.lock())
            video->finish();
    };
    m_Player->onPlayerError = [weak](const std::string& error) {
        PluginLogError("video error: " + error);
        if (auto video = weak.lock())
            video->finish();
    };
    if (!m_Player->loadVideo(*m_Settings.url))
        finish();
}

void ZintraFullScreenVideo::onPlayerReady()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Finished || !m_Player)
        return;
    m_ViewController->hasPlayer = true;
    fireStart();
    const FullScreenVideoHost host = Host();
    if (m_ViewController->videoGravity == AVLayerVideoGravityResizeAspect &&
        CheckScalingModeAspectFill(m_Player->videoWidth(), m_Player->videoHeight(), host.rootWidth, host.rootHeight))
        m_ViewController->videoGravity = AVLayerVideoGravityResizeAspectFill;
    if (m_Settings.subtitleUrl && !m_SubtitleBox)
        buildSubtitleBox();
    m_Player->playVideoPlayer();
    insertViewControllerIos();
}

void ZintraFullScreenVideo::insertViewControllerIos()
{
    // The player view covers the engine's view, which pauses once the presentation has completed
    // (the next run-loop turn, after the start answer has been delivered).
    if (m_ViewController->presented)
        return;
    m_ViewController->modalFullScreen = true;
    m_ViewController->presented = true;
    std::weak_ptr<ZintraFullScreenVideo> weak = current();
    auto presented = [weak] {
        std::shared_ptr<ZintraFullScreenVideo> video = weak.lock();
        FullScreenVideoHost completedHost = Host();
        if (video && !video->m_Finished && completedHost.pause)
            completedHost.pause(1);
    };
    const FullScreenVideoHost host = Host();
    if (host.postToMainLoop)
        host.postToMainLoop(presented);
    else
        presented();
}

void ZintraFullScreenVideo::finish()
{
    std::shared_ptr<ZintraFullScreenVideo> keep = current();
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Finished)
        return;
    m_Finished = true;
    if (m_ViewController && m_ViewController->presented)
        m_ViewController->dismissed = true;
    if (m_Player)
        m_Player->unloadPlayer();
    // A finish may come from inside the host player's own delegate call: the player goes on the
    // next run-loop turn, not under its caller.
    FullScreenVideoHost host = Host();
    std::shared_ptr<FullScreenVideoHostPlayer> retired(std::move(m_Player));
    if (retired && host.postToMainLoop)
        host.postToMainLoop([retired] {});
    subtitling.reset();
    m_SkipButton.reset();
    cancelOnTouchView.reset();
    m_SubtitleBox.reset();
    m_Waiting.clear();
    m_Served.clear();
    contentParent.reset();
    {
        std::lock_guard<std::mutex> stateGuard(State().lock);
        if (State().current.get() == this)
            State().current.reset();
    }
    fireStart();
    fireEnd();
    if (host.isPaused && host.pause && host.isPaused())
        host.pause(0);
}

// Each callback is answered once: the name is taken as it is answered.
void ZintraFullScreenVideo::fireStart()
{
    if (std::optional<std::string> name = std::exchange(m_Settings.startCallback, std::nullopt))
        ZintraICloud::fireCallback(*name);
}

void ZintraFullScreenVideo::fireEnd()
{
    if (std::optional<std::string> name = std::exchange(m_Settings.endCallback, std::nullopt))
        ZintraICloud::fireCallback(*name);
}

void ZintraFullScreenVideo::skipAction()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_SkipButton)
        return;
    if (m_SkipButton->isVisibleAt(Now()))
        finish();
    else
        touchAction();
}

void ZintraFullScreenVideo::touchAction()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_SkipButton)
        return;
    const double now = Now();
    // The sequence starts again from the alpha it has reached.
    m_SkipButton->startAlpha = m_SkipButton->alphaAt(now);
    m_SkipButton->hidden = false;
    m_SkipButton->lastTouch = now;
}

bool ZintraFullScreenVideo::touch(const void* identity, int32_t phase, float x, float y)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_SkipButton || !cancelOnTouchView)
        return false;
    const FullScreenVideoHost host = Host();
    const ZintraVideoSkipButton::Frame frame = m_SkipButton->layout(host.rootWidth, host.rootHeight);
    const bool onButton = x >= frame.left && x < frame.left + frame.width && y >= frame.top && y < frame.top + frame.height;
    auto tracked = std::find(m_ButtonTouches.begin(), m_ButtonTouches.end(), identity);
    const bool buttonTouch = tracked != m_ButtonTouches.end();
    switch (phase)
    {
    case UITouchPhaseBegan:
        // A button at alpha 0 takes no touch: the catcher below it does.
        if (onButton && m_SkipButton->isVisibleAt(Now()))
            m_ButtonTouches.push_back(identity);
        else
            cancelOnTouchView->touchesBegan();
        break;
    case UITouchPhaseEnded:
        if (!buttonTouch)
            cancelOnTouchView->touchesEnded();
        else
        {
            m_ButtonTouches.erase(tracked);
            // Touch-up inside; one that ends outside the button does nothing.
            if (onButton)
                finish();
        }
        break;
    case UITouchPhaseCancelled:
        if (buttonTouch)
            m_ButtonTouches.erase(tracked);
        else
            cancelOnTouchView->touchesCancelled();
        break;
    default:
        if (!buttonTouch)
            cancelOnTouchView->touchesMoved();
        break;
    }
    return true;
}

void ZintraFullScreenVideo::resumeIfPaused()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Player)
        m_Player->resume();
}

void ZintraFullScreenVideo::addListener(std::shared_ptr<ZintraFullScreenVideoListener> listener)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Finished || !listener)
        return;
    if (!contentParent)
    {
        m_Waiting.push_back(std::move(listener));
        return;
    }
    listener->contentViewReady(*contentParent);
    m_Served.push_back(std::move(listener));
}

void ZintraFullScreenVideo::buildSubtitleBox()
{
    const HostView* view = HostMainView();
    const bool tablet = view != nullptr && std::strncmp(view->GetProfile().model, "iPad", 4) == 0;
    m_SubtitleBox = std::make_unique<ZintraVideoSubtitleParent>(tablet);
    if (contentParent)
        contentParent->AddSubview("subtitle box");
    subtitling = LoadSubtitles(*m_Settings.subtitleUrl);
}

std::string ZintraFullScreenVideo::subtitleText()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!subtitling || !m_Player || !m_SubtitleBox)
        return std::string();
    const SubRipCue* cue = SubRipCueAt(*subtitling, m_Player->currentTime());
    const std::string due = cue ? cue->text : std::string();
    if (due == m_SubtitleBox->label.text)
        return due;
    m_SubtitleBox->label.text = due;
    const FullScreenVideoHost host = Host();
    ZintraVideoSubtitleParent::Layout layout;
    layout.contentWidth = host.rootWidth;
    layout.playerHeight = host.rootHeight;
    VideoBoundsInView(m_ViewController->videoGravity, m_Player->videoWidth(), m_Player->videoHeight(), host.rootWidth, host.rootHeight,
                      layout.videoTop, layout.videoHeight);
    const HostView* view = HostMainView();
    layout.bottomInset = view != nullptr ? float(view->GetSafeAreaInsets().bottom) : 0.0f;
    m_SubtitleBox->FitToText(layout);
    return due;
}

// The entries.

namespace
{
// An absolute path is a file URL of that very path, wherever it lies (an on-demand pack folder
// outside the bundle); any other text goes by the bundle rule.
std::optional<std::string> UrlOfEntryPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return ZintraFullScreenVideo::pathToUrl("file://" + PercentEncode(path));
    return ZintraFullScreenVideo::pathToUrl(path);
}
} // namespace

void FullScreenVideoPlay(const char* path, int32_t controlMode, int32_t scalingMode, const char* subtitlePath, const char* skipImagePath,
                         const char* startCallback, const char* endCallback, float red, float green, float blue, float alpha)
{
    ZintraFullScreenVideo::Settings settings;
    settings.url = UrlOfEntryPath(PluginText(path));
    settings.bgColor[0] = red;
    settings.bgColor[1] = green;
    settings.bgColor[2] = blue;
    settings.bgColor[3] = alpha;
    settings.showControls = controlMode == 0 || controlMode == 1;
    settings.cancelOnTouch = controlMode == 2;
    settings.videoGravity = GravityOfScalingMode(scalingMode);
    // "file://" and fewer than 3 characters is no subtitle file; likewise an image path below 10.
    if (subtitlePath != nullptr && std::string(subtitlePath).size() >= 3)
        settings.subtitleUrl = UrlOfEntryPath(subtitlePath);
    if (skipImagePath != nullptr && std::string(skipImagePath).size() >= 10)
        settings.skipImagePath = std::string(skipImagePath);
    settings.startCallback = PluginText(startCallback);
    settings.endCallback = PluginText(endCallback);
    ZintraFullScreenVideo::play(std::move(settings));
}

int32_t FullScreenVideoSkip()
{
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    if (!video)
        return 0;
    video->skipAction();
    return 1;
}

void FullScreenVideoResume()
{
    if (std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current())
        video->resumeIfPaused();
}

void VideoOverlayShowText(const char* text)
{
    // Without a current video the text is dropped.
    if (std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current())
        video->addListener(std::make_shared<MRDemoSupport>(PluginText(text)));
}
