#include "game/world/tiles/TileSet.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/tiles/TerrainType.h"

namespace
{
const char* const kShaderNames[TileSet::kShaderCount] = {"Tiles/Transparent", "Tiles/Opaque", "Tiles/Cutout"};
const int32_t kShaderSlots[TileSet::kShaderCount] = {2, 0, 1};
} // namespace

void TileSet::ctor()
{
    tileSize = New<GridPoint>(1, 1);
    name = Str("");
    tileCount = New<GridPoint>();
    shaderIndex = 2;
    terrains = New<System::Collections::Generic::List<TerrainType>>();
}

void TileSet::SetTexture(Ref<RederEngine::Texture> value)
{
    texture = value;
    // A material made earlier keeps the scale of the texture it was made for.
    if (RederEngine::Object::OperatorBool(material))
        ApplyTexture();
    else
        get_material();
    RecomputeTileCount();
}

void TileSet::SetTileSize(Ref<GridPoint> value)
{
    tileSize = value;
    RecomputeTileCount();
}

void TileSet::SetSpacing(int32_t value)
{
    spacing = value;
    RecomputeTileCount();
}

void TileSet::SetMargin(int32_t value)
{
    margin = value;
    RecomputeTileCount();
}

Ref<GridPoint> TileSet::IndexToPoint(int32_t index)
{
    if (tileCount->x == 0)
        ThrowNew<System::DivideByZeroException>();
    return New<GridPoint>(index % tileCount->x, index / tileCount->x);
}

void TileSet::RecomputeTileCount()
{
    tileCount->x = CountAlong(texture->get_width(), tileSize->x, spacing, margin);
    tileCount->y = CountAlong(texture->get_height(), tileSize->y, spacing, margin);
}

int32_t TileSet::CountAlong(int32_t pixels, int32_t tile, int32_t gap, int32_t border)
{
    const int32_t divisor = tile + gap;
    return divisor == 0 ? 0 : (pixels + gap - border) / divisor;
}

Ref<RederEngine::Material> TileSet::get_material()
{
    if (!RederEngine::Object::OperatorBool(material))
        CreateMaterial(shaderIndex);
    return material;
}

Ref<TileSet> TileSet::Create()
{
    Ref<TileSet> made = New<TileSet>();
    made->id = get_Registry()->Add(made);
    return made;
}

Ref<TileSet::Registry> TileSet::get_Registry()
{
    return MeshCacheAsset::get_Instance()->get_Sets();
}

void TileSet::Unregister(int32_t setId)
{
    get_Registry()->RemoveAt(setId);
}

Ref<SlotListPairIterator<TileSet>> TileSet::All()
{
    return get_Registry()->GetEnumerator();
}

bool TileSet::TryGet(int32_t setId, Ref<TileSet>& tileSet)
{
    return get_Registry()->TryGetValue(setId, tileSet);
}

Ref<TileSet> TileSet::Get(int32_t setId)
{
    return get_Registry()->get_Item(setId);
}

Ref<TileSet> TileSet::FindByName(Ref<System::String> setName)
{
    for (Ref<SlotListPairIterator<TileSet>> walk = All(); walk->MoveNext();)
    {
        Ref<TileSet> tileSet = walk->get_Current().value;
        if (tileSet && System::String::Equals(tileSet->name, setName))
            return tileSet;
    }
    return nullptr;
}

Ref<RederEngine::Shader> TileSet::Shader(int32_t index)
{
    Ref<System::Array<RederEngine::Shader>>& shaders = StaticsOf<TileSet>().shaders;
    if (!shaders || !RederEngine::Object::OperatorBool((*shaders)[0]))
    {
        shaders = System::Array<RederEngine::Shader>::New(kShaderCount);
        for (int32_t i = 0; i < kShaderCount; ++i)
            (*shaders)[kShaderSlots[i]] = RederEngine::Shader::Find(Str(kShaderNames[i]));
    }
    return (*shaders)[index];
}

void TileSet::CreateMaterial(int32_t index)
{
    activeShaderIndex = index;
    material = New<RederEngine::Material>(Shader(index));
    ApplyTexture();
    material->set_renderQueue(renderQueue);
}

void TileSet::ApplyTexture()
{
    // Texture coordinates are given in pixels, rows counted downward. The scale goes after the
    // texture: giving the material a texture resets it. The offset of one sheet height keeps the
    // rows inside the texture: without it they fall below it and only a repeating sheet draws
    // (a clamped one shows its bottom margin on every tile).
    material->SetTexture(Str("_MainTex"), texture);
    material->SetTextureScale(Str("_MainTex"), {1.0f / float(texture->get_width()), -1.0f / float(texture->get_height())});
    material->SetTextureOffset(Str("_MainTex"), {0.0f, 1.0f});
}

REDER_CLASS_BEGIN(TileSet, "", "TileSet")
    d.Flags(kTypeAttributeSerializable);
    REDER_STATICS();
    REDER_FIELD(texture);
    REDER_FIELD(renderQueue);
    REDER_FIELD(tileSize);
    REDER_FIELD(spacing);
    REDER_FIELD(margin);
    REDER_FIELD(name);
    REDER_FIELD(material);
    REDER_FIELD(tileCount);
    REDER_FIELD(id);
    REDER_FIELD(shaderIndex);
    REDER_FIELD(activeShaderIndex);
    REDER_FIELD(terrains);
    REDER_STATIC_FIELD(shaders);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_texture);
    REDER_METHOD(SetTexture);
    REDER_METHOD(get_tileSize);
    REDER_METHOD(SetTileSize);
    REDER_METHOD(get_spacing);
    REDER_METHOD(SetSpacing);
    REDER_METHOD(get_margin);
    REDER_METHOD(SetMargin);
    REDER_METHOD(get_terrains);
    REDER_METHOD(get_id);
    REDER_METHOD(get_tileCount);
    REDER_METHOD(RecomputeTileCount);
    REDER_METHOD(CountAlong);
    REDER_METHOD(PointToIndex);
    REDER_METHOD(IndexToPoint);
    REDER_METHOD(get_material);
    REDER_METHOD(Create);
    REDER_METHOD_SIGNATURE(Unregister, void());
    REDER_STATIC_METHOD_SIGNATURE(Unregister, void(int32_t));
    REDER_METHOD(get_Registry);
    REDER_METHOD(All);
    REDER_METHOD(TryGet).Out(1);
    REDER_METHOD(Get);
    REDER_METHOD(FindByName);
    REDER_METHOD(Shader);
    REDER_METHOD(CreateMaterial);
    REDER_METHOD(ApplyTexture);
    REDER_METHOD(get_activeShaderIndex);
    REDER_METHOD(SetShaderIndex);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TileSetList, "", "TileSetList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()
