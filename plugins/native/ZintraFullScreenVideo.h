// The full-screen video plug-in: one current player that shows a video over the game in the
// player view, with a skip button that a touch reveals and optional subtitles. The start and end
// callbacks are each answered at most once per video, start first, also when the video never
// loads. The host provides the video player, the run loop, the clock and the engine's pause.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include "platform/linux/avkit/AVKit.h"
#include "platform/linux/avkit/SubRipReader.h"
#include "platform/linux/player/FullScreenVideoHost.h"
#include "plugins/native/ZintraVideoOverlays.h"

// The pixel size of a PNG file from its header; false when the file is no readable PNG.
bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height);

// The skip button: sizes relative to the content view's height.
struct ZintraVideoSkipButton
{
    bool textButton = true;
    std::string title;          // "Skip" for the text button
    std::string imagePath;
    double widthRatio = 0.12;
    double heightRatio = 0.06;
    double offsetRatio = 0.05;
    bool hidden = true;
    double lastTouch = -1;      // seconds; -1 before the first touch
    double startAlpha = 0;      // the alpha at the last touch

    // The alpha at that time of the reveal sequence (0.2 s in, held, 0.99 at 5.5 s, 0 at 5.7 s).
    double alphaAt(double now) const;
    bool isVisibleAt(double now) const { return !hidden && alphaAt(now) > 0.01; }
    struct Frame
    {
        float left, top, width, height;
    };
    Frame layout(float width, float height) const;
};

class ZintraFullScreenVideo
{
public:
    struct Settings
    {
        std::optional<std::string> url;   // none: the path made no URL
        float bgColor[4] = {0, 0, 0, 1};
        bool showControls = false;
        std::string videoGravity;
        bool cancelOnTouch = false;
        std::optional<std::string> subtitleUrl;
        std::optional<std::string> skipImagePath;
        std::optional<std::string> startCallback;
        std::optional<std::string> endCallback;
    };

    static std::shared_ptr<ZintraFullScreenVideo> current();
    static void play(Settings settings);
    // A file URL for the path: "://" texts as they are; "/..." inside the bundle; others under
    // the bundle's Data/Raw. Characters outside the unreserved set are percent-encoded.
    static std::optional<std::string> pathToUrl(const std::string& path);
    // The file path of a "file://" URL with its escapes decoded; empty for any other URL.
    static std::string filePathOfUrl(const std::string& url);

    void finish();
    // Served at once when the content view exists, else when it is built, in the order added.
    void addListener(std::shared_ptr<ZintraFullScreenVideoListener> listener);
    void skipAction();
    void resumeIfPaused();
    // A touch on the touch catcher.
    void touchAction();
    // A touch's phase (UIKit's numbering) at the point of the content view. One that begins on
    // the shown skip button is the button's and finishes the video when it ends on it; any other
    // is the touch catcher's. Answers whether the video's views took the touch: always once the
    // touch catcher exists, so the views below it never see it.
    bool touch(const void* identity, int32_t phase, float x, float y);

    const AVPlayerViewController* videoViewController() const { return m_ViewController.get(); }
    FullScreenVideoHostPlayer* videoPlayer() const { return m_Player.get(); }
    const ZintraVideoSkipButton* skipButton() const { return m_SkipButton.get(); }
    bool hasSubtitles() const { return subtitling.has_value(); }
    const ZintraContentView* getContentParent() const { return contentParent.get(); }
    // The listeners served so far; their views live in the content view.
    const std::vector<std::shared_ptr<ZintraFullScreenVideoListener>>& servedListeners() const { return m_Served; }
    // The subtitle renderer's step: the line due at the player's time goes into the box's label,
    // and the box fits itself to each new line. Answers the line (empty between lines).
    std::string subtitleText();
    const ZintraVideoSubtitleParent* subtitleBox() const { return m_SubtitleBox.get(); }

private:
    explicit ZintraFullScreenVideo(Settings settings) : m_Settings(std::move(settings)) {}
    void actuallyStartTheMovie();
    void onPlayerReady();
    void insertViewControllerIos();
    void fireStart();
    void buildSubtitleBox();
    void fireEnd();

    std::recursive_mutex m_Lock;
    Settings m_Settings;
    std::unique_ptr<AVPlayerViewController> m_ViewController;
    std::unique_ptr<ZintraVideoSkipButton> m_SkipButton;
    std::unique_ptr<ZintraCancelOnTouchView> cancelOnTouchView; // only with cancel-on-touch
    // Touches that began on the shown skip button and have not ended.
    std::vector<const void*> m_ButtonTouches;
    std::unique_ptr<FullScreenVideoHostPlayer> m_Player;
    std::optional<SubRipDocument> subtitling;
    std::unique_ptr<ZintraContentView> contentParent;
    std::vector<std::shared_ptr<ZintraFullScreenVideoListener>> m_Waiting;
    std::vector<std::shared_ptr<ZintraFullScreenVideoListener>> m_Served;
    std::unique_ptr<ZintraVideoSubtitleParent> m_SubtitleBox;
    bool m_Finished = false;
};
