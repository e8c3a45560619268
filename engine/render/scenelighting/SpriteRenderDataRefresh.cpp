#include "engine/render/scenelighting/SpriteRenderDataRefresh.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/Sprite.h"

void MarkAllSpritesDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    CollectObjectsOfType(Sprite::GetTypeStatic(), sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->SetRenderDataDirty();
}
