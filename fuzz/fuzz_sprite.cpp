// A stored Sprite or SpriteAtlas from outside: read in the binary form, awoken, bound to the atlas
// read from the same bytes, and used as renderers and colliders use it: UVs, upload to a null
// device, bounds, UV rectangles and the outline of a polygon sprite's mesh.
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/serialize/ObjectBytes.h"
#include "fuzz/FuzzRenderAssets.h"
#include "engine/textures/Texture2D.h"

namespace
{
void RegisterSpriteFuzzClasses()
{
    Texture::RegisterClass("Textures");
    Texture2D::RegisterClass("Textures");
    Sprite::RegisterClass("Core");
    SpriteAtlas::RegisterClass("Core");
}

void WriteSeed(const char* name, Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(object, bytes, 0);
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}

void WriteSpriteSeeds()
{
    Sprite* quad = Sprite::CreateSprite(nullptr, Rectf(10, 20, 100, 50), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(1, 2, 3, 4), false);
    quad->GetAtlasTags().push_back(core::string("tag"));
    BoneWeights4 weights[4] = {};
    quad->GetSpriteRenderData().SetSkin(weights, 4);
    WriteSeed("quad", *quad);
    SpriteAtlas* atlas = NewObject<SpriteAtlas>(kMemBaseObject);
    atlas->SetTag("tag");
    atlas->AddRenderData(SpriteRenderDataKey(), SpriteAtlasData());
    WriteSeed("atlas", *atlas);
    DestroyObject(quad);
    DestroyObject(atlas);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartRenderAssetFuzzing(&RegisterSpriteFuzzClasses, &WriteSpriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    texture->InitStorage(16, 16, kTexFormatRGBA32, 0, 1, 1);
    SpriteAtlas* atlas = NewObject<SpriteAtlas>(kMemBaseObject);
    ReadObjectFromBytes(*atlas, bytes, 0);
    Sprite* sprite = NewObject<Sprite>(kMemBaseObject);
    ReadObjectFromBytes(*sprite, bytes, 0);
    sprite->GetSpriteRenderData().texture = texture->GetInstanceID();
    sprite->AwakeAfterLoad(kAwakeAfterLoad);
    sprite->SetSpriteAtlas(atlas->GetInstanceID());
    sprite->GetSpriteRenderData().texture = texture->GetInstanceID();
    sprite->PrepareRenderingData(true);
    sprite->GetRenderData();
    sprite->GetBounds(true, false, true);
    sprite->GetOuterUVs();
    sprite->GetInnerUVs();
    SpritePhysicsShape shapes(kMemTempAlloc);
    sprite->GeneratePhysicsShape(0, true, shapes, -1, 0.25f);
    DestroyAllObjects();
    return 0;
}
