#include "packages/ui-toolkit/core/RawImage.h"

#include <cmath>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
void RawImage::ctor()
{
    m_UVRect = Rect{0, 0, 1, 1};
    MaskedGraphic::ctor();
    SetLegacyMeshPath(false);
}

Ref<Texture> RawImage::MainTexture()
{
    if (IsAlive(m_Texture))
        return m_Texture;
    if (IsAlive(m_AssignedMaterial))
        if (Ref<Texture> texture = m_AssignedMaterial->GetTexture(Str("_MainTex")); IsAlive(texture))
            return texture;
    return Graphic::MainTexture();
}

void RawImage::SetTexture(Ref<Texture> value)
{
    if (RederEngine::Object::CompareEngineObjects(m_Texture.Get(), value.Get()))
        return;
    m_Texture = value;
    MarkGeometryDirty();
    MarkMaterialDirty();
}

void RawImage::SetUVRect(Rect value)
{
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin && m_UVRect.m_Width == value.m_Width && m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    MarkGeometryDirty();
}

void RawImage::SetNativeSize()
{
    Ref<Texture> texture = MainTexture();
    if (!IsAlive(texture))
        return;
    const float width = std::nearbyint(float(texture->get_width()) * m_UVRect.m_Width);
    const float height = std::nearbyint(float(texture->get_height()) * m_UVRect.m_Height);
    Ref<RectTransform> rect = GetRectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{width, height});
}

void RawImage::OnPopulateMesh(Ref<VertexHelper> vh)
{
    vh->Clear();
    Ref<Texture> texture = MainTexture();
    if (!IsAlive(texture))
        return;
    const Rect r = PixelSnappedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Vector2 texel = texture->get_texelSize();
    const float scaleX = float(texture->get_width()) * texel.x, scaleY = float(texture->get_height()) * texel.y;
    const float uMin = m_UVRect.m_XMin * scaleX, uMax = (m_UVRect.m_XMin + m_UVRect.m_Width) * scaleX;
    const float vMin = m_UVRect.m_YMin * scaleY, vMax = (m_UVRect.m_YMin + m_UVRect.m_Height) * scaleY;
    const Color32 color = Color32::FromColor(GetColor());
    vh->AddVertex(Vector3{x0, y0, 0}, color, Vector2{uMin, vMin});
    vh->AddVertex(Vector3{x0, y1, 0}, color, Vector2{uMin, vMax});
    vh->AddVertex(Vector3{x1, y1, 0}, color, Vector2{uMax, vMax});
    vh->AddVertex(Vector3{x1, y0, 0}, color, Vector2{uMax, vMin});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

REDER_CLASS_BEGIN(RawImage, "RederEngine.UI", "RawImage")
    d.Attribute<AddComponentMenu>("UI/Raw Image");
    REDER_FIELD_ACCESS(m_Texture, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"m_Tex">>();
    REDER_FIELD_ACCESS(m_UVRect, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(MainTexture);
    REDER_METHOD(GetTexture);
    REDER_METHOD(SetTexture);
    REDER_METHOD(GetUVRect);
    REDER_METHOD(SetUVRect);
    REDER_METHOD(SetNativeSize);
    REDER_METHOD_SIGNATURE(OnPopulateMesh, void(Ref<VertexHelper>));
REDER_CLASS_END()
} // namespace RederEngine::UI
