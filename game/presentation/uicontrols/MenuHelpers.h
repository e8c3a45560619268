// Small helpers of menus and scenes: a pulsing colour highlight, a settings asset that cuts its
// sprites from sprite sheets when it loads, a level element that only holds references, a 3D
// offset holder and translation matrices.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/level/LevelElement.h"

class AtlasFrame;
class FrameAtlas;
namespace RederEngine
{
class Sprite;
}

// An object whose colour a highlight drives.
class IColorTarget
{
    REDER_INTERFACE(IColorTarget);
    virtual RederEngine::Color get_Color() = 0;
    virtual void set_Color(RederEngine::Color value) = 0;
};

// A component that asks for a highlight of an object.
class HighlightSource : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HighlightSource, RederEngine::MonoBehaviour);
    Ref<System::ActionOf<System::Object>> highlightRequested;
};

class PulsingHighlight final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PulsingHighlight, RederEngine::MonoBehaviour);
    static constexpr float kPeriodSeconds = 1.5f;
    void Awake();
    // The target must be an IColorTarget.
    void OnHighlight(Ref<System::Object> requested);
    void Update();

    Ref<HighlightSource> source;
    RederEngine::Color baseColour;
    Ref<System::Object> target;
};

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

class DormantElement final : public LevelElement
{
    REDER_CLASS(DormantElement, LevelElement);
    void Awake();
    Ref<RederEngine::Object> get_RefA() { return refA; }
    void set_RefA(Ref<RederEngine::Object> value) { refA = value; }
    Ref<RederEngine::Object> get_RefB() { return refB; }
    void set_RefB(Ref<RederEngine::Object> value) { refB = value; }
    Ref<RederEngine::Object> get_RefC() { return refC; }
    void set_RefC(Ref<RederEngine::Object> value) { refC = value; }
    // Null while the callback is unset.
    Ref<System::Object> Invoke(Ref<System::Object> a, Ref<System::Object> b);

    Ref<RederEngine::Object> refA;
    Ref<RederEngine::Object> refB;
    Ref<RederEngine::Object> refC;
    Ref<System::FuncOf2<System::Object, System::Object, System::Object>> callback;
};

class OffsetHolder final : public System::Object
{
    REDER_CLASS(OffsetHolder, System::Object);
    RederEngine::Vector3 get_Offset() { return {x, y, z}; }
    float x;
    float y;
    float z;
};

class TranslationHelper final : public System::Object
{
    REDER_CLASS(TranslationHelper, System::Object);
    static RederEngine::Matrix4x4 Make(float x, float y, float z);
};
