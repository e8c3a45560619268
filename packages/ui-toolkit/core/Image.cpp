#include "packages/ui-toolkit/core/Image.h"

#include <cmath>
#include <cstdint>
#include "api/core/Debug.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/math/Mathf.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
namespace
{
constexpr int32_t kMaxTiledVertices = 65000;

float Lerp01(float a, float b, float t) { return Mathf::LerpClamped(a, b, t); }

void AddQuad(const Ref<VertexHelper>& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
{
    const int32_t s = vh->VertexCount();
    vh->AddVertex(Vector3{posMin.x, posMin.y, 0}, color, Vector2{uvMin.x, uvMin.y});
    vh->AddVertex(Vector3{posMin.x, posMax.y, 0}, color, Vector2{uvMin.x, uvMax.y});
    vh->AddVertex(Vector3{posMax.x, posMax.y, 0}, color, Vector2{uvMax.x, uvMax.y});
    vh->AddVertex(Vector3{posMax.x, posMin.y, 0}, color, Vector2{uvMax.x, uvMin.y});
    vh->AddTriangle(s, s + 1, s + 2);
    vh->AddTriangle(s + 2, s + 3, s);
}

void AddQuad(const Ref<VertexHelper>& vh, const Vector2 (&xy)[4], Color32 color, const Vector2 (&uv)[4])
{
    const int32_t s = vh->VertexCount();
    for (int32_t i = 0; i < 4; ++i)
        vh->AddVertex(Vector3{xy[i].x, xy[i].y, 0}, color, uv[i]);
    vh->AddTriangle(s, s + 1, s + 2);
    vh->AddTriangle(s + 2, s + 3, s);
}

// Moves points so the quad covers only what a ray turning about corner k sweeps.
void CutCorner(Vector2 (&p)[4], float c, float s, bool invert, int32_t k)
{
    const int32_t i0 = k, i1 = (k + 1) % 4, i2 = (k + 2) % 4, i3 = (k + 3) % 4;
    if ((k & 1) == 1)
    {
        if (s > c)
        {
            c /= s;
            s = 1;
            if (invert)
            {
                p[i1].x = Lerp01(p[i0].x, p[i2].x, c);
                p[i2].x = p[i1].x;
            }
        }
        else if (c > s)
        {
            s /= c;
            c = 1;
            if (!invert)
            {
                p[i2].y = Lerp01(p[i0].y, p[i2].y, s);
                p[i3].y = p[i2].y;
            }
        }
        else
            c = s = 1;
        if (!invert)
            p[i3].x = Lerp01(p[i0].x, p[i2].x, c);
        else
            p[i1].y = Lerp01(p[i0].y, p[i2].y, s);
        return;
    }
    if (c > s)
    {
        s /= c;
        c = 1;
        if (!invert)
        {
            p[i1].y = Lerp01(p[i0].y, p[i2].y, s);
            p[i2].y = p[i1].y;
        }
    }
    else if (s > c)
    {
        c /= s;
        s = 1;
        if (invert)
        {
            p[i2].x = Lerp01(p[i0].x, p[i2].x, c);
            p[i3].x = p[i2].x;
        }
    }
    else
        c = s = 1;
    if (invert)
        p[i3].y = Lerp01(p[i0].y, p[i2].y, s);
    else
        p[i1].x = Lerp01(p[i0].x, p[i2].x, c);
}

// False when nothing of the quad is left to draw.
bool CutQuadRadially(Vector2 (&xy)[4], Vector2 (&uv)[4], float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // A script may store any fill start; wrap it rather than index past the four points.
    corner &= 3;
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::ClampUnit(fill);
    if (invert)
        angle = 1 - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle), s = std::sin(angle);
    CutCorner(xy, c, s, invert, corner);
    CutCorner(uv, c, s, invert, corner);
    return true;
}

// The part of the quad (x0, y0, x1, y1) between fractions fx and fy.
void SubQuad(Vector2 (&out)[4], Vector4 q, Vector2 fx, Vector2 fy)
{
    const float xa = Mathf::LerpFree(q.x, q.z, fx.x), xb = Mathf::LerpFree(q.x, q.z, fx.y);
    const float ya = Mathf::LerpFree(q.y, q.w, fy.x), yb = Mathf::LerpFree(q.y, q.w, fy.y);
    out[0] = {xa, ya};
    out[1] = {xa, yb};
    out[2] = {xb, yb};
    out[3] = {xb, ya};
}

// The value wrapped into [0, length).
float Repeat(float value, float length) { return value - std::floor(value / length) * length; }
float SizeOn(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float& AxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float BorderLow(const Vector4& b, int32_t axis) { return axis == 0 ? b.x : b.y; }
float BorderHigh(const Vector4& b, int32_t axis) { return axis == 0 ? b.z : b.w; }
Vector4 Scaled(Vector4 v, float k) { return Vector4{v.x * k, v.y * k, v.z * k, v.w * k}; }
} // namespace

void Image::Statics::cctor(Statics& statics)
{
    statics.s_Etc1Material = nullptr;
    statics.s_AwaitingAtlas = New<System::Collections::Generic::List<Image>>();
    statics.s_AtlasHooked = false;
    statics.s_AtlasCallback = nullptr;
}

void Image::ctor()
{
    m_SourceSprite = nullptr;
    m_SubstituteSprite = nullptr;
    m_DrawMode = ImageDrawMode::Simple;
    m_KeepAspect = false;
    m_DrawCenter = true;
    m_FillKind = ImageFillKind::Radial360;
    m_FillFraction = 1.0f;
    m_Clockwise = true;
    m_FillStart = 0;
    m_HitAlphaThreshold = 0;
    m_AwaitingAtlas = false;
    m_UseSpriteGeometry = false;
    MaskedGraphic::ctor();
    SetLegacyMeshPath(false);
}

void Image::SetSprite(Ref<Sprite> sprite)
{
    if (Object::CompareEngineObjects(m_SourceSprite.Get(), sprite.Get()))
        return;
    m_SourceSprite = sprite;
    MarkAllDirty();
    WatchForAtlas();
}

void Image::SetSubstituteSprite(Ref<Sprite> sprite)
{
    if (Object::CompareEngineObjects(m_SubstituteSprite.Get(), sprite.Get()))
        return;
    m_SubstituteSprite = sprite;
    MarkAllDirty();
    WatchForAtlas();
}

Ref<Sprite> Image::ActiveSprite() { return IsAlive(m_SubstituteSprite) ? m_SubstituteSprite : m_SourceSprite; }

#define REDER_IMAGE_SETTER(Name, field)       \
    void Image::Set##Name(decltype(field) value) \
    {                                         \
        if (field == value)                   \
            return;                           \
        field = value;                        \
        MarkGeometryDirty();                  \
    }
REDER_IMAGE_SETTER(DrawMode, m_DrawMode)
REDER_IMAGE_SETTER(KeepAspect, m_KeepAspect)
REDER_IMAGE_SETTER(DrawCenter, m_DrawCenter)
REDER_IMAGE_SETTER(Clockwise, m_Clockwise)
REDER_IMAGE_SETTER(FillStart, m_FillStart)
REDER_IMAGE_SETTER(UseSpriteGeometry, m_UseSpriteGeometry)
#undef REDER_IMAGE_SETTER

void Image::SetFillKind(ImageFillKind value)
{
    if (m_FillKind == value)
        return;
    m_FillKind = value;
    MarkGeometryDirty();
    m_FillStart = 0;
}

void Image::SetFillFraction(float value)
{
    value = Mathf::ClampUnit(value);
    if (m_FillFraction == value)
        return;
    m_FillFraction = value;
    MarkGeometryDirty();
}

bool Image::HasBorder()
{
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite))
        return false;
    const Vector4 b = sprite->get_border();
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0;
}

float Image::PixelsPerUnit()
{
    Ref<Sprite> sprite = ActiveSprite();
    Ref<Canvas> canvas = GetCanvas();
    const float spritePixels = IsAlive(sprite) ? sprite->get_pixelsPerUnit() : 100.0f;
    const float canvasPixels = IsAlive(canvas) ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return spritePixels / canvasPixels;
}

Ref<Texture> Image::MainTexture()
{
    Ref<Sprite> sprite = ActiveSprite();
    if (IsAlive(sprite))
        return sprite->get_texture();
    Ref<Material> material = GetMaterial();
    if (IsAlive(material))
        if (Ref<Texture> texture = material->GetTexture(Str("_MainTex")); IsAlive(texture))
            return texture;
    return Graphic::MainTexture();
}

Ref<Material> Image::GetMaterial()
{
    if (IsAlive(m_AssignedMaterial))
        return m_AssignedMaterial;
    Ref<Sprite> sprite = ActiveSprite();
    if (IsAlive(sprite) && IsAlive(sprite->get_associatedAlphaSplitTexture()))
    {
        Statics& statics = StaticsOf<Image>();
        if (!IsAlive(statics.s_Etc1Material))
            statics.s_Etc1Material = Canvas::GetETC1SupportedCanvasMaterial();
        return statics.s_Etc1Material;
    }
    return DefaultMaterial();
}

void Image::ApplyMaterial()
{
    MaskedGraphic::ApplyMaterial();
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite))
    {
        GetCanvasRenderer()->SetAlphaTexture(nullptr);
        return;
    }
    if (Ref<Texture2D> alpha = sprite->get_associatedAlphaSplitTexture(); IsAlive(alpha))
        GetCanvasRenderer()->SetAlphaTexture(alpha);
}

void Image::SnapToNativeSize()
{
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite))
        return;
    const float ppu = PixelsPerUnit();
    const Rect rect = sprite->get_rect();
    Ref<RectTransform> transform = GetRectTransform();
    transform->set_anchorMax(transform->get_anchorMin());
    transform->set_sizeDelta(Vector2{rect.m_Width / ppu, rect.m_Height / ppu});
    MarkAllDirty();
}

void Image::OnPopulateMesh(Ref<VertexHelper> vh)
{
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite))
    {
        MaskedGraphic::OnPopulateMesh(vh);
        return;
    }
    // The drawing rect and the sprite pivot divide by the sprite's size in whole pixels: a sprite
    // smaller than half a pixel either way has nothing to draw.
    const Vector2 size = sprite->get_rect().get_size();
    if (std::nearbyint(size.x) == 0.0f || std::nearbyint(size.y) == 0.0f)
    {
        vh->Clear();
        return;
    }
    switch (m_DrawMode)
    {
    case ImageDrawMode::Simple:
        if (m_UseSpriteGeometry)
            BuildFromSpriteGeometry(vh, m_KeepAspect);
        else
            BuildSimple(vh, m_KeepAspect);
        break;
    case ImageDrawMode::Sliced: BuildSliced(vh); break;
    case ImageDrawMode::Tiled: BuildTiled(vh); break;
    case ImageDrawMode::Filled: BuildFilled(vh, m_KeepAspect); break;
    }
}

void Image::OnEnable()
{
    MaskedGraphic::OnEnable();
    WatchForAtlas();
}

void Image::OnDisable()
{
    MaskedGraphic::OnDisable();
    if (m_AwaitingAtlas)
        StaticsOf<Image>().s_AwaitingAtlas->Remove(this);
}

float Image::PreferredSize(int32_t axis)
{
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite))
        return 0;
    if (m_DrawMode == ImageDrawMode::Sliced || m_DrawMode == ImageDrawMode::Tiled)
    {
        const Vector4 b = sprite->get_border();
        return (BorderLow(b, axis) + BorderHigh(b, axis)) / PixelsPerUnit();
    }
    return SizeOn(sprite->get_rect().get_size(), axis) / PixelsPerUnit();
}

float Image::PreferredWidth() { return PreferredSize(0); }
float Image::PreferredHeight() { return PreferredSize(1); }

void Image::OnAfterDeserialize()
{
    const bool linear = m_FillKind == ImageFillKind::Horizontal || m_FillKind == ImageFillKind::Vertical;
    if (m_FillStart < 0 || m_FillStart > (linear ? 1 : 3))
        m_FillStart = 0;
    m_FillFraction = Mathf::ClampUnit(m_FillFraction);
}

Vector4 Image::DrawingRect(bool keepAspect)
{
    Ref<Sprite> sprite = ActiveSprite();
    const Vector4 pad = IsAlive(sprite) ? sprite->GetPadding() : Vector4{0, 0, 0, 0};
    const Vector2 size = IsAlive(sprite) ? sprite->get_rect().get_size() : Vector2{0, 0};
    Rect r = PixelSnappedRect();
    const float w = std::nearbyint(size.x), h = std::nearbyint(size.y);
    const float f0 = pad.x / w, f1 = pad.y / h, f2 = (w - pad.z) / w, f3 = (h - pad.w) / h;
    if (keepAspect && size.x * size.x + size.y * size.y > 0)
        FitSpriteAspect(r, size);
    return Vector4{r.m_XMin + r.m_Width * f0, r.m_YMin + r.m_Height * f1, r.m_XMin + r.m_Width * f2, r.m_YMin + r.m_Height * f3};
}

void Image::FitSpriteAspect(Rect& r, Vector2 size)
{
    const float spriteRatio = size.x / size.y, rectRatio = r.m_Width / r.m_Height;
    const Vector2 pivot = GetRectTransform()->get_pivot();
    if (spriteRatio > rectRatio)
    {
        const float old = r.m_Height;
        r.m_Height = r.m_Width * (1 / spriteRatio);
        r.m_YMin += (old - r.m_Height) * pivot.y;
    }
    else
    {
        const float old = r.m_Width;
        r.m_Width = r.m_Height * spriteRatio;
        r.m_XMin += (old - r.m_Width) * pivot.x;
    }
}

Vector4 Image::FitBorders(Vector4 border, Rect rect)
{
    const Vector2 unsnapped = GetRectTransform()->get_rect().get_size();
    const Vector2 size = rect.get_size();
    float* low[2] = {&border.x, &border.y};
    float* high[2] = {&border.z, &border.w};
    for (int32_t a = 0; a < 2; ++a)
    {
        if (SizeOn(unsnapped, a) != 0)
        {
            const float k = SizeOn(size, a) / SizeOn(unsnapped, a);
            *low[a] *= k;
            *high[a] *= k;
        }
        const float sum = *low[a] + *high[a];
        if (sum != 0 && SizeOn(size, a) < sum)
        {
            const float k = SizeOn(size, a) / sum;
            *low[a] *= k;
            *high[a] *= k;
        }
    }
    return border;
}

void Image::BuildSimple(Ref<VertexHelper> vh, bool keepAspect)
{
    const Vector4 v = DrawingRect(keepAspect);
    Ref<Sprite> sprite = ActiveSprite();
    const Vector4 uv = IsAlive(sprite) ? sprite->GetOuterUVs() : Vector4{0, 0, 1, 1};
    const Color32 color = Color32::FromColor(GetColor());
    vh->Clear();
    AddQuad(vh, Vector2{v.x, v.y}, Vector2{v.z, v.w}, color, Vector2{uv.x, uv.y}, Vector2{uv.z, uv.w});
}

void Image::BuildFromSpriteGeometry(Ref<VertexHelper> vh, bool keepAspect)
{
    Ref<Sprite> sprite = ActiveSprite();
    const Vector2 size = sprite->get_rect().get_size();
    const Vector2 pixelPivot = sprite->get_pivot();
    const Vector2 spritePivot{pixelPivot.x / size.x, pixelPivot.y / size.y};
    const Vector2 rectPivot = GetRectTransform()->get_pivot();
    Rect r = PixelSnappedRect();
    if (size.x * size.x + size.y * size.y > 0 && keepAspect)
        FitSpriteAspect(r, size);
    const Vector2 draw = r.get_size();
    const Vector3 bounds = sprite->get_bounds().get_size();
    const Vector2 offset{(rectPivot.x - spritePivot.x) * draw.x, (rectPivot.y - spritePivot.y) * draw.y};
    const Color32 color = Color32::FromColor(GetColor());
    vh->Clear();
    Ref<System::Array<Vector2>> vertices = sprite->get_vertices();
    Ref<System::Array<Vector2>> uvs = sprite->get_uv();
    Ref<System::Array<uint16_t>> triangles = sprite->get_triangles();
    for (int32_t i = 0; i < vertices->get_Length(); ++i)
    {
        const Vector2 p = (*vertices)[i];
        vh->AddVertex(Vector3{p.x / bounds.x * draw.x - offset.x, p.y / bounds.y * draw.y - offset.y, 0}, color, (*uvs)[i]);
    }
    for (int32_t i = 0; i + 2 < triangles->get_Length(); i += 3)
        vh->AddTriangle((*triangles)[i], (*triangles)[i + 1], (*triangles)[i + 2]);
}

void Image::BuildSliced(Ref<VertexHelper> vh)
{
    if (!HasBorder())
    {
        BuildSimple(vh, false);
        return;
    }
    Ref<Sprite> sprite = ActiveSprite();
    const Vector4 outer = sprite->GetOuterUVs(), inner = sprite->GetInnerUVs();
    const float ppu = PixelsPerUnit();
    const Rect r = PixelSnappedRect();
    const Vector4 adj = FitBorders(Scaled(sprite->get_border(), 1 / ppu), r);
    const Vector4 pad = Scaled(sprite->GetPadding(), 1 / ppu);
    Vector2 verts[4] = {{pad.x, pad.y}, {adj.x, adj.y}, {r.m_Width - adj.z, r.m_Height - adj.w}, {r.m_Width - pad.z, r.m_Height - pad.w}};
    for (Vector2& v : verts)
        v = Vector2{v.x + r.m_XMin, v.y + r.m_YMin};
    const Vector2 uvs[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
    const Color32 color = Color32::FromColor(GetColor());
    vh->Clear();
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            if (!m_DrawCenter && x == 1 && y == 1)
                continue;
            AddQuad(vh, Vector2{verts[x].x, verts[y].y}, Vector2{verts[x + 1].x, verts[y + 1].y}, color, Vector2{uvs[x].x, uvs[y].y},
                    Vector2{uvs[x + 1].x, uvs[y + 1].y});
        }
}

void Image::BuildTiled(Ref<VertexHelper> vh)
{
    Ref<Sprite> sprite = ActiveSprite();
    const bool live = IsAlive(sprite);
    const Vector4 outer = live ? sprite->GetOuterUVs() : Vector4{0, 0, 0, 0};
    const Vector4 inner = live ? sprite->GetInnerUVs() : Vector4{0, 0, 0, 0};
    const Vector4 border = live ? sprite->get_border() : Vector4{0, 0, 0, 0};
    const Vector2 size = live ? sprite->get_rect().get_size() : Vector2{100, 100};
    const float ppu = PixelsPerUnit();
    const Rect r = PixelSnappedRect();
    float tileW = (size.x - border.x - border.z) / ppu;
    float tileH = (size.y - border.y - border.w) / ppu;
    const Vector4 adj = FitBorders(Scaled(border, 1 / ppu), r);
    const Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
    const float xMin = adj.x, xMax = r.m_Width - adj.z, yMin = adj.y, yMax = r.m_Height - adj.w;
    const Vector2 origin = r.get_position();
    const Color32 color = Color32::FromColor(GetColor());
    vh->Clear();
    if (tileW <= 0)
        tileW = xMax - xMin;
    if (tileH <= 0)
        tileH = yMax - yMin;
    // A zero-size tile (a zero-size sprite or rect) has nothing to repeat.
    if (!(tileW > 0) || !(tileH > 0))
        return;

    const bool hasBorder = HasBorder();
    Ref<Texture2D> texture = live ? sprite->get_texture() : nullptr;
    const bool quadTiling = live && (hasBorder || sprite->GetPacked() == 1 || (IsAlive(texture) && texture->get_wrapMode() != 0));
    if (!quadTiling)
    {
        if (m_DrawCenter)
        {
            const Vector2 scale{(xMax - xMin) / tileW, (yMax - yMin) / tileH};
            AddQuad(vh, Vector2{xMin + origin.x, yMin + origin.y}, Vector2{xMax + origin.x, yMax + origin.y}, color,
                    Vector2{uvMin.x * scale.x, uvMin.y * scale.y}, Vector2{uvMax.x * scale.x, uvMax.y * scale.y});
        }
        return;
    }

    int64_t nW = int64_t(std::ceil((xMax - xMin) / tileW));
    int64_t nH = int64_t(std::ceil((yMax - yMin) / tileH));
    auto tooMany = [this] {
        Debug::LogError(System::String::Concat(Str("Too many sprite tiles on Image \""), get_name(),
                                               Str("\". The tile size will be increased. To remove the limit on the number of tiles, set the Wrap mode to Repeat in the Image Import Settings")),
                        this);
    };
    if (m_DrawCenter)
    {
        const double vertices = hasBorder ? double(nW + 2) * double(nH + 2) * 4.0 : double(nW) * double(nH) * 4.0;
        if (vertices > kMaxTiledVertices)
        {
            tooMany();
            const double ratio = hasBorder ? double(nW + 2) / double(nH + 2) : double(nW) / double(nH);
            double tW = std::sqrt(16250.0 / ratio);
            double tH = tW * ratio;
            if (hasBorder)
            {
                tW -= 2;
                tH -= 2;
            }
            nW = int64_t(std::floor(tW));
            nH = int64_t(std::floor(tH));
            tileW = (xMax - xMin) / float(nW);
            tileH = (yMax - yMin) / float(nH);
        }
    }
    else if (hasBorder)
    {
        const double vertices = double(nH + nW + 2) * 2.0 * 4.0;
        if (vertices > kMaxTiledVertices)
        {
            tooMany();
            const double ratio = double(nW) / double(nH);
            const double tW = 16246.0 / (2 * (1 + ratio));
            const double tH = tW * ratio;
            nW = int64_t(std::floor(tW));
            nH = int64_t(std::floor(tH));
            tileW = (xMax - xMin) / float(nW);
            tileH = (yMax - yMin) / float(nH);
        }
    }
    else
        return;

    auto at = [origin](float x, float y) { return Vector2{x + origin.x, y + origin.y}; };
    // The row or column past the inner edge is cut there, its UVs in proportion.
    auto span = [](int64_t i, float start, float tile, float end, float uvLow, float uvHigh, float& a, float& b, float& clippedUv) {
        a = start + float(i) * tile;
        b = start + float(i + 1) * tile;
        if (b > end)
        {
            clippedUv = uvLow + (uvHigh - uvLow) * (end - a) / (b - a);
            b = end;
        }
    };
    Vector2 clipped = uvMax;
    if (m_DrawCenter)
        for (int64_t j = 0; j < nH; ++j)
        {
            float y1, y2;
            span(j, yMin, tileH, yMax, uvMin.y, uvMax.y, y1, y2, clipped.y);
            clipped.x = uvMax.x;
            for (int64_t i = 0; i < nW; ++i)
            {
                float x1, x2;
                span(i, xMin, tileW, xMax, uvMin.x, uvMax.x, x1, x2, clipped.x);
                AddQuad(vh, at(x1, y1), at(x2, y2), color, uvMin, clipped);
            }
        }
    if (!hasBorder)
        return;
    clipped = uvMax;
    for (int64_t j = 0; j < nH; ++j)
    {
        float y1, y2;
        span(j, yMin, tileH, yMax, uvMin.y, uvMax.y, y1, y2, clipped.y);
        AddQuad(vh, at(0, y1), at(xMin, y2), color, Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, clipped.y});
        AddQuad(vh, at(xMax, y1), at(r.m_Width, y2), color, Vector2{uvMax.x, uvMin.y}, Vector2{outer.z, clipped.y});
    }
    clipped = uvMax;
    for (int64_t i = 0; i < nW; ++i)
    {
        float x1, x2;
        span(i, xMin, tileW, xMax, uvMin.x, uvMax.x, x1, x2, clipped.x);
        AddQuad(vh, at(x1, 0), at(x2, yMin), color, Vector2{uvMin.x, outer.y}, Vector2{clipped.x, uvMin.y});
        AddQuad(vh, at(x1, yMax), at(x2, r.m_Height), color, Vector2{uvMin.x, uvMax.y}, Vector2{clipped.x, outer.w});
    }
    AddQuad(vh, at(0, 0), at(xMin, yMin), color, Vector2{outer.x, outer.y}, Vector2{uvMin.x, uvMin.y});
    AddQuad(vh, at(xMax, 0), at(r.m_Width, yMin), color, Vector2{uvMax.x, outer.y}, Vector2{outer.z, uvMin.y});
    AddQuad(vh, at(0, yMax), at(xMin, r.m_Height), color, Vector2{outer.x, uvMax.y}, Vector2{uvMin.x, outer.w});
    AddQuad(vh, at(xMax, yMax), at(r.m_Width, r.m_Height), color, Vector2{uvMax.x, uvMax.y}, Vector2{outer.z, outer.w});
}

void Image::BuildFilled(Ref<VertexHelper> vh, bool keepAspect)
{
    vh->Clear();
    if (m_FillFraction < 0.001f)
        return;
    Vector4 v = DrawingRect(keepAspect);
    Ref<Sprite> sprite = ActiveSprite();
    Vector4 uv = IsAlive(sprite) ? sprite->GetOuterUVs() : Vector4{0, 0, 0, 0};
    const float a = m_FillFraction;
    if (m_FillKind == ImageFillKind::Horizontal)
    {
        const float fill = (uv.z - uv.x) * a;
        if (m_FillStart == 1)
        {
            v.x = v.z - (v.z - v.x) * a;
            uv.x = uv.z - fill;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * a;
            uv.z = uv.x + fill;
        }
    }
    else if (m_FillKind == ImageFillKind::Vertical)
    {
        const float fill = (uv.w - uv.y) * a;
        if (m_FillStart == 1)
        {
            v.y = v.w - (v.w - v.y) * a;
            uv.y = uv.w - fill;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * a;
            uv.w = uv.y + fill;
        }
    }
    const Color32 color = Color32::FromColor(GetColor());
    Vector2 xy[4], uvs[4];
    SubQuad(xy, v, {0, 1}, {0, 1});
    SubQuad(uvs, uv, {0, 1}, {0, 1});
    const bool radial = m_FillKind == ImageFillKind::Radial90 || m_FillKind == ImageFillKind::Radial180 || m_FillKind == ImageFillKind::Radial360;
    if (a >= 1 || !radial)
    {
        AddQuad(vh, xy, color, uvs);
        return;
    }
    if (m_FillKind == ImageFillKind::Radial90)
    {
        if (CutQuadRadially(xy, uvs, a, m_Clockwise, m_FillStart))
            AddQuad(vh, xy, color, uvs);
        return;
    }
    if (m_FillKind == ImageFillKind::Radial180)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t even = m_FillStart > 1 ? 1 : 0;
            Vector2 fx, fy;
            if (m_FillStart == 0 || m_FillStart == 2)
            {
                fy = {0, 1};
                fx = side == even ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
            }
            else
            {
                fx = {0, 1};
                fy = side == even ? Vector2{0.5f, 1} : Vector2{0, 0.5f};
            }
            SubQuad(xy, v, fx, fy);
            SubQuad(uvs, uv, fx, fy);
            const float value = m_Clockwise ? 2 * a - float(side) : 2 * a - float(1 - side);
            if (CutQuadRadially(xy, uvs, Mathf::ClampUnit(value), m_Clockwise, (side + m_FillStart + 3) % 4))
                AddQuad(vh, xy, color, uvs);
        }
        return;
    }
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const Vector2 fx = corner < 2 ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
        const Vector2 fy = corner == 0 || corner == 3 ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
        SubQuad(xy, v, fx, fy);
        SubQuad(uvs, uv, fx, fy);
        const int32_t k = (corner + m_FillStart) % 4;
        const float value = m_Clockwise ? 4 * a - float(k) : 4 * a - float(3 - k);
        if (CutQuadRadially(xy, uvs, Mathf::ClampUnit(value), m_Clockwise, (corner + 2) % 4))
            AddQuad(vh, xy, color, uvs);
    }
}

bool Image::IsLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    const float threshold = m_HitAlphaThreshold;
    if (threshold <= 0)
        return true;
    if (threshold > 1)
        return false;
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite))
        return true;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetRectTransform(), screenPoint, eventCamera, local))
        return false;
    const Rect r = PixelSnappedRect();
    const Vector2 pivot = GetRectTransform()->get_pivot();
    local.x += pivot.x * r.m_Width;
    local.y += pivot.y * r.m_Height;
    local = MapToSprite(local, r);
    const Rect tr = sprite->GetTextureRect();
    Ref<Texture2D> texture = sprite->get_texture();
    if (!IsAlive(texture))
        return true;
    const float u = Lerp01(tr.m_XMin, tr.m_XMin + tr.m_Width, local.x / tr.m_Width) / float(texture->get_width());
    const float v = Lerp01(tr.m_YMin, tr.m_YMin + tr.m_Height, local.y / tr.m_Height) / float(texture->get_height());
    try
    {
        return texture->GetPixelBilinear(u, v).a >= threshold;
    }
    catch (const ThrownException& thrown)
    {
        Debug::LogError(System::String::Concat(Str("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be read. "),
                                               thrown.GetException()->get_Message(), Str(" Also make sure to disable sprite packing for this sprite.")),
                        this);
        return true;
    }
}

Vector2 Image::MapToSprite(Vector2 local, Rect r)
{
    Ref<Sprite> sprite = ActiveSprite();
    const Vector2 spriteSize = sprite->get_rect().get_size();
    if (m_DrawMode == ImageDrawMode::Simple || m_DrawMode == ImageDrawMode::Filled)
        return Vector2{local.x * spriteSize.x / r.m_Width, local.y * spriteSize.y / r.m_Height};
    const Vector4 border = sprite->get_border();
    const Vector4 adj = FitBorders(Scaled(border, 1 / PixelsPerUnit()), r);
    const Vector2 size = r.get_size();
    for (int32_t a = 0; a < 2; ++a)
    {
        float& value = AxisOf(local, a);
        if (value <= BorderLow(adj, a))
            continue;
        if (SizeOn(size, a) - value <= BorderHigh(adj, a))
        {
            value -= SizeOn(size, a) - SizeOn(spriteSize, a);
            continue;
        }
        if (m_DrawMode == ImageDrawMode::Sliced)
        {
            const float k = Mathf::InverseLerpClamped(BorderLow(adj, a), SizeOn(size, a) - BorderHigh(adj, a), value);
            value = Lerp01(BorderLow(border, a), SizeOn(spriteSize, a) - BorderHigh(border, a), k);
        }
        else
        {
            const float length = SizeOn(spriteSize, a) - BorderLow(border, a) - BorderHigh(border, a);
            value = Repeat(value - BorderLow(adj, a), length) + BorderLow(border, a);
        }
    }
    return local;
}

void Image::WatchForAtlas()
{
    Ref<Sprite> sprite = ActiveSprite();
    if (!IsAlive(sprite) || IsAlive(sprite->get_texture()))
        return;
    Statics& statics = StaticsOf<Image>();
    if (!statics.s_AtlasHooked)
    {
        statics.s_AtlasCallback = U2D::SpriteAtlasManager::AtlasCallback::FromLambda([](Ref<U2D::SpriteAtlas> atlas) { OnAtlasRegistered(atlas); });
        U2D::SpriteAtlasManager::add_onAtlasRegistered(statics.s_AtlasCallback);
        statics.s_AtlasHooked = true;
    }
    statics.s_AwaitingAtlas->Add(this);
    m_AwaitingAtlas = true;
}

// Backwards, so removing an entry keeps the unvisited indexes valid.
void Image::OnAtlasRegistered(Ref<U2D::SpriteAtlas> atlas)
{
    Ref<System::Collections::Generic::List<Image>> waiting = StaticsOf<Image>().s_AwaitingAtlas;
    for (int32_t i = waiting->get_Count() - 1; i >= 0; --i)
    {
        Ref<Image> image = waiting->get_Item(i);
        if (!atlas->CanBindTo(image->ActiveSprite()))
            continue;
        image->MarkAllDirty();
        waiting->RemoveAt(i);
    }
}

REDER_CLASS_BEGIN(Image, "RederEngine.UI", "Image")
    d.Attribute<AddComponentMenu>("UI/Image");
    REDER_IMPLEMENTS(ILayoutSizeProvider);
    REDER_IMPLEMENTS(IRaycastHitFilter);
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Etc1Material);
    REDER_STATIC_FIELD(s_AwaitingAtlas);
    REDER_STATIC_FIELD(s_AtlasHooked);
    REDER_STATIC_FIELD(s_AtlasCallback);
    REDER_FIELD_ACCESS(m_SourceSprite, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"m_Frame">>();
    REDER_FIELD_ACCESS(m_SubstituteSprite, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DrawMode, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_KeepAspect, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_DrawCenter, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_FillKind, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_FillFraction, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Clockwise, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_FillStart, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HitAlphaThreshold, kFieldPrivate);
    REDER_FIELD_ACCESS(m_AwaitingAtlas, kFieldPrivate);
    REDER_FIELD_ACCESS(m_UseSpriteGeometry, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetSprite);
    REDER_METHOD(SetSprite);
    REDER_METHOD(GetSubstituteSprite);
    REDER_METHOD(SetSubstituteSprite);
    REDER_METHOD(ActiveSprite);
    REDER_METHOD(GetDrawMode);
    REDER_METHOD(SetDrawMode);
    REDER_METHOD(GetFillKind);
    REDER_METHOD(SetFillKind);
    REDER_METHOD(GetFillFraction);
    REDER_METHOD(SetFillFraction);
    REDER_METHOD(GetKeepAspect);
    REDER_METHOD(SetKeepAspect);
    REDER_METHOD(GetDrawCenter);
    REDER_METHOD(SetDrawCenter);
    REDER_METHOD(GetClockwise);
    REDER_METHOD(SetClockwise);
    REDER_METHOD(GetFillStart);
    REDER_METHOD(SetFillStart);
    REDER_METHOD(GetUseSpriteGeometry);
    REDER_METHOD(SetUseSpriteGeometry);
    REDER_METHOD(get_alphaHitTestMinimumThreshold);
    REDER_METHOD(set_alphaHitTestMinimumThreshold);
    REDER_METHOD(get_eventAlphaThreshold);
    REDER_METHOD(set_eventAlphaThreshold);
    REDER_METHOD(HasBorder);
    REDER_METHOD(PixelsPerUnit);
    REDER_METHOD(MainTexture);
    REDER_METHOD(GetMaterial);
    REDER_METHOD(ApplyMaterial);
    REDER_METHOD(SnapToNativeSize);
    REDER_METHOD_SIGNATURE(OnPopulateMesh, void(Ref<VertexHelper>));
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(MinWidth);
    REDER_METHOD(PreferredWidth);
    REDER_METHOD(FlexibleWidth);
    REDER_METHOD(MinHeight);
    REDER_METHOD(PreferredHeight);
    REDER_METHOD(FlexibleHeight);
    REDER_METHOD(LayoutPriority);
    REDER_METHOD(AcceptsPoint);
    REDER_METHOD(IsLocationValid);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
    REDER_METHOD(WatchForAtlas);
    REDER_METHOD(OnAtlasRegistered);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ImageDrawMode, "RederEngine.UI", "ImageDrawMode")
    REDER_ENUM_VALUE(Simple);
    REDER_ENUM_VALUE(Sliced);
    REDER_ENUM_VALUE(Tiled);
    REDER_ENUM_VALUE(Filled);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ImageFillKind, "RederEngine.UI", "ImageFillKind")
    REDER_ENUM_VALUE(Horizontal);
    REDER_ENUM_VALUE(Vertical);
    REDER_ENUM_VALUE(Radial90);
    REDER_ENUM_VALUE(Radial180);
    REDER_ENUM_VALUE(Radial360);
REDER_VALUE_TYPE_END()
