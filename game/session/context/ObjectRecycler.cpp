#include "game/session/context/ObjectRecycler.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedNew.h"

Ref<RederEngine::GameObject> RecycledGameObject(const Ref<RederEngine::Object>& instance)
{
    if (Ref<RederEngine::GameObject> gameObject = As<RederEngine::GameObject>(instance); gameObject.Get() != nullptr)
        return gameObject;
    return Cast<RederEngine::Component>(instance)->get_gameObject();
}

Ref<RederEngine::Object> TakeLiveRecycled(RecycledStack& pool)
{
    while (pool.get_Count() > 0)
    {
        Ref<RederEngine::Object> instance = pool.Pop();
        if (!instance) // destroyed while pooled, by a scene change for one
            continue;
        RecycledGameObject(instance)->SetActive(true);
        return instance;
    }
    return nullptr;
}

void ReturnRecycled(RecycledStack& pool, const Ref<RederEngine::Object>& instance, int32_t max)
{
    // A second return of a pooled instance would hand it out twice.
    if (pool.Contains(instance))
        return;
    RecycledGameObject(instance)->SetActive(false);
    if (pool.get_Count() < max)
        pool.Push(instance);
    else
        RederEngine::Object::Destroy(RecycledGameObject(instance));
}

void ObjectRecycler::ctor()
{
    bins = New<System::Collections::Generic::Dictionary<RederEngine::GameObject, RecycledStack>>();
}

Ref<RecycledStack> ObjectRecycler::PoolOf(const Ref<RederEngine::Object>& prefab)
{
    Ref<RederEngine::GameObject> key = RecycledGameObject(prefab);
    Ref<RecycledStack> pool;
    if (!bins->TryGetValue(key, pool))
    {
        pool = New<RecycledStack>();
        bins->set_Item(key, pool);
    }
    return pool;
}

void ObjectRecycler::Return(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance, int32_t max)
{
    ReturnRecycled(*PoolOf(prefab), instance, max);
}

void ObjectRecycler::Prefill(Ref<RederEngine::Object> prefab, int32_t count, Ref<RederEngine::Transform> parent)
{
    Ref<RecycledStack> pool = PoolOf(prefab);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<RederEngine::Object> copy = RederEngine::Object::Instantiate(prefab);
        Ref<RederEngine::GameObject> copyObject = RecycledGameObject(copy);
        copyObject->SetActive(false);
        copyObject->get_transform()->SetParent(parent, false);
        pool->Push(copy);
    }
}

void KeyedRecycler::ctor(Ref<RecyclerFactory> maker)
{
    bins = New<System::Collections::Generic::Dictionary<int32_t, RecyclerBin>>();
    factory = maker;
}

Ref<RederEngine::Object> KeyedRecycler::Take(int32_t key)
{
    if (Ref<RederEngine::Object> found = TakePooled(key); found.Get() != nullptr)
        return found;
    return factory.Get() ? factory->Invoke(key) : nullptr;
}

Ref<RederEngine::Object> KeyedRecycler::TakeOr(int32_t key, Ref<RecyclerCreate> create)
{
    if (Ref<RederEngine::Object> found = TakePooled(key); found.Get() != nullptr)
        return found;
    return create->Invoke();
}

Ref<RederEngine::Object> KeyedRecycler::TakePooled(int32_t key)
{
    Ref<RecyclerBin> pool;
    if (!bins->TryGetValue(key, pool))
        return nullptr;
    Ref<RederEngine::Object> found = TakeLiveRecycled(*pool->stack);
    if (pool->stack->get_Count() == 0)
        bins->Remove(key);
    return found;
}

void KeyedRecycler::Return(int32_t key, int32_t max, Ref<RederEngine::Object> instance)
{
    Ref<RecyclerBin> pool;
    if (!bins->TryGetValue(key, pool))
    {
        pool = New<RecyclerBin>();
        pool->stack = New<RecycledStack>();
        bins->set_Item(key, pool);
    }
    pool->limit = max;
    ReturnRecycled(*pool->stack, instance, max);
}

REDER_CLASS_BEGIN(ObjectRecycler, "", "ObjectRecycler")
    REDER_FIELD_ACCESS(bins, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Return);
    REDER_METHOD(Prefill);
    REDER_METHOD(Clear);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecyclerFactory, "", "RecyclerFactory")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecyclerCreate, "", "RecyclerCreate")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeyedRecycler::RecyclerBin, "", "RecyclerBin")
    REDER_FIELD(stack);
    REDER_FIELD(limit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeyedRecycler, "", "KeyedRecycler")
    REDER_FIELD_ACCESS(bins, kFieldPrivate);
    REDER_FIELD_ACCESS(factory, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<RecyclerFactory>));
    REDER_METHOD(Take);
    REDER_METHOD(TakeOr);
    REDER_METHOD(Return);
    REDER_METHOD(Clear);
    REDER_NESTED(RecyclerBin);
REDER_CLASS_END()
