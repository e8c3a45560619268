#include "platform/linux/player/HostVideoView.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontImpl.h"
#include "engine/ui/text/TextLayout.h"
#include "platform/linux/avkit/AVKit.h"
#include "platform/linux/corevideo/CoreVideo.h"
#include "platform/linux/player/FullScreenVideoHost.h"
#include "platform/linux/player/PlayerFonts.h"
#include "platform/linux/player/PlayerGame.h"

namespace
{
// Hidden and never saved.
constexpr uint32_t kVideoViewHideFlags = 61;
// The title of the text skip button: the platform button's default size.
constexpr float kSkipTitlePoints = 15.0f;
// The system font as the player's dynamic fonts are made, at 16 points.
constexpr int32_t kFontSizePoints = 16;
constexpr uint32_t kVideoViewQuadChannels = (1u << 0) | (1u << 3) | (1u << 4);   // position, colour, UV 0

Material* MakeVideoViewMaterial(const char* shaderName)
{
    Shader* shader = GetScriptMapper() != nullptr ? GetScriptMapper()->FindShader(shaderName) : nullptr;
    return shader != nullptr ? Material::CreateMaterial(shader, kVideoViewHideFlags) : nullptr;
}

Texture2D* MakeVideoViewTexture(const char* name)
{
    Texture2D* texture = NewObject<Texture2D>();
    texture->SetHideFlags(kVideoViewHideFlags);
    texture->SetName(name);
    return texture;
}

// One quad in y-up pixels; the colour at its left and right edges.
void VideoViewQuad(GfxDevice& device, const Rectf& rect, const Rectf& uv, const ColorRGBAf& left, const ColorRGBAf& right)
{
    device.ImmediateBegin(kPrimitiveQuads, kVideoViewQuadChannels);
    const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    device.ImmediateColor(left.r, left.g, left.b, left.a);
    device.ImmediateTexCoordAll(uv.x, uv.y, 0.0f);
    device.ImmediateVertex(x, y, 0.0f);
    device.ImmediateTexCoordAll(uv.x, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(x, y + h, 0.0f);
    device.ImmediateColor(right.r, right.g, right.b, right.a);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(x + w, y + h, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y, 0.0f);
    device.ImmediateVertex(x + w, y, 0.0f);
    device.ImmediateEnd();
}

std::vector<uint8_t> ReadVideoViewFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

void CopyClipPictureBottomUp(const uint8_t* bgra, size_t bytesPerRow, uint32_t width, uint32_t height, uint8_t* rgba)
{
    for (uint32_t row = 0; row < height; ++row)
    {
        const uint8_t* from = bgra + size_t(row) * bytesPerRow;
        uint8_t* to = rgba + size_t(height - 1 - row) * width * 4;
        for (uint32_t x = 0; x < width; ++x, from += 4, to += 4)
        {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
}

Rectf PictureRectInView(const std::string& gravity, float pictureWidth, float pictureHeight, float viewWidth, float viewHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || gravity == AVLayerVideoGravityResize)
        return Rectf(0, 0, viewWidth, viewHeight);
    const float fit = std::min(viewWidth / pictureWidth, viewHeight / pictureHeight);
    const float fill = std::max(viewWidth / pictureWidth, viewHeight / pictureHeight);
    const float scale = gravity == AVLayerVideoGravityResizeAspect ? fit : fill;
    const float w = pictureWidth * scale, h = pictureHeight * scale;
    return Rectf((viewWidth - w) * 0.5f, (viewHeight - h) * 0.5f, w, h);
}

HostVideoView::HostVideoView() = default;

HostVideoView::~HostVideoView()
{
    Release();
}

void HostVideoView::Release()
{
    m_Font.reset();
    m_GlyphTexture.reset();
    for (Object* object : {static_cast<Object*>(m_Picture), static_cast<Object*>(m_Glyphs), static_cast<Object*>(m_SkipPicture),
                           static_cast<Object*>(m_PictureMaterial), static_cast<Object*>(m_TextMaterial)})
        if (object != nullptr)
            DestroyObject(object);
    m_Picture = m_Glyphs = m_SkipPicture = nullptr;
    m_SkipPicturePath.clear();
    m_PictureMaterial = m_TextMaterial = nullptr;
}

void HostVideoView::Draw(const FullScreenVideoShownView& view, int32_t widthPixels, int32_t heightPixels, float scale)
{
    GfxDevice* device = GetGfxDevice();
    ShaderPassContext* context = GetGlobalShaderPassContext();
    if (device == nullptr || context == nullptr || !device->IsValidState())
        return;
    const float* bg = view.backgroundColor;
    ClearRenderTarget(kClearAll, ColorRGBAf(bg[0], bg[1], bg[2], bg[3]), 0, *context, 1.0f);
    DeviceMatrixScope matrices(*device);
    const float w = float(widthPixels), h = float(heightPixels);
    device->SetViewport({0, 0, widthPixels, heightPixels});
    LoadPixelMatrix(Rectf(0.0f, 0.0f, w, h), *device, true);
    device->SetWorldMatrix(Matrix4x4f().SetIdentity());
    DrawPicture(view, w, h);
    for (const VideoViewLayer& layer : VideoViewLayers(view))
        switch (layer.kind)
        {
            case VideoViewLayer::kTextOverlay: DrawTextOverlay(view, layer.overlay, w, h, scale); break;
            case VideoViewLayer::kSkipButton: DrawSkipButton(view, h, scale); break;
            case VideoViewLayer::kSubtitleBox: DrawSubtitle(view, w, h, scale); break;
        }
}

std::vector<VideoViewLayer> VideoViewLayers(const FullScreenVideoShownView& view)
{
    std::vector<std::pair<int32_t, VideoViewLayer>> placed;
    for (size_t i = 0; i < view.overlays.size(); ++i)
        placed.push_back({view.overlays[i].place, {VideoViewLayer::kTextOverlay, i}});
    if (view.skipAlpha > 0.0f)
        placed.push_back({view.skipPlace, {VideoViewLayer::kSkipButton, 0}});
    if (!view.subtitle.empty())
        placed.push_back({view.subtitlePlace, {VideoViewLayer::kSubtitleBox, 0}});
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VideoViewLayer> layers;
    for (const auto& entry : placed)
        layers.push_back(entry.second);
    return layers;
}

void HostVideoView::DrawPicture(const FullScreenVideoShownView& view, float width, float height)
{
    CVPixelBufferRef frame = view.player != nullptr ? view.player->currentFrame() : nullptr;
    if (frame == nullptr || CVPixelBufferGetPixelFormatType(frame) != kCVPixelFormatType_32BGRA)
        return;
    const uint32_t w = uint32_t(CVPixelBufferGetWidth(frame)), h = uint32_t(CVPixelBufferGetHeight(frame));
    if (m_PictureMaterial == nullptr)
        m_PictureMaterial = MakeVideoViewMaterial("UI/Default");
    if (m_Picture == nullptr)
        m_Picture = MakeVideoViewTexture("FullScreenVideoPicture");
    if (m_PictureMaterial == nullptr || w == 0 || h == 0)
        return;
    if (m_Picture->GetDataWidth() != int(w) || m_Picture->GetDataHeight() != int(h))
    {
        m_Picture->SetIsReadable(true);
        if (!m_Picture->InitStorage(int(w), int(h), kTexFormatRGBA32, 0, 1, 1))
            return;
        m_Picture->SetFilterMode(1);
        m_Picture->SetWrapMode(1);
    }
    ImageReference image;
    if (!m_Picture->GetImageReference(image, 0, 0))
        return;
    CVPixelBufferLockBaseAddress(frame, kCVPixelBufferLock_ReadOnly);
    CopyClipPictureBottomUp(static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(frame)), CVPixelBufferGetBytesPerRow(frame), w, h,
                            image.GetRowPtr(0));
    CVPixelBufferUnlockBaseAddress(frame, kCVPixelBufferLock_ReadOnly);
    m_Picture->Apply(false, false);

    m_PictureMaterial->SetTexture(GetShaderPropertyID("_MainTex"), m_Picture);
    if (m_PictureMaterial->SetPass(0, *GetGlobalShaderPassContext()) == -1)
        return;
    const ColorRGBAf white(1, 1, 1, 1);
    VideoViewQuad(*GetGfxDevice(), PictureRectInView(view.gravity, float(w), float(h), width, height), Rectf(0, 0, 1, 1), white, white);
}

bool HostVideoView::PrepareFont()
{
    if (m_Font != nullptr || m_FontFailed)
        return m_Font != nullptr;
    m_FontFailed = true;
    std::vector<uint8_t> data = ReadVideoViewFile(PlayerSystemFontPath(true));
    if (data.empty())
        return false;
    m_Glyphs = MakeVideoViewTexture("FullScreenVideoSubtitleGlyphs");
    m_GlyphTexture = std::make_unique<TextRendering::Texture2DGlyphTexture>(m_Glyphs->GetInstanceID());
    m_Font = std::make_unique<TextRendering::FontImpl>();
    m_Font->m_ConvertCase = TextRendering::kDynamicFont;
    // The size its glyph blocks are cut for; every text asks for its own.
    m_Font->m_FontSize = kFontSizePoints;
    m_Font->m_FontData = std::move(data);
    m_Font->m_Texture = m_GlyphTexture.get();
    m_Font->LoadFontDataFaces();
    if (!m_Font->ResetGlyphTexture())
    {
        m_Font.reset();
        return false;
    }
    m_FontFailed = false;
    return true;
}

void HostVideoView::DrawSubtitle(const FullScreenVideoShownView& view, float width, float height, float scale)
{
    if (!PrepareText())
        return;
    // The box in y-up pixels, from its view frame (points from the top left).
    const float* frame = view.subtitleBox;
    const Rectf box(frame[0] * scale, height - (frame[1] + frame[3]) * scale, frame[2] * scale, frame[3] * scale);
    // The band: clear at both ends, black at 0.6 in the middle.
    const ColorRGBAf clear(0, 0, 0, 0), dark(0, 0, 0, 0.6f);
    const Rectf half(box.x, box.y, box.width * 0.5f, box.height);
    DrawFlat(half, clear, dark);
    DrawFlat(Rectf(box.x + half.width, box.y, half.width, box.height), dark, clear);
    // The label's shadow: black at 0.9, one point down and to the right, under the white text.
    const float size = view.subtitleFontSize * scale;
    DrawText(view.subtitle, box, size, width, ColorRGBAf(0, 0, 0, 0.9f), scale);
    DrawText(view.subtitle, box, size, width, ColorRGBAf(1, 1, 1, 1), 0.0f);
}

void HostVideoView::DrawSkipButton(const FullScreenVideoShownView& view, float height, float scale)
{
    if (view.skipAlpha <= 0.0f)
        return;
    const float* frame = view.skipFrame;
    const Rectf button(frame[0] * scale, height - (frame[1] + frame[3]) * scale, frame[2] * scale, frame[3] * scale);
    const ColorRGBAf white(1, 1, 1, view.skipAlpha);
    // An image button: its picture over a clear background, at the button's alpha.
    if (!view.skipImagePath.empty())
    {
        if (!PrepareSkipPicture(view.skipImagePath))
            return;
        m_PictureMaterial->SetTexture(GetShaderPropertyID("_MainTex"), m_SkipPicture);
        if (m_PictureMaterial->SetPass(0, *GetGlobalShaderPassContext()) != -1)
            VideoViewQuad(*GetGfxDevice(), button, Rectf(0, 0, 1, 1), white, white);
        return;
    }
    if (!PrepareText())
        return;
    // A white button with its black title, both at the button's alpha.
    DrawFlat(button, white, white);
    if (!view.skipTitle.empty())
        DrawText(view.skipTitle, button, kSkipTitlePoints * scale, button.width, ColorRGBAf(0, 0, 0, view.skipAlpha), 0.0f);
}

void HostVideoView::DrawTextOverlay(const FullScreenVideoShownView& view, size_t index, float width, float height, float scale)
{
    const FullScreenVideoShownView::TextOverlay& overlay = view.overlays[index];
    if (overlay.text.empty() || !PrepareText())
        return;
    const float* frame = overlay.frame;
    const Rectf box(frame[0] * scale, height - (frame[1] + frame[3]) * scale, frame[2] * scale, frame[3] * scale);
    const float* c = overlay.color;
    // The label may take the content view's width beside its left margin.
    DrawText(overlay.text, box, overlay.fontSize * scale, width - box.x, ColorRGBAf(c[0], c[1], c[2], c[3]), 0.0f, false);
}

bool HostVideoView::PrepareSkipPicture(const std::string& path)
{
    if (path == m_SkipPicturePath)
        return m_SkipPicture != nullptr;
    m_SkipPicturePath = path;
    if (m_SkipPicture != nullptr)
        DestroyObject(m_SkipPicture);
    m_SkipPicture = nullptr;
    if (m_PictureMaterial == nullptr)
        m_PictureMaterial = MakeVideoViewMaterial("UI/Default");
    const std::vector<uint8_t> bytes = ReadVideoViewFile(path);
    if (m_PictureMaterial == nullptr || bytes.empty())
        return false;
    m_SkipPicture = MakeVideoViewTexture("FullScreenVideoSkipPicture");
    m_SkipPicture->SetWrapMode(1);
    if (!LoadImageIntoTexture(*m_SkipPicture, bytes.data(), bytes.size(), true))
    {
        DestroyObject(m_SkipPicture);
        m_SkipPicture = nullptr;
    }
    return m_SkipPicture != nullptr;
}

bool HostVideoView::PrepareText()
{
    if (m_TextMaterial == nullptr)
        m_TextMaterial = MakeVideoViewMaterial("GUI/Text Shader");
    return m_TextMaterial != nullptr && PrepareFont();
}

void HostVideoView::DrawFlat(const Rectf& rect, const ColorRGBAf& left, const ColorRGBAf& right)
{
    m_TextMaterial->SetTexture(GetShaderPropertyID("_MainTex"), GetWhiteTexture());
    if (m_TextMaterial->SetPass(0, *GetGlobalShaderPassContext()) != -1)
        VideoViewQuad(*GetGfxDevice(), rect, Rectf(0, 0, 1, 1), left, right);
}

void HostVideoView::DrawText(const std::string& text, const Rectf& box, float sizePixels, float wrapWidth, const ColorRGBAf& color, float offset,
                             bool centred)
{
    TextRendering::TextLayoutSettings settings;
    settings.size = int32_t(sizePixels + 0.5f);
    settings.boxWidth = wrapWidth;
    settings.richText = false;
    settings.horizontalAlignment = centred ? 1 : 0;
    std::vector<TextRendering::GlyphVertex> vertices;
    const UTF16String units = TextRendering::Utf8ToUtf16(text);
    TextRendering::TextLayoutPass layout(units, m_Font.get(), settings, vertices);
    layout.LayoutAndGroup();
    m_GlyphTexture->Commit();
    const TextRendering::TextBounds bounds = layout.GetBounds();
    // The layout runs y down from its first line; its bounds' centre goes to the box's centre.
    const float originX = (centred ? box.x + box.width * 0.5f - (bounds.x + bounds.width * 0.5f) : box.x - bounds.x) + offset;
    const float originY = box.y + box.height * 0.5f + (bounds.top + bounds.height * 0.5f) - offset;
    m_TextMaterial->SetTexture(GetShaderPropertyID("_MainTex"), m_Glyphs);
    if (m_TextMaterial->SetPass(0, *GetGlobalShaderPassContext()) == -1)
        return;
    GfxDevice& device = *GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, kVideoViewQuadChannels);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    for (const TextRendering::GlyphVertex& vertex : vertices)
    {
        device.ImmediateTexCoordAll(vertex.u, vertex.v, 0.0f);
        device.ImmediateVertex(originX + vertex.x, originY - vertex.y, 0.0f);
    }
    device.ImmediateEnd();
}
