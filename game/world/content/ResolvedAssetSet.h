// A set of assets resolved by name: sprite name lists and their entries.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

class AtlasFrame;
class FrameAtlas;
namespace RederEngine
{
class Sprite;
}

// Sprites cut from a sheet by name, in the order of the names.
class SpriteNameList final : public System::Object
{
    REDER_CLASS(SpriteNameList, System::Object);
    void Resolve();

    Ref<FrameAtlas> sheet;
    Ref<System::Array<System::String>> names;
    Ref<System::Collections::Generic::List<RederEngine::Sprite>> sprites;
};

class ResolvedEntry final : public System::Object
{
    REDER_CLASS(ResolvedEntry, System::Object);
    // A name the sheet lacks leaves entry and sprite unset.
    void Resolve();

    Ref<FrameAtlas> sheet;
    Ref<System::String> name;
    Ref<System::Object> settings;
    Ref<AtlasFrame> entry;
    Ref<System::Object> extra;
    Ref<RederEngine::Sprite> sprite;
};

class ResolvedAssetSet final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ResolvedAssetSet, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "ResolvedAssets";
    struct Statics
    {
        Ref<ResolvedAssetSet> instance;
    };
    static Ref<ResolvedAssetSet> get_Instance();
    static Ref<ResolvedAssetSet> CreateDefault();
    void Init();

    Ref<System::Collections::Generic::List<System::String>> names;
    Ref<System::Object> settings;
    Ref<System::Array<SpriteNameList>> spriteLists;
    Ref<System::Collections::Generic::List<ResolvedEntry>> entries;
};
