#include "plugins/native/ZintraVideoOverlays.h"

#include <algorithm>
#include <cmath>
#include "platform/linux/avkit/AVKit.h"

namespace
{
// Code points of a UTF-8 text: continuation bytes do not count.
size_t CodePoints(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The byte length of the first n code points.
size_t BytesOfCodePoints(const std::string& text, size_t n)
{
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == n)
            break;
    return at;
}

void WrapParagraph(const std::string& paragraph, size_t perLine, std::vector<std::string>& lines)
{
    std::string line;
    size_t start = 0;
    while (start <= paragraph.size())
    {
        const size_t space = paragraph.find(' ', start);
        std::string word = paragraph.substr(start, space == std::string::npos ? std::string::npos : space - start);
        start = space == std::string::npos ? paragraph.size() + 1 : space + 1;
        const size_t joined = CodePoints(line) + (line.empty() ? 0 : 1) + CodePoints(word);
        if (joined <= perLine)
        {
            line += (line.empty() ? "" : " ") + word;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // A word wider than a line breaks between characters.
        while (CodePoints(word) > perLine)
        {
            const size_t cut = BytesOfCodePoints(word, perLine);
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        line = word;
    }
    lines.push_back(line);
}
// Whole points up, after the float products' last-digit noise (5 x 10.2 is not quite 51).
float CeilPoints(float value)
{
    return std::ceil(value - 0.001f);
}
} // namespace

float ZintraLabel::LineHeight() const
{
    return CeilPoints(fontSize * 1.2f);
}

std::vector<std::string> ZintraLabel::WrapLines(float width) const
{
    std::vector<std::string> lines;
    const size_t perLine = size_t(std::max(1.0f, std::floor(width / CharacterAdvance())));
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        WrapParagraph(text.substr(start, end - start), perLine, lines);
        start = end + 1;
    }
    return lines;
}

ZintraSize ZintraLabel::sizeThatFits(ZintraSize bounds) const
{
    if (text.empty())
        return {};
    std::vector<std::string> lines = WrapLines(bounds.width);
    size_t count = lines.size();
    if (numberOfLines > 0)
        count = std::min(count, size_t(numberOfLines));
    // A height bound keeps whole lines only (at least one).
    if (bounds.height > 0)
        count = std::max<size_t>(1, std::min(count, size_t(bounds.height / LineHeight())));
    size_t widest = 0;
    for (size_t i = 0; i < count; ++i)
        widest = std::max(widest, CodePoints(lines[i]));
    return {CeilPoints(float(widest) * CharacterAdvance()), float(count) * LineHeight()};
}

bool ZintraContentView::AddSubview(const std::string& name)
{
    if (IndexOf(name) >= 0)
        return false;
    subviews.push_back(name);
    return true;
}

int32_t ZintraContentView::IndexOf(const std::string& name) const
{
    const auto found = std::find(subviews.begin(), subviews.end(), name);
    return found != subviews.end() ? int32_t(found - subviews.begin()) : -1;
}

void MRDemoSupport::contentViewReady(ZintraContentView& contentView)
{
    // The bundle's nib is not part of this build: the label is made here with its settings.
    label.numberOfLines = 20;
    label.text = overlayText;
    label.fontSize = 17;
    std::fill(label.textColor, label.textColor + 3, 0.0f);
    label.textColor[3] = 1.0f;
    const ZintraSize fit = label.sizeThatFits(contentView.size);
    frame = {15.0f, contentView.size.height - 15.0f - fit.height, fit.width, fit.height};
    // Every overlay gets its own label, also one with the text of another.
    place = int32_t(contentView.subviews.size());
    contentView.subviews.push_back("overlay " + overlayText);
}

ZintraVideoSubtitleParent::ZintraVideoSubtitleParent(bool tablet)
{
    label.fontSize = tablet ? 32.0f : 18.0f;
    label.bold = true;
    label.numberOfLines = 0;
    std::fill(label.textColor, label.textColor + 4, 1.0f);
}

void ZintraVideoSubtitleParent::FitToText(const Layout& layout)
{
    if (label.text.empty())
    {
        heightConstraint = 0;
        return;
    }
    const ZintraSize fit = label.sizeThatFits({layout.contentWidth, 0});
    const float h = fit.height + 5.0f;
    heightConstraint = h;
    widthConstraint = fit.width + 25.0f;
    const float band = layout.playerHeight - (layout.videoTop + layout.videoHeight);
    const float offset = band > h + 2.0f * layout.bottomInset ? (band - h) * 0.5f : layout.bottomInset;
    bottomConstraint = -offset;
}

ZintraRect ZintraVideoSubtitleParent::Frame(float contentWidth, float contentHeight) const
{
    return {(contentWidth - widthConstraint) * 0.5f, contentHeight + bottomConstraint - heightConstraint, widthConstraint, heightConstraint};
}

void VideoBoundsInView(const std::string& gravity, float videoWidth, float videoHeight, float viewWidth, float viewHeight, float& top,
                       float& height)
{
    top = 0;
    height = viewHeight;
    if (videoWidth <= 0 || videoHeight <= 0 || viewWidth <= 0 || viewHeight <= 0 || gravity == AVLayerVideoGravityResize)
        return;
    const float fit = std::min(viewWidth / videoWidth, viewHeight / videoHeight);
    const float fill = std::max(viewWidth / videoWidth, viewHeight / videoHeight);
    height = videoHeight * (gravity == AVLayerVideoGravityResizeAspect ? fit : fill);
    top = (viewHeight - height) * 0.5f;
}
