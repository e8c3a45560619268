#include "game/world/decoration/StripMeshGenerator.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/characters/pose/PlacedItem.h"

using RederEngine::Color;

void TintedMeshInstance::SetColor(Color value)
{
    colour = value;
    Ref<System::Array<Color>> shown = System::Array<Color>::New(baseColors->get_Length());
    for (int32_t i = 0; i < shown->get_Length(); ++i)
        (*shown)[i] = Color::MultiplyComponents((*baseColors)[i], value);
    mesh->set_colors(shown);
}

Ref<System::Array<Color>> StripMeshGenerator::Doubled(Ref<System::Array<Color>> colours)
{
    for (int32_t i = 0; i < colours->get_Length(); ++i)
        (*colours)[i] = Color::Multiply((*colours)[i], 2.0f);
    return colours;
}

Ref<IPlaceable> StripMeshGenerator::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<Source> source = (*sources)[item->prefabIndex];
    return MeshBatcher::get_Current() ? CreateBatched(source, item) : CreateObject(source, item, parent);
}

Ref<IPlaceable> StripMeshGenerator::CreateBatched(const Ref<Source>& source, const Ref<PlacedItem>& item)
{
    Ref<RederEngine::Mesh> mesh = source->meshSource->get_Mesh();
    Ref<RederEngine::Material> material = StripMeshSource::get_SharedMaterial();
    Ref<System::Array<Color>> colours = mesh->get_colors();
    const RederEngine::Matrix4x4 matrix = RederEngine::Matrix4x4::TRS(item->position, item->rotation, item->get_Scale3());
    Ref<MeshBatcher> batcher = MeshBatcher::get_Current();
    if (!source->tinted)
        return batcher->AddPlainMesh(material, matrix, mesh->get_bounds(), mesh->get_vertices(), mesh->get_triangles(), nullptr, nullptr, colours);
    return batcher->AddTintedMesh(material, matrix, mesh->get_bounds(), mesh->get_vertices(), mesh->get_triangles(), nullptr, nullptr, item->color,
                                  Doubled(colours));
}

Ref<IPlaceable> StripMeshGenerator::CreateObject(const Ref<Source>& source, const Ref<PlacedItem>& item, const Ref<RederEngine::Transform>& parent)
{
    float width;
    Ref<RederEngine::MeshRenderer> renderer;
    Ref<RederEngine::MeshFilter> filter;
    Ref<RederEngine::Transform> transform = source->meshSource->CreateObject(width, renderer, filter);
    Ref<IPlaceable> result;
    if (source->tinted)
    {
        Ref<TintedMeshInstance> tinted = New<TintedMeshInstance>();
        tinted->transform = transform;
        // Its own copy, so recolouring this piece leaves the other pieces of the source alone.
        tinted->mesh = Cast<RederEngine::Mesh>(RederEngine::Object::Instantiate(filter->get_sharedMesh()));
        filter->set_sharedMesh(tinted->mesh);
        tinted->baseColors = Doubled(tinted->mesh->get_colors());
        tinted->SetColor(item->color);
        result = tinted;
    }
    else
        result = New<PlainPlaceable>(transform);
    transform->SetParent(parent, false);
    transform->set_localPosition(item->position);
    transform->set_localRotation(item->rotation);
    transform->set_localScale({item->scale.x, item->scale.y, 0.0f});
    return result;
}

void StripMeshGenerator::RebuildCache()
{
    if (locked)
        return;
    for (Ref<Source> source : *sources)
        source->meshSource->Rebuild();
}

void StripMeshGenerator::ClearCache()
{
    for (Ref<Source> source : *sources)
        source->meshSource->ClearMesh();
}

REDER_CLASS_BEGIN(TintedMeshInstance, "", "TintedMeshInstance")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(mesh);
    REDER_FIELD(baseColors);
    REDER_FIELD(colour);
    REDER_FIELD(transform);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(set_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StripMeshGenerator::Source, "", "StripMeshGenerator/Source")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(meshSource);
    REDER_FIELD(name);
    REDER_FIELD(tinted);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(StripMeshGenerator, "", "StripMeshGenerator")
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(sources);
    REDER_FIELD(locked);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
    REDER_METHOD(Unlock);
    REDER_METHOD(Doubled);
REDER_CLASS_END()
