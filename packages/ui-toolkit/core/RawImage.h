// RederEngine.UI.RawImage ("UI/Raw Image"): draws a texture, or a window of it, as one quad
// filling its rect, without sprites, borders or atlases.
#pragma once
#include "api/core/Texture.h"
#include "api/core/math/Rect.h"
#include "packages/ui-toolkit/core/MaskedGraphic.h"

namespace RederEngine::UI
{
class RawImage : public MaskedGraphic
{
    REDER_CLASS(RawImage, MaskedGraphic);

    void ctor();
    // The texture, else its material's, else the shared white texture.
    Ref<Texture> MainTexture() override;
    Ref<Texture> GetTexture() { return m_Texture; }
    void SetTexture(Ref<Texture> value);
    Rect GetUVRect() { return m_UVRect; }
    void SetUVRect(Rect value);
    // The shown part of the texture, in whole pixels (halves to even).
    void SetNativeSize();

    using MaskedGraphic::OnPopulateMesh;
    void OnPopulateMesh(Ref<VertexHelper> vh) override;

    Ref<Texture> m_Texture;
    Rect m_UVRect;
};
} // namespace RederEngine::UI
