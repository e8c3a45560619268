#include "packages/ui-toolkit/core/MeshEffect.h"

#include <algorithm>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/RecyclePool.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
namespace
{
using VertexList = System::Collections::Generic::List<UIVertex>;

void ReserveAtLeast(const Ref<VertexList>& list, int32_t capacity)
{
    if (list->get_Capacity() < capacity)
        list->set_Capacity(capacity);
}
} // namespace

Ref<Graphic> BaseMeshEffect::TargetGraphic()
{
    if (!IsAlive(m_Graphic))
        m_Graphic = get_gameObject()->GetComponent<Graphic>();
    return m_Graphic;
}

void BaseMeshEffect::MarkGraphicDirty()
{
    if (Ref<Graphic> graphic = TargetGraphic(); IsAlive(graphic))
        graphic->MarkGeometryDirty();
}

void BaseMeshEffect::ModifyMesh(Ref<Mesh> mesh)
{
    Ref<VertexHelper> helper = New<VertexHelper>(mesh);
    struct Disposer
    {
        Ref<VertexHelper> helper;
        ~Disposer() { helper->Dispose(); }
    } disposer{helper};
    ModifyMesh(helper);
    helper->FillMesh(mesh);
}

void Shadow::ctor()
{
    m_ShadowColor = Color{0, 0, 0, 0.5f};
    m_ShadowOffset = Vector2{1, -1};
    m_UseVertexAlpha = true;
    BaseMeshEffect::ctor();
}

void Shadow::set_shadowColor(Color value)
{
    m_ShadowColor = value;
    MarkGraphicDirty();
}

void Shadow::set_shadowOffset(Vector2 value)
{
    value.x = std::clamp(value.x, -kMaxOffset, kMaxOffset);
    value.y = std::clamp(value.y, -kMaxOffset, kMaxOffset);
    if (Vector2::OperatorEquals(value, m_ShadowOffset))
        return;
    m_ShadowOffset = value;
    MarkGraphicDirty();
}

void Shadow::set_useVertexAlpha(bool value)
{
    m_UseVertexAlpha = value;
    MarkGraphicDirty();
}

void Shadow::ApplyShadow(Ref<VertexList> vertices, Color32 color, int32_t start, int32_t end, float x, float y)
{
    ReserveAtLeast(vertices, vertices->get_Count() + (end - start));
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = vertices->get_Item(i);
        vertices->Add(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        if (m_UseVertexAlpha)
            c.a = uint8_t(int32_t(color.a) * int32_t(vertices->get_Item(i).color.a) / 255);
        v.color = c;
        vertices->set_Item(i, v);
    }
}

void Shadow::ModifyMesh(Ref<VertexHelper> verts)
{
    if (!IsActive())
        return;
    Ref<VertexList> list = ListRecycler<UIVertex>::Acquire();
    verts->ReadTriangleStream(list);
    ApplyShadow(list, Color32::FromColor(m_ShadowColor), 0, list->get_Count(), m_ShadowOffset.x, m_ShadowOffset.y);
    verts->Clear();
    verts->AddTriangleStream(list);
    ListRecycler<UIVertex>::Recycle(list);
}

void Outline::ModifyMesh(Ref<VertexHelper> verts)
{
    if (!IsActive())
        return;
    Ref<VertexList> list = ListRecycler<UIVertex>::Acquire();
    verts->ReadTriangleStream(list);
    const int32_t n = list->get_Count();
    ReserveAtLeast(list, 5 * n);
    const float x = m_ShadowOffset.x, y = m_ShadowOffset.y;
    const float offsets[4][2] = {{x, y}, {x, -y}, {-x, y}, {-x, -y}};
    for (int32_t block = 0; block < 4; ++block)
        ApplyShadow(list, Color32::FromColor(m_ShadowColor), block * n, (block + 1) * n, offsets[block][0], offsets[block][1]);
    verts->Clear();
    verts->AddTriangleStream(list);
    ListRecycler<UIVertex>::Recycle(list);
}

void PositionAsUV1::ModifyMesh(Ref<VertexHelper> verts)
{
    UIVertex v{};
    for (int32_t i = 0; i < verts->VertexCount(); ++i)
    {
        verts->ReadVertex(v, i);
        v.uv1 = Vector2{v.position.x, v.position.y};
        verts->WriteVertex(v, i);
    }
}

REDER_CLASS_BEGIN(BaseMeshEffect, "RederEngine.UI", "BaseMeshEffect")
    d.Flags(kTypeAttributeAbstract);
    REDER_IMPLEMENTS(IMeshModifier);
    REDER_FIELD_ACCESS(m_Graphic, kFieldPrivate);
    REDER_METHOD(TargetGraphic);
    REDER_METHOD_SIGNATURE(ModifyMesh, void(Ref<Mesh>));
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnDidApplyAnimationProperties);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Shadow, "RederEngine.UI", "Shadow")
    d.Attribute<AddComponentMenu>("UI/Effects/Shadow");
    REDER_FIELD_ACCESS(m_ShadowColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ShadowOffset, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_UseVertexAlpha, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_shadowColor);
    REDER_METHOD(set_shadowColor);
    REDER_METHOD(get_shadowOffset);
    REDER_METHOD(set_shadowOffset);
    REDER_METHOD(get_useVertexAlpha);
    REDER_METHOD(set_useVertexAlpha);
    REDER_METHOD(ApplyShadow);
    REDER_METHOD_SIGNATURE(ModifyMesh, void(Ref<VertexHelper>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(Outline, "RederEngine.UI", "Outline")
    d.Attribute<AddComponentMenu>("UI/Effects/Outline");
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(ModifyMesh, void(Ref<VertexHelper>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(PositionAsUV1, "RederEngine.UI", "PositionAsUV1")
    d.Attribute<AddComponentMenu>("UI/Effects/Position As UV1");
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(ModifyMesh, void(Ref<VertexHelper>));
REDER_CLASS_END()
} // namespace RederEngine::UI
