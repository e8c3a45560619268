#include "engine/ui/text/TextMesh.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace TextRendering
{
REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(TextMesh, "TextMesh", "TextRenderingPrivate", 102, kTypeConcrete, TextMesh::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(TextMesh)

namespace
{
constexpr uint32_t kGeneratedMeshHideFlags = 61;
constexpr size_t kMaxQuadVertices = 65536;

MeshRenderer* FindMeshRenderer(GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}

bool IsContinuationByte(char c) { return (uint8_t(c) & 0xC0) == 0x80; }
} // namespace

size_t CutToWholeUtf8(const char* text, size_t length, size_t maxBytes)
{
    if (length <= maxBytes)
        return length;
    // Back to the lead byte of the character the cut falls in; it goes with its whole sequence.
    size_t cut = maxBytes;
    while (cut > 0 && IsContinuationByte(text[cut]))
        --cut;
    return cut;
}

void WriteTextLayoutToMesh(Mesh& mesh, const CachedTextLayout& layout, float offsetX, float offsetY, float s, float offsetZ)
{
    const float W = layout.bounds.width, H = layout.bounds.height;
    auto toLocal = [&](float x, float y, float z) { return Vector3f(offsetX * s + x * s, offsetY * s - y * s, offsetZ + z * s); };

    size_t quadCount = layout.vertices.size() / 4;
    mesh.Clear(false);
    if (4 * quadCount > kMaxQuadVertices)
    {
        ErrorString("Text mesh generation is limited to 64K vertices!");
        quadCount = 0;
    }
    const size_t vertexCount = 4 * quadCount;
    std::vector<Vector3f> positions(vertexCount);
    std::vector<ColorRGBA32> colors(vertexCount);
    std::vector<float> uvs(2 * vertexCount);
    for (size_t i = 0; i < vertexCount; ++i)
    {
        const GlyphVertex& v = layout.vertices[i];
        positions[i] = toLocal(v.x, v.y, v.z);
        colors[i] = v.color;
        uvs[2 * i] = v.u;
        uvs[2 * i + 1] = v.v;
    }
    mesh.SetPositions(positions.data(), vertexCount);
    mesh.SetColors32(colors.data(), vertexCount);
    mesh.SetUvChannel(0, uvs.data(), 2, vertexCount);

    // An emptied mesh keeps its sub-meshes, all empty, so that they name nothing it lacks.
    const size_t materials = std::max<size_t>(layout.materialCounts.size(), 1);
    mesh.SetSubMeshCount(materials, false);
    uint32_t first = 0;
    for (size_t m = 0; m < materials; ++m)
    {
        const uint32_t quads = quadCount == 0 || m >= layout.materialCounts.size() ? 0 : uint32_t(std::max(layout.materialCounts[m], 0));
        std::vector<uint32_t> indices;
        indices.reserve(6 * quads);
        for (uint32_t q = first; q < first + quads; ++q)
        {
            const uint32_t v = 4 * q;
            indices.insert(indices.end(), {v + 1, v + 2, v, v + 2, v + 3, v});
        }
        mesh.SetSubMeshIndices(indices.data(), indices.size(), int(m), kPrimitiveTriangles, false, 0);
        first += quads;
    }

    const float cx = layout.bounds.x + W / 2, cy = layout.bounds.top + H / 2;
    mesh.SetLocalBounds(AABB(toLocal(cx, cy, 0), Vector3f(std::fabs(W / 2 * s), std::fabs(H / 2 * s), 0)));
    mesh.UploadMeshData();
}

TextMesh::TextMesh(MemLabelId label) : Reder::Component(label), m_Text(label) {}

TextMesh::~TextMesh() = default;

void TextMesh::InitializeClass()
{
    RegisterMessageMethod<TextMesh, &TextMesh::OnDidAddComponent>(kOnDidAddComponent, TypeOf<Reder::Component>());
}

void TextMesh::CleanupBeforeDestroy()
{
    DestroyObject(FindRegisteredObject(m_Mesh));
    m_Mesh = 0;
    Super::CleanupBeforeDestroy();
}

void TextMesh::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

void TextMesh::OnDidAddComponent(const MessageData&)
{
    SetupMeshRenderer();
}

Mesh& TextMesh::GetMesh()
{
    Mesh* mesh = ObjectCast<Mesh>(FindRegisteredObject(m_Mesh));
    if (mesh == nullptr)
    {
        mesh = NewObject<Mesh>();
        mesh->ResetToDefaults();
        mesh->AwakeAfterLoad(kAwakeAfterCreation);
        mesh->SetHideFlags(kGeneratedMeshHideFlags);
        m_Mesh = mesh->GetInstanceID();
    }
    return *mesh;
}

Font* TextMesh::GetFont() const
{
    Font* font = m_Font.Resolve();
    return font != nullptr ? font : GetDefaultFont();
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    MeshRenderer* renderer = FindMeshRenderer(gameObject);
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(GetMesh().GetInstanceID());
    if (renderer->GetMaterialCount() >= 1 && ResolveInstanceID(renderer->GetMaterialID(0)) == nullptr)
        if (Font* font = GetFont())
            renderer->SetMaterial(font->m_DefaultMaterial.GetInstanceID(), 0);
}

void TextMesh::SetText(const core::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFontSize(int32_t size)
{
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (StoredColorRGBA::From(color).rgba == m_Color.rgba)
        return;
    m_Color = StoredColorRGBA::From(color);
    ApplyToMesh();
}

void TextMesh::ApplyToMesh()
{
    Mesh& mesh = GetMesh();
    Font* font = GetFont();

    size_t length = m_Text.size();
    if (length > kMaxTextMeshBytes)
    {
        ErrorString(FormatString("String too long for TextMesh (length %zu). Cutting off characters.", length).c_str());
        length = CutToWholeUtf8(m_Text.c_str(), length, kMaxTextMeshBytes);
    }
    const UTF16String text = Utf8ToUtf16(std::string(m_Text.c_str(), length));

    CachedLayoutKey key;
    key.font = font != nullptr ? &font->GetImpl() : nullptr;
    key.anchor = m_Anchor;
    key.alignment = m_Alignment;
    key.richText = m_RichText;
    key.pixelCorrect = false;
    key.color = m_Color.ToColor();
    key.fontSize = m_FontSize;
    key.wrapWidth = 0;
    key.tabSize = m_TabSize;
    key.lineSpacing = m_LineSpacing;
    key.pixelScale = 1;
    key.fontStyle = m_FontStyle;
    key.keepFrames = 5;
    CachedTextLayout& layout = GetCachedTextLayout(text, key);

    const float W = layout.bounds.width, H = layout.bounds.height;
    float offsetX, offsetY;
    layout.GetTextOffset(0, 0, -W, 2 * H, offsetX, offsetY);
    if (layout.alignment == 1)
        offsetX += W / 2;
    else if (layout.alignment == 2)
        offsetX += W;

    const float pixelScale = font != nullptr ? font->GetImpl().m_PixelScale : 0.1f;
    WriteTextLayoutToMesh(mesh, layout, offsetX, offsetY, pixelScale * m_CharacterSize, m_OffsetZ);

    if (MeshRenderer* renderer = FindMeshRenderer(GetGameObjectPtr()))
        renderer->SetSharedMesh(mesh.GetInstanceID());
}
} // namespace TextRendering
