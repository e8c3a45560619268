// RederEngine.UI.Image ("UI/Image"): draws a sprite on a canvas, whole, nine-sliced, tiled or
// filled; reports the sprite's size to layouts; can refuse hits on transparent pixels; and waits
// for a late-bound atlas when its sprite has no texture yet.
#pragma once
#include "api/core/Sprite.h"
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/SpriteAtlasManager.h"
#include "api/core/math/Vector4.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/MaskedGraphic.h"

namespace RederEngine::UI
{
enum class ImageDrawMode : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class ImageFillKind : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

class Image : public MaskedGraphic, public ILayoutSizeProvider, public IRaycastHitFilter, public ISerializationCallbackReceiver
{
    REDER_CLASS(Image, MaskedGraphic);

    struct Statics
    {
        Ref<Material> s_Etc1Material;
        Ref<System::Collections::Generic::List<Image>> s_AwaitingAtlas;
        bool s_AtlasHooked;
        Ref<U2D::SpriteAtlasManager::AtlasCallback> s_AtlasCallback;
        static void cctor(Statics& statics);
    };

    void ctor();

    Ref<Sprite> GetSprite() { return m_SourceSprite; }
    void SetSprite(Ref<Sprite> sprite);
    // The active sprite, not the field.
    Ref<Sprite> GetSubstituteSprite() { return ActiveSprite(); }
    void SetSubstituteSprite(Ref<Sprite> sprite);
    Ref<Sprite> ActiveSprite();
    ImageDrawMode GetDrawMode() { return m_DrawMode; }
    void SetDrawMode(ImageDrawMode value);
    bool GetKeepAspect() { return m_KeepAspect; }
    void SetKeepAspect(bool value);
    bool GetDrawCenter() { return m_DrawCenter; }
    void SetDrawCenter(bool value);
    ImageFillKind GetFillKind() { return m_FillKind; }
    // Resets the fill start.
    void SetFillKind(ImageFillKind value);
    float GetFillFraction() { return m_FillFraction; }
    void SetFillFraction(float value);
    bool GetClockwise() { return m_Clockwise; }
    void SetClockwise(bool value);
    int32_t GetFillStart() { return m_FillStart; }
    void SetFillStart(int32_t value);
    bool GetUseSpriteGeometry() { return m_UseSpriteGeometry; }
    void SetUseSpriteGeometry(bool value);
    float get_alphaHitTestMinimumThreshold() { return m_HitAlphaThreshold; }
    void set_alphaHitTestMinimumThreshold(float value) { m_HitAlphaThreshold = value; }
    // Obsolete: "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead (RederUpgradable) -> alphaHitTestMinimumThreshold".
    float get_eventAlphaThreshold() { return 1 - m_HitAlphaThreshold; }
    void set_eventAlphaThreshold(float value) { m_HitAlphaThreshold = 1 - value; }
    bool HasBorder();
    // Sprite pixels per canvas reference pixel.
    float PixelsPerUnit();

    Ref<Texture> MainTexture() override;
    Ref<Material> GetMaterial() override;
    void ApplyMaterial() override;
    void SnapToNativeSize() override;
    using MaskedGraphic::OnPopulateMesh;
    void OnPopulateMesh(Ref<VertexHelper> vh) override;
    void OnEnable() override;
    void OnDisable() override;

    void CalculateInputHorizontal() override {}
    void CalculateInputVertical() override {}
    float MinWidth() override { return 0; }
    float PreferredWidth() override;
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return 0; }
    float PreferredHeight() override;
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 0; }

    // False on sprite pixels less opaque than the threshold.
    bool IsLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera);
    bool AcceptsPoint(Vector2 screenPoint, Ref<Camera> eventCamera) override { return IsLocationValid(screenPoint, eventCamera); }
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    // Queues the image until an atlas binds its sprite, when the sprite has no texture yet.
    void WatchForAtlas();
    static void OnAtlasRegistered(Ref<U2D::SpriteAtlas> atlas);

    Ref<Sprite> m_SourceSprite;
    Ref<Sprite> m_SubstituteSprite;
    ImageDrawMode m_DrawMode;
    bool m_KeepAspect;
    bool m_DrawCenter;
    ImageFillKind m_FillKind;
    float m_FillFraction;
    bool m_Clockwise;
    int32_t m_FillStart;
    float m_HitAlphaThreshold;
    bool m_AwaitingAtlas;
    bool m_UseSpriteGeometry;

private:
    float PreferredSize(int32_t axis);
    // The drawn rectangle with the sprite's transparent padding trimmed: x0, y0, x1, y1.
    Vector4 DrawingRect(bool keepAspect);
    void FitSpriteAspect(Rect& r, Vector2 size);
    // Borders (left, bottom, right, top) scaled to the snapped rect and shrunk when they do not fit.
    Vector4 FitBorders(Vector4 border, Rect rect);
    void BuildSimple(Ref<VertexHelper> vh, bool keepAspect);
    void BuildFromSpriteGeometry(Ref<VertexHelper> vh, bool keepAspect);
    void BuildSliced(Ref<VertexHelper> vh);
    void BuildTiled(Ref<VertexHelper> vh);
    void BuildFilled(Ref<VertexHelper> vh, bool keepAspect);
    Vector2 MapToSprite(Vector2 local, Rect r);
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::ImageDrawMode);
REDER_ENUM(RederEngine::UI::ImageFillKind);
