// The full-screen video plug-in's player view as the Linux host shows it: on a device the system's
// player view lies over the engine's view and draws the video itself; here, while it is on the
// screen, the host draws it on the graphics device: the background colour, the clip's current
// picture placed by the view's gravity, and the subtitle line due at the player's time as bold
// white text with a shadow on the subtitle box's darkened band, the skip button while a touch
// shows it and the game's text overlays, each view in its place in the content view. Main
// thread, inside the display's frame context.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"

class Material;
class Texture2D;
namespace TextRendering
{
class FontImpl;
class Texture2DGlyphTexture;
} // namespace TextRendering
struct FullScreenVideoShownView;

// A BGRA picture whose rows come top row first (as the decoder gives them) as RGBA rows bottom
// row first, as a texture's first row is its bottom: drawn with v up, the picture stands upright.
void CopyClipPictureBottomUp(const uint8_t* bgra, size_t bytesPerRow, uint32_t width, uint32_t height, uint8_t* rgba);
// Where a picture of that size lies in a view of that size, by the player view's gravity: aspect
// fit and fill centred, stretch over the whole view. An unknown size fills the view.
Rectf PictureRectInView(const std::string& gravity, float pictureWidth, float pictureHeight, float viewWidth, float viewHeight);

// A view the host draws over the picture: one of the text overlays, the skip button or the
// subtitle box.
struct VideoViewLayer
{
    enum Kind
    {
        kTextOverlay,
        kSkipButton,
        kSubtitleBox,
    };
    Kind kind;
    size_t overlay;   // the text overlay's index
    bool operator==(const VideoViewLayer&) const = default;
};
// The views shown over the picture, bottom to top, as they lie in the content view.
std::vector<VideoViewLayer> VideoViewLayers(const FullScreenVideoShownView& view);

class HostVideoView
{
public:
    HostVideoView();
    ~HostVideoView();
    HostVideoView(const HostVideoView&) = delete;
    HostVideoView& operator=(const HostVideoView&) = delete;

    // Draws the view over the whole back buffer of that pixel size (points times scale); the
    // caller presents the frame.
    void Draw(const FullScreenVideoShownView& view, int32_t widthPixels, int32_t heightPixels, float scale);
    // Before the graphics device goes.
    void Release();

private:
    void DrawPicture(const FullScreenVideoShownView& view, float width, float height);
    void DrawSubtitle(const FullScreenVideoShownView& view, float width, float height, float scale);
    void DrawSkipButton(const FullScreenVideoShownView& view, float height, float scale);
    void DrawTextOverlay(const FullScreenVideoShownView& view, size_t index, float width, float height, float scale);
    // The skip button's picture in a texture, read from its file once.
    bool PrepareSkipPicture(const std::string& path);
    bool PrepareText();
    bool PrepareFont();
    // A quad of the white texture in a colour running from its left edge to its right.
    void DrawFlat(const Rectf& rect, const ColorRGBAf& left, const ColorRGBAf& right);
    // The text's lines on the box (y-up pixels), centred or from its left edge, wrapped at the
    // width, moved right and down by the offset.
    void DrawText(const std::string& text, const Rectf& box, float sizePixels, float wrapWidth, const ColorRGBAf& color, float offset,
                  bool centred = true);

    Texture2D* m_Picture = nullptr;
    Texture2D* m_Glyphs = nullptr;
    Texture2D* m_SkipPicture = nullptr;
    std::string m_SkipPicturePath;   // the file the picture was read from, or tried
    Material* m_PictureMaterial = nullptr;
    Material* m_TextMaterial = nullptr;
    std::unique_ptr<TextRendering::Texture2DGlyphTexture> m_GlyphTexture;
    std::unique_ptr<TextRendering::FontImpl> m_Font;
    bool m_FontFailed = false;
};
