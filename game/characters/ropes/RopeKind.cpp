#include "game/characters/ropes/RopeKind.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/pools/PoolSlot.h"

void RopeKind::ctor()
{
    meshWidth = 1.0f;
    colliderWidth = 0.5f;
    textureLength = 1.0f;
    linkLength = 0.5f;
    angularDrag = 0.05f;
    drag = 0.15f;
    topMargin = 3.2f;
    sideMargin = 0.8f;
    bottomMargin = 0.5f;
    mass = 0.2f;
    textureScale = 1.0f;
    frameCount = -1;
    framesPerSecond = 8.0f;
    stripUCentre = 0.25f;
}

bool RopeKind::KeepsSettingsFrom(int32_t kind)
{
    return compatibleKinds.Get() != nullptr && compatibleKinds->Contains(kind);
}

void RopeKindDatabase::ctor()
{
    kinds = New<RopeKindList>();
}

Ref<RopeKindDatabase> RopeKindDatabase::get_Instance()
{
    Ref<RopeKindDatabase>& instance = StaticsOf<RopeKindDatabase>().instance;
    // Loaded again once the held one is destroyed (a scene change unloads it).
    if (!RederEngine::Object::OperatorBool(instance))
    {
        instance = GameUtils::LoadAsset<RopeKindDatabase>(Str(kAssetName));
        if (instance.Get() != nullptr)
            instance->ApplyMaterialScales();
    }
    return instance;
}

void RopeKindDatabase::set_Instance(Ref<RopeKindDatabase> database)
{
    StaticsOf<RopeKindDatabase>().instance = database;
}

Ref<RopeKindDatabase> RopeKindDatabase::Create()
{
    return Cast<RopeKindDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<RopeKindDatabase>()));
}

void RopeKindDatabase::ApplyMaterialScales()
{
    for (int32_t i = 0; i < kinds->get_Count(); ++i)
    {
        Ref<RopeKind> kind = Find(i);
        // A plain-coloured rope's material has no main texture to scale.
        if (kind.Get() != nullptr && RederEngine::Object::OperatorBool(kind->material) && kind->material->HasProperty(Str(kMainTexture)))
            kind->material->SetFixedTextureScale({kind->textureScale, kind->textureScale});
    }
}

Ref<RopeKind> RopeKindDatabase::Find(int32_t index)
{
    Ref<RopeKind> kind;
    return kinds->TryGetValue(index, kind) ? kind : nullptr;
}

// Stored in the database asset.
REDER_CLASS_BEGIN(RopeKind, "", "RopeKind")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(meshWidth);
    REDER_FIELD(colliderWidth);
    REDER_FIELD(textureLength);
    REDER_FIELD(linkLength);
    REDER_FIELD(angularDrag);
    REDER_FIELD(drag);
    REDER_FIELD(topMargin);
    REDER_FIELD(sideMargin);
    REDER_FIELD(bottomMargin);
    REDER_FIELD(mass);
    REDER_FIELD(textureScale);
    REDER_FIELD(effectSlots);
    REDER_FIELD(physicsMaterial);
    REDER_FIELD(capFlags);
    REDER_FIELD(compatibleKinds);
    REDER_FIELD(vertexColors);
    REDER_FIELD(material);
    REDER_FIELD(frameCount);
    REDER_FIELD(framesPerSecond);
    REDER_FIELD(stripUCentre);
    REDER_FIELD(soundSwitch);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HasCapFlag);
    REDER_METHOD(get_IsAnimated);
    REDER_METHOD(KeepsSettingsFrom);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeKindList, "", "RopeKindList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeKindDatabase, "", "RopeKindDatabase")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(kinds);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(ApplyMaterialScales);
    REDER_METHOD(Find);
REDER_CLASS_END()
