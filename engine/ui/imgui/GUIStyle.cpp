#include "engine/ui/imgui/GUIStyle.h"

#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/layers/GUITexture.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/GUIState.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontImpl.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace
{
constexpr float kMaxFontSize = 500.0f;

Texture* ResolveTexture(InstanceID id)
{
    return id != 0 ? ObjectCast<Texture>(ResolveInstanceID(id)) : nullptr;
}

bool HasBackground(const GUIStyleState& state)
{
    return ResolveTexture(state.m_Background) != nullptr;
}

ColorRGBAf HalveAlphaWhenDisabled(ColorRGBAf color, const GUIState& state)
{
    if (!state.GetEnabled())
        color.a *= 0.5f;
    return color;
}

Vector2f ImageSize(const GUIContent& content)
{
    if (Texture* image = ResolveTexture(content.image))
        return Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));
    return Vector2f(0, 0);
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float xMax = std::min(a.GetXMax(), b.GetXMax()), yMax = std::min(a.GetYMax(), b.GetYMax());
    return Rectf(x, y, std::max(xMax - x, 0.0f), std::max(yMax - y, 0.0f));
}

float RoundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}

void ScaleImage(float& iw, float& ih, float k)
{
    iw = RoundHalfUp(iw * k);
    ih = RoundHalfUp(ih * k);
}
} // namespace

Vector2f GUIAlignmentFactors(int32_t alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f(0, 0);
    return Vector2f(float(alignment % 3) * 0.5f, float(alignment / 3) * 0.5f);
}

GUIStyleState* GUIStyle::GetState(int32_t index)
{
    GUIStyleState* states[8] = {&m_Normal, &m_Hover, &m_Active, &m_Focused, &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    return index >= 0 && index < 8 ? states[index] : nullptr;
}

RectOffset* GUIStyle::GetRectOffset(int32_t index)
{
    RectOffset* offsets[4] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

ColorRGBAf GUIStyle::QueryTextColor(const GUIState& state) const
{
    return HalveAlphaWhenDisabled(m_Normal.m_TextColor * (state.m_Color * state.m_ContentColor), state);
}

const GUIStyleState& GUIStyle::ChooseState(const GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState* candidate = isHover && HasBackground(hover) ? &hover : nullptr;
    if (hasKeyboardFocus)
    {
        if (HasBackground(focused))
            candidate = &focused;
        else if (HasBackground(hover))
            candidate = &hover;
    }
    if (isHover && isActive && HasBackground(active))
        candidate = &active;
    if (!on)
        return !state.GetEnabled() || candidate == nullptr ? m_Normal : *candidate;
    if (!state.GetEnabled() || candidate == nullptr || !HasBackground(*candidate))
        candidate = &m_OnNormal;
    return HasBackground(*candidate) ? *candidate : m_Normal;
}

TextRendering::CachedTextLayout* GUIStyle::GetTextLayout(GUIState& state, const Rectf& rect, const GUIContent& content, const ColorRGBAf& color) const
{
    return GetTextLayout(rect, content, color, state.m_PixelsPerPoint * state.GetClipState().GetScale());
}

TextRendering::CachedTextLayout* GUIStyle::GetTextLayout(const Rectf& rect, const GUIContent& content, const ColorRGBAf& color, float scale) const
{
    Rectf contentRect = SnapGUIRectToPixels(m_Padding.Remove(rect));
    contentRect.width = std::ceil(contentRect.width * 128.0f) / 128.0f;
    float wrapWidth = 0;
    if (m_WordWrap)
    {
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        const Vector2f image = ImageSize(content);
        if (m_ImagePosition == kImageLeft && image.x > 0 && image.y > 0)
        {
            const float k = std::clamp(std::min(contentRect.height / image.y, contentRect.width / image.x), 0.0f, 1.0f);
            wrapWidth -= RoundHalfUp(image.x * k);
        }
    }
    // Text comes from the text rendering module; without it the style draws no text.
    TextRendering::ITextRendering* textRendering = GetTextRenderingInterface();
    TextRendering::Font* font = GetGUIStyleFont(*this);
    if (font == nullptr || textRendering == nullptr)
        return nullptr;
    TextRendering::CachedLayoutKey key;
    key.font = &font->GetImpl();
    key.anchor = m_Alignment;
    key.alignment = 3;
    key.richText = m_RichText;
    key.pixelCorrect = true;
    key.color = ColorRGBA32(color);
    key.wrapWidth = wrapWidth;
    key.tabSize = 16.0f;
    key.lineSpacing = 1.0f;
    key.pixelScale = scale;
    key.fontSize = m_FontSize;
    key.fontStyle = m_FontStyle;
    key.keepFrames = 5;
    return &textRendering->GetCachedTextLayout(content.text, key);
}

GUIStyle::ContentPlacement GUIStyle::PlaceContent(const Rectf& R, Vector2f image, const Vector2f& text) const
{
    ContentPlacement placed{};
    float& iw = image.x;
    float& ih = image.y;
    const float tw = text.x, th = text.y;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        if (iw > 0)
            ScaleImage(iw, ih, std::clamp(std::min(R.height / ih, (R.width - tw) / iw), 0.0f, 1.0f));
        placed.total = Vector2f(iw + tw, std::max(ih, th));
        break;
    case kImageAbove:
        if (iw > 0)
            ScaleImage(iw, ih, std::clamp(std::min(R.width / iw, (R.height - th) / ih), 0.0f, 1.0f));
        placed.total = Vector2f(std::max(iw, tw), ih + th);
        break;
    case kImageOnly:
        if (iw > 0)
            ScaleImage(iw, ih, std::min({R.height / ih, R.width / iw, 1.0f}));
        placed.total = Vector2f(iw, ih);
        break;
    case kTextOnly:
        placed.total = Vector2f(tw, th);
        break;
    default:
        return placed;
    }
    const Vector2f factor = GUIAlignmentFactors(m_Alignment);
    const float x0 = m_ContentOffset.x + R.x + factor.x * (R.width - placed.total.x);
    const float y0 = m_ContentOffset.y + R.y + factor.y * (R.height - placed.total.y);
    const auto setIfWide = [](Rectf& target, const Rectf& r) {
        if (r.width > 0)
            target = r;
    };
    switch (m_ImagePosition)
    {
    case kImageLeft:
        setIfWide(placed.imageRect, Rectf(x0, y0 + (placed.total.y - ih) * 0.5f, iw, ih));
        setIfWide(placed.textRect, Rectf(iw > 0 ? x0 + iw + 1 : x0, y0 + (placed.total.y - th) * 0.5f, tw, th));
        break;
    case kImageAbove:
        setIfWide(placed.imageRect, Rectf(RoundHalfUp(x0 + (placed.total.x - iw) * 0.5f), y0, iw, ih));
        setIfWide(placed.textRect, Rectf(x0 + (placed.total.x - tw) * 0.5f, y0 + ih, tw, th));
        break;
    case kImageOnly:
        setIfWide(placed.imageRect, Rectf(RoundHalfUp(x0 + (placed.total.x - iw) * 0.5f), y0, iw, ih));
        break;
    default:
        setIfWide(placed.textRect, Rectf(x0, y0, tw, th));
        break;
    }
    return placed;
}

Rectf GUIStyle::FixedRect(const Rectf& rect) const
{
    Rectf r = rect;
    if (m_FixedWidth != 0)
        r.width = m_FixedWidth;
    if (m_FixedHeight != 0)
        r.height = m_FixedHeight;
    return SnapGUIRectToPixels(r);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const Rectf r = FixedRect(rect);
    const GUIStyleState& drawn = ChooseState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, drawn);
    DrawContent(state, r, content, drawn);
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& r, const GUIStyleState& drawn) const
{
    SetGUIClipRect(state.GetClipState().GetVisibleRect());
    if (Texture* background = ResolveTexture(drawn.m_Background))
        DrawGUIStyleTexture(m_Overflow.Add(r), background, HalveAlphaWhenDisabled(state.m_Color * state.m_BackgroundColor, state), m_Border.left,
                            m_Border.right, m_Border.top, m_Border.bottom);
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& r, const GUIContent& content, const GUIStyleState& drawn) const
{
    const Rectf& visible = state.GetClipState().GetVisibleRect();
    const ColorRGBAf contentColor = HalveAlphaWhenDisabled(state.m_Color * state.m_ContentColor, state);
    const ColorRGBAf textColor = HalveAlphaWhenDisabled(drawn.m_TextColor * (state.m_Color * state.m_ContentColor), state);
    TextRendering::CachedTextLayout* layout = nullptr;
    Vector2f textSize(0, 0);
    if (m_ImagePosition != kImageOnly && !content.text.IsEmpty())
    {
        layout = GetTextLayout(state, r, content, textColor);
        if (layout != nullptr)
            textSize = Vector2f(layout->bounds.width, layout->bounds.height);
    }
    const Vector2f imageSize = m_ImagePosition != kTextOnly ? ImageSize(content) : Vector2f(0, 0);
    const Rectf contentRect = SnapGUIRectToPixels(m_Padding.Remove(r));
    ContentPlacement placed = PlaceContent(contentRect, imageSize, textSize);
    placed.textRect = SnapGUIRectToPixels(placed.textRect);

    const bool overflows = placed.total.x > contentRect.width || placed.total.y > contentRect.height;
    if (m_TextClipping != 0 && overflows)
    {
        const Rectf moved(contentRect.x + m_ContentOffset.x + m_ClipOffset.x, contentRect.y + m_ContentOffset.y + m_ClipOffset.y, contentRect.width,
                          contentRect.height);
        const Rectf clip = Intersect(moved, visible);
        if (clip.width == 0 || clip.height == 0)
            return;
        SetGUIClipRect(clip);
    }
    else
        SetGUIClipRect(visible);
    if (layout != nullptr && placed.textRect.width != 0)
        DrawGUITextLayout(*this, placed.textRect, *layout);
    if (placed.imageRect.width != 0)
        DrawGUIStyleTexture(placed.imageRect, ResolveTexture(content.image), contentColor, 0, 0, 0, 0);
    SetGUIClipRect(visible);
}

void GUIStyle::DrawForControl(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const
{
    const Vector2f& mouse = state.GetEvent().mousePosition;
    const bool inRect = rect.Contains(mouse.x, mouse.y);
    const int32_t hot = state.GetHotControl();
    bool hover = false, hovered = false;
    if (inRect && state.GetClipState().IsMouseInsideClip())
    {
        state.m_CanvasGUIState.m_IsMouseUsed = 1;
        hover = controlID == hot || hot == 0;
        hovered = true;
    }
    const bool isActive = controlID == hot && inRect && state.GetEnabled();
    const bool hasKeyboardFocus = controlID == state.GetKeyboardControl() && state.GetEnabled();
    Draw(state, rect, content, hover, isActive, on, hasKeyboardFocus);
    if (content.tooltip.GetLength() == 0)
        return;
    if (controlID == hot || hovered)
        state.SetMouseTooltip(content.tooltip);
    if (hasKeyboardFocus)
        state.SetKeyboardTooltip(content.tooltip);
}

void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    const Rectf r = FixedRect(rect);
    const GUIStyleState& drawn = ChooseState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, drawn);
    if (hasKeyboardFocus)
    {
        if (drawAsComposition)
        {
            DrawComposition(state, r, content, drawn, first, last);
            DrawSelectionOrCursor(state, r, content, last, last, cursorColor, selectionColor);
        }
        else
            DrawSelectionOrCursor(state, r, content, first, last, cursorColor, selectionColor);
    }
    DrawContent(state, r, content, drawn);
}

void GUIStyle::FillRect(const Rectf& rect, const ColorRGBAf& color) const
{
    Texture2D* white = GetWhiteTexture();
    if (white != nullptr)
        DrawGUIStyleTexture(rect, reinterpret_cast<Texture*>(white), color, 0, 0, 0, 0);
}

void GUIStyle::DrawSelectionOrCursor(GUIState& state, const Rectf& r, const GUIContent& content, int32_t first, int32_t last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (!state.GetEnabled())
        return;
    const float L = GetLineHeight();
    const Rectf area = m_Padding.Remove(r);
    const Rectf& visible = state.GetClipState().GetVisibleRect();
    SetGUIClipRect(visible);
    const bool clipped = m_TextClipping != 0;
    if (clipped)
        SetGUIClipRect(Intersect(Rectf(area.x + m_ContentOffset.x + m_ClipOffset.x, area.y + m_ContentOffset.y + m_ClipOffset.y, area.width, area.height),
                                 visible));
    if (first == last)
    {
        Vector2f p = DrawnCursorPosition(state, r, content, first);
        if (first == content.text.GetLength() && p.x >= r.x + r.width)
            p.x -= 1;
        FillRect(Rectf(p.x, p.y, 1, L), state.m_Color * cursorColor);
    }
    else
    {
        const ColorRGBAf color = state.m_Color * selectionColor;
        const Vector2f a = DrawnCursorPosition(state, r, content, std::min(first, last));
        const Vector2f b = DrawnCursorPosition(state, r, content, std::max(first, last));
        if (a.y == b.y)
            FillRect(Rectf(a.x, a.y, b.x - a.x + 1, L), color);
        else
        {
            FillRect(Rectf(a.x, a.y, area.GetXMax() - a.x, L), color);
            FillRect(Rectf(area.x, a.y + L, area.width, b.y - a.y - L), color);
            if (b.x != area.x)
                FillRect(Rectf(area.x, b.y, b.x - area.x + 1, L), color);
        }
    }
    if (clipped)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawComposition(GUIState& state, const Rectf& r, const GUIContent& content, const GUIStyleState& drawn, int32_t first, int32_t last) const
{
    if (!state.GetEnabled())
        return;
    const ColorRGBAf color = drawn.m_TextColor * state.m_Color * state.m_ContentColor;
    const float L = GetLineHeight();
    const float thickness = std::max(0.03f * L, 1.0f);
    const float offset = 0.95f * L - thickness;
    const Rectf area = m_Padding.Remove(r);
    const Rectf& visible = state.GetClipState().GetVisibleRect();
    SetGUIClipRect(visible);
    const bool clipped = m_TextClipping != 0;
    if (clipped)
    {
        Rectf clip = Intersect(area, visible);
        clip.x += m_ContentOffset.x + m_ClipOffset.x;
        clip.y += m_ContentOffset.y + m_ClipOffset.y;
        SetGUIClipRect(clip);
    }
    const Vector2f a = DrawnCursorPosition(state, r, content, std::min(first, last));
    const Vector2f b = DrawnCursorPosition(state, r, content, std::max(first, last));
    float x = a.x, y = a.y;
    while (y < b.y - 0.01f)
    {
        FillRect(Rectf(x, y + offset, area.GetXMax() - x + 1, thickness), color);
        x = area.x;
        y += std::ceil(L);
    }
    FillRect(Rectf(x, y + offset, b.x - x + 1, thickness), color);
    if (clipped)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index, const ColorRGBAf& cursorColor) const
{
    if (!state.GetEnabled())
        return;
    const Vector2f p = DrawnCursorPosition(state, rect, content, index);
    FillRect(Rectf(p.x, p.y, 1, GetLineHeight()), state.m_Color * cursorColor);
}

Vector2f GUIStyle::DrawnCursorPosition(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index) const
{
    const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
    return Vector2f(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
}

Vector2f GUIStyle::GetCursorPixelPosition(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index) const
{
    TextRendering::CachedTextLayout* layout = GetTextLayout(state, rect, content, QueryTextColor(state));
    if (layout == nullptr)
        return Vector2f(0, 0);
    const Rectf c = m_Padding.Remove(rect);
    float x = 0, y = 0;
    layout->GetCursorPosition(c.x, c.y, c.width, c.height, index, x, y);
    return Vector2f(x + m_ContentOffset.x + m_ClipOffset.x, y + m_ContentOffset.y + m_ClipOffset.y);
}

int32_t GUIStyle::GetCursorStringIndex(GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point) const
{
    TextRendering::CachedTextLayout* layout = GetTextLayout(state, rect, content, QueryTextColor(state));
    if (layout == nullptr)
        return 0;
    const Rectf c = m_Padding.Remove(rect);
    return layout->GetCursorIndex(c.x, c.y, c.width, c.height, point.x - (m_ContentOffset.x + m_ClipOffset.x), point.y - (m_ContentOffset.y + m_ClipOffset.y));
}

float GUIStyle::GetLineHeight() const
{
    TextRendering::Font* font = GetGUIStyleFont(*this);
    if (font == nullptr)
        return 0;
    const TextRendering::FontImpl* impl = &font->GetImpl();
    if (m_FontSize != 0 && impl->m_FontSize != 0)
        return impl->m_LineSpacing * std::min(float(m_FontSize), kMaxFontSize) / float(impl->m_FontSize);
    return impl->m_LineSpacing;
}

Vector2f GUIStyle::CalcSizeWithConstraints(GUIState& state, const GUIContent& content, const Vector2f& constraints) const
{
    if (m_FixedWidth != 0 && m_FixedHeight != 0)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0, 0);
    if (!content.text.IsEmpty() && m_ImagePosition != kImageOnly)
        if (TextRendering::CachedTextLayout* layout = GetTextLayout(state, Rectf(0, 0, 0, 0), content, QueryTextColor(state)))
            text = Vector2f(layout->bounds.width, layout->bounds.height);
    const Vector2f image = m_ImagePosition != kTextOnly ? ImageSize(content) : Vector2f(0, 0);
    float tw = text.x, th = text.y, iw = image.x, ih = image.y;
    const float maxW = constraints.x, maxH = constraints.y;
    Vector2f size(0, 0);
    switch (m_ImagePosition)
    {
    case kImageLeft:
        if (iw > 0)
        {
            const bool tooHigh = maxH > 0 && ih > maxH, tooWide = maxW > 0 && tw + iw > maxW;
            const bool toHeight = tooHigh && (!tooWide || maxH / ih < maxW / iw);
            if (toHeight)
            {
                iw = iw * maxH / ih;
                ih = maxH;
            }
            else if (tooWide)
            {
                ih = ih * (maxW - tw) / iw;
                iw = maxW - tw;
            }
        }
        size = Vector2f(tw + iw, std::max(th, ih));
        break;
    case kImageAbove:
        if (ih > 0)
        {
            const bool tooHigh = maxH > 0 && th + ih > maxH, tooWide = maxW > 0 && iw > maxW;
            const bool toHeight = tooHigh && (!tooWide || maxH / ih < maxW / iw);
            if (toHeight)
            {
                iw = iw * (maxH - th) / ih;
                ih = maxH - th;
            }
            else if (tooWide)
            {
                ih = ih * maxW / iw;
                iw = maxW;
            }
        }
        size = Vector2f(std::max(tw, iw), th + ih);
        break;
    case kImageOnly:
        size = Vector2f(iw, ih);
        break;
    case kTextOnly:
        size = Vector2f(tw, th);
        break;
    default:
        break;
    }
    if (m_ImagePosition != kImageOnly && content.image == 0 && content.text.IsEmpty())
        size.y = GetLineHeight();
    size.x += float(m_Padding.left + m_Padding.right);
    size.y += float(m_Padding.top + m_Padding.bottom);
    if (m_FixedWidth != 0)
        size.x = m_FixedWidth;
    if (m_FixedHeight != 0)
        size.y = m_FixedHeight;
    return size;
}

float GUIStyle::CalcHeight(GUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0)
        return m_FixedHeight;
    const float ih = ImageSize(content).y;
    float th = 0;
    if (TextRendering::CachedTextLayout* layout = GetTextLayout(state, Rectf(0, 0, width, 1000), content, QueryTextColor(state)))
        th = layout->bounds.height;
    float height = 0;
    switch (m_ImagePosition)
    {
    case kImageLeft: height = std::max(ih, th); break;
    case kImageAbove: height = ih + th; break;
    case kImageOnly: height = ih; break;
    case kTextOnly: height = th; break;
    default: break;
    }
    return height + float(m_Padding.top + m_Padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    GUIStyle unwrapped = *this;
    unwrapped.m_WordWrap = false;
    float w = 0;
    if (TextRendering::CachedTextLayout* layout = unwrapped.GetTextLayout(Rectf(0, 0, 0, 0), content, ColorRGBAf(1, 1, 1, 1), state.m_PixelsPerPoint))
        w = layout->bounds.width;
    maxWidth = w;
    minWidth = m_WordWrap ? std::min(w, 32.0f) : w;
    const float iw = ImageSize(content).x;
    if (iw > 0)
    {
        if (m_ImagePosition == kImageOnly)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == kImageAbove)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (m_ImagePosition == kImageLeft)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    minWidth += float(m_Padding.left + m_Padding.right);
    maxWidth += float(m_Padding.left + m_Padding.right);
}
