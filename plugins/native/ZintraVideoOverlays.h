// The views the full-screen video plug-in lays over the video inside its content view: labels
// measured with fixed text metrics, the text overlay a listener adds, and the subtitle box that
// fits itself to each line. Nothing is drawn; frames and constants are what the layout gives.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ZintraSize
{
    float width = 0;
    float height = 0;
};

struct ZintraRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// A label: a bold or plain system font of a point size, word wrapped. Fixed metrics: every
// character (code point) advances 0.6 of the size, 0.62 in bold; a line is 1.2 sizes high,
// rounded up.
struct ZintraLabel
{
    std::string text;
    float fontSize = 17;
    bool bold = false;
    int32_t numberOfLines = 1;   // 0: any number
    float textColor[4] = {0, 0, 0, 1};

    float CharacterAdvance() const { return fontSize * (bold ? 0.62f : 0.6f); }
    float LineHeight() const;
    // The lines the text breaks into at that width: at spaces, a word wider than a line by
    // characters; explicit line breaks stay.
    std::vector<std::string> WrapLines(float width) const;
    // The size the text takes within the width and height; an empty text takes none.
    ZintraSize sizeThatFits(ZintraSize bounds) const;
};

// The content view: the plug-in's layer of views above the video, bottom to top.
struct ZintraContentView
{
    ZintraSize size;
    std::vector<std::string> subviews;
    bool AddSubview(const std::string& name);
    // The place of a subview from the bottom; -1 when it is not there.
    int32_t IndexOf(const std::string& name) const;
};

// The full-screen touch catcher over the video: a touch that reaches it runs its block as it
// ends; one that begins, moves or is cancelled is swallowed, so a cancelled touch does nothing.
struct ZintraCancelOnTouchView
{
    std::function<void()> onTouch;
    void touchAction()
    {
        if (onTouch)
            onTouch();
    }
    void touchesBegan() {}
    void touchesMoved() {}
    void touchesEnded() { touchAction(); }
    void touchesCancelled() {}
};

// An object that puts its own views over the video once the content view exists.
class ZintraFullScreenVideoListener
{
public:
    virtual ~ZintraFullScreenVideoListener() = default;
    virtual void contentViewReady(ZintraContentView& contentView) = 0;
};

// The game's text overlay: a black label of at most 20 lines, 15 points in from the content
// view's bottom-left corner, as large as its text.
class MRDemoSupport final : public ZintraFullScreenVideoListener
{
public:
    explicit MRDemoSupport(std::string overlayText) : overlayText(std::move(overlayText)) {}
    void contentViewReady(ZintraContentView& contentView) override;

    std::string overlayText;
    ZintraLabel label;
    ZintraRect frame;
    // The label's place in the content view from the bottom; -1 before it is added.
    int32_t place = -1;
};

// The subtitle box: a bold white label (32 points on a tablet, 18 elsewhere) centred above the
// content view's bottom, whose height, width and bottom constants follow each line.
struct ZintraVideoSubtitleParent
{
    explicit ZintraVideoSubtitleParent(bool tablet);

    ZintraLabel label;
    float heightConstraint = 0;
    float widthConstraint = 0;
    float bottomConstraint = -5;

    // The text-change step: an empty line collapses the box; otherwise it takes the label's fit
    // plus its margins and sits centred in the band below the picture when that band holds it
    // clear of the bottom safe area, else just above the safe area.
    struct Layout
    {
        float contentWidth = 0;
        float playerHeight = 0;
        float videoTop = 0;      // the picture's bounds in the player view
        float videoHeight = 0;
        float bottomInset = 0;   // the content view's bottom safe-area inset
    };
    void FitToText(const Layout& layout);
    // The box's frame in the content view.
    ZintraRect Frame(float contentWidth, float contentHeight) const;
};

// The picture's place in a player view of that size for a layer gravity; top and height.
void VideoBoundsInView(const std::string& gravity, float videoWidth, float videoHeight, float viewWidth, float viewHeight, float& top,
                       float& height);
