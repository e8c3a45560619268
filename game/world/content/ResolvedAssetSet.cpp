#include "game/world/content/ResolvedAssetSet.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/shapes/SpriteSheetEntry.h"

void SpriteNameList::Resolve()
{
    sprites = New<System::Collections::Generic::List<RederEngine::Sprite>>();
    for (int32_t i = 0; names && i < names->get_Length(); ++i)
    {
        Ref<AtlasFrame> frame = sheet->GetFrame((*names)[i]);
        sprites->Add(frame ? sheet->CreateSprite(frame) : nullptr);
    }
}

void ResolvedEntry::Resolve()
{
    // The frame and its sprite are found as any named sheet entry finds them.
    Ref<SpriteSheetEntry> prepared = New<SpriteSheetEntry>();
    prepared->sheet = sheet;
    prepared->spriteName = name;
    prepared->Prepare();
    entry = prepared->get_Frame();
    sprite = prepared->get_Sprite();
}

Ref<ResolvedAssetSet> ResolvedAssetSet::get_Instance()
{
    Ref<ResolvedAssetSet>& instance = StaticsOf<ResolvedAssetSet>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
    {
        instance = GameUtils::LoadAsset<ResolvedAssetSet>(Str(kAssetName));
        // Content without the set: nothing to resolve, and every later ask tries the load again.
        if (!RederEngine::Object::OperatorBool(instance))
        {
            RederEngine::Debug::LogError(Str("ResolvedAssetSet: no asset named ResolvedAssets"));
            return nullptr;
        }
        instance->Init();
    }
    return instance;
}

Ref<ResolvedAssetSet> ResolvedAssetSet::CreateDefault()
{
    Ref<ResolvedAssetSet> set = Cast<ResolvedAssetSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResolvedAssetSet>()));
    set->names = New<System::Collections::Generic::List<System::String>>();
    return set;
}

void ResolvedAssetSet::Init()
{
    for (int32_t i = 0; spriteLists && i < spriteLists->get_Length(); ++i)
        (*spriteLists)[i]->Resolve();
    for (int32_t i = 0; entries && i < entries->get_Count(); ++i)
        (*entries)[i]->Resolve();
}

REDER_CLASS_BEGIN(SpriteNameList, "", "SpriteNameList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sheet);
    REDER_FIELD(names);
    REDER_FIELD_ACCESS(sprites, kFieldPrivate);
    REDER_METHOD(Resolve);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResolvedEntry, "", "ResolvedEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sheet);
    REDER_FIELD(name);
    REDER_FIELD(settings);
    REDER_FIELD_ACCESS(entry, kFieldPrivate);
    REDER_FIELD(extra);
    REDER_FIELD_ACCESS(sprite, kFieldPrivate);
    REDER_METHOD(Resolve);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResolvedAssetSet, "", "ResolvedAssetSet")
    REDER_FIELD(names);
    REDER_FIELD(settings);
    REDER_FIELD(spriteLists);
    REDER_FIELD(entries);
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(CreateDefault);
    REDER_METHOD(Init);
REDER_CLASS_END()
