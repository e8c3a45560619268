#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/DisposalRegistry.h"

#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"

using RederEngine::Transform;

void PooledEffect::Play()
{
    playing = true;
    startFrame = RederEngine::Time::get_renderedFrameCount();
    for (const Ref<EffectPart>& part : *parts)
    {
        if (HasFlag(kTintFlag))
            part->SetColor(tint);
        part->Play();
    }
}

void PooledEffect::Stop()
{
    playing = false;
    for (const Ref<EffectPart>& part : *parts)
        part->Stop();
}

void PooledEffect::Pause()
{
    for (const Ref<EffectPart>& part : *parts)
        part->Pause();
}

void PooledEffect::ApplyTint()
{
    if (!HasFlag(kTintFlag))
        return;
    for (const Ref<EffectPart>& part : *parts)
        part->SetColor(tint);
}

bool PooledEffect::get_IsPlaying()
{
    for (const Ref<EffectPart>& part : *parts)
        if (part->IsPlaying())
            return true;
    return false;
}

void PooledEffect::RefreshLooping()
{
    looping = false;
    for (const Ref<EffectPart>& part : *parts)
        looping = looping || part->IsLooping();
}

void PooledEffect::Restart(bool skip)
{
    if (skip)
        return;
    set_enabled(false);
    set_enabled(true);
}

void PooledEffect::Update()
{
    if (!releaseHandler)
        return;
    // Parts need a frame to start.
    if (startFrame >= RederEngine::Time::get_renderedFrameCount())
        return;
    if ((playing && looping) || get_IsPlaying())
        return;
    releaseHandler->Invoke(Ref<PooledEffect>(this), false);
}

void PoolEntry::Prewarm(Ref<Transform> container)
{
    freeInstances = New<System::Collections::Generic::Stack<PooledEffect>>(prewarmCount);
    prefab->set_enabled(true);
    for (int32_t i = 0; i < prewarmCount; ++i)
        Return(Instantiate(), container);
}

Ref<PooledEffect> PoolEntry::Instantiate()
{
    Ref<PooledEffect> effect = As<PooledEffect>(RederEngine::Object::Instantiate(Ref<RederEngine::Object>(prefab)));
    if (!effect)
        ThrowNew<System::InvalidOperationException>(Str("the effect prefab made no effect"));
    return effect;
}

void PoolEntry::Return(Ref<PooledEffect> effect, Ref<Transform> container)
{
    effect->get_transform()->SetParent(container, true);
    effect->get_gameObject()->SetActive(false);
    if (!freeInstances)
        freeInstances = New<System::Collections::Generic::Stack<PooledEffect>>();
    freeInstances->Push(effect);
}

Ref<PooledEffect> PoolEntry::Take(Ref<Transform> parent)
{
    Ref<PooledEffect> effect;
    if (freeInstances && freeInstances->get_Count() > 0 && RederEngine::Application::get_isPlaying())
    {
        effect = freeInstances->Pop();
        // An effect may have been scaled while in use.
        effect->get_transform()->set_localScale(prefab->get_transform()->get_localScale());
        effect->get_gameObject()->SetActive(true);
    }
    else
        effect = Instantiate();
    effect->get_transform()->SetParent(parent, false);
    return effect;
}

Ref<System::String> PoolEntry::ToString()
{
    return prefab ? prefab->ToString() : Str("");
}

void PrefabPool::EnsureContainer()
{
    if (container)
        return;
    // Without the scene's pool root the pool works without a container.
    Ref<DisposalRegistry> root = DisposalRegistry::get_Instance();
    if (!root)
        return;
    container = New<RederEngine::GameObject>(get_gameObject()->get_name())->get_transform();
    container->SetParent(root->get_PoolParent(), false);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<PoolEntry> entry = entries->get_Item(i);
        if (entry && entry->prefab)
            entry->Prewarm(container);
    }
}

Ref<PooledEffect> PrefabPool::Spawn(int32_t index, Ref<Transform> parent, float x, float y, float z)
{
    EnsureContainer();
    Ref<PooledEffect> effect = entries->get_Item(index)->Take(parent);
    effect->get_transform()->set_localPosition({x, y, z});
    effect->poolIndex = index;
    effect->releaseHandler = EffectReleaseHandler::Bind(Ref<PrefabPool>(this), &PrefabPool::Despawn);
    return effect;
}

void PrefabPool::Despawn(Ref<PooledEffect> effect, bool keep)
{
    if (keep)
        return;
    entries->get_Item(effect->poolIndex)->Return(effect, container);
}

REDER_CLASS_BEGIN(PooledEffect, "", "PooledEffect")
    REDER_FIELD(parts);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(poolIndex);
    REDER_FIELD(releaseHandler);
    REDER_FIELD(effectFlags);
    REDER_FIELD(tint);
    REDER_FIELD(startFrame);
    REDER_FIELD(playing);
    REDER_FIELD(looping);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Pause);
    REDER_METHOD(ApplyTint);
    REDER_METHOD(get_Tint);
    REDER_METHOD(set_Tint);
    REDER_METHOD(HasFlag);
    REDER_METHOD(get_Transform);
    REDER_METHOD(get_IsPlaying);
    REDER_METHOD(Start);
    REDER_METHOD(RefreshLooping);
    REDER_METHOD(Restart);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoolEntry, "", "PoolEntry")
    // A scene's pools are written with their entries; the free instances are made at run time.
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(prefab);
    REDER_FIELD(prewarmCount);
    REDER_FIELD_ACCESS(freeInstances, kFieldPrivate);
    REDER_METHOD(Prewarm);
    REDER_METHOD(Instantiate);
    REDER_METHOD(Return);
    REDER_METHOD(Take);
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoolEntryList, "", "PoolEntryList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PrefabPool, "", "PrefabPool")
    REDER_FIELD(entries);
    REDER_FIELD(container);
    REDER_METHOD(EnsureContainer);
    REDER_METHOD(Spawn);
    REDER_METHOD(Despawn);
REDER_CLASS_END()
