#include "game/presentation/uicontrols/MenuHelpers.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/meshes/FrameAtlas.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/utils/GameUtils.h"

void PulsingHighlight::Awake()
{
    set_enabled(false);
    Ref<PulsingHighlight> self = this;
    source->highlightRequested = System::ActionOf<System::Object>::FromLambda([self](Ref<System::Object> requested) { self->OnHighlight(requested); });
}

void PulsingHighlight::OnHighlight(Ref<System::Object> requested)
{
    target = requested;
    baseColour = Cast<IColorTarget>(target)->get_Color();
    set_enabled(true);
}

void PulsingHighlight::Update()
{
    // 0 at the ends and the middle of each period: the brightness swings by about 0.125.
    const float p = std::fmod(RederEngine::Time::get_time(), kPeriodSeconds) * 0.6666667f;
    const float d = (TimedAction::Ease(2, p) - p) * 1.3f;
    Cast<IColorTarget>(target)->set_Color({baseColour.r + d, baseColour.g + d, baseColour.b + d, baseColour.a});
}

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
    entry = sheet ? sheet->GetFrame(name) : nullptr;
    if (entry)
        sprite = sheet->CreateSprite(entry);
}

Ref<ResolvedAssetSet> ResolvedAssetSet::get_Instance()
{
    Ref<ResolvedAssetSet>& instance = StaticsOf<ResolvedAssetSet>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
    {
        instance = GameUtils::LoadAsset<ResolvedAssetSet>(Str(kAssetName));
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

void DormantElement::Awake()
{
    get_gameObject()->SetActive(false);
}

Ref<System::Object> DormantElement::Invoke(Ref<System::Object> a, Ref<System::Object> b)
{
    return callback.Get() != nullptr ? callback->Invoke(a, b) : nullptr;
}

RederEngine::Matrix4x4 TranslationHelper::Make(float x, float y, float z)
{
    return GameUtils::SetMatrixPosition(RederEngine::Matrix4x4::get_identity(), {x, y, z});
}

REDER_CLASS_BEGIN(IColorTarget, "", "IColorTarget")
    REDER_METHOD(get_Color);
    REDER_METHOD(set_Color);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HighlightSource, "", "HighlightSource")
    REDER_FIELD(highlightRequested);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PulsingHighlight, "", "PulsingHighlight")
    REDER_FIELD(source);
    REDER_FIELD(baseColour);
    REDER_FIELD(target);
    REDER_METHOD(Awake);
    REDER_METHOD(OnHighlight);
    REDER_METHOD(Update);
REDER_CLASS_END()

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

REDER_CLASS_BEGIN(DormantElement, "", "DormantElement")
    REDER_FIELD(refA);
    REDER_FIELD(refB);
    REDER_FIELD(refC);
    REDER_FIELD(callback);
    REDER_METHOD(Awake);
    REDER_METHOD(get_RefA);
    REDER_METHOD(set_RefA);
    REDER_METHOD(get_RefB);
    REDER_METHOD(set_RefB);
    REDER_METHOD(get_RefC);
    REDER_METHOD(set_RefC);
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OffsetHolder, "", "OffsetHolder")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_METHOD(get_Offset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TranslationHelper, "", "TranslationHelper")
    REDER_METHOD(Make);
REDER_CLASS_END()
