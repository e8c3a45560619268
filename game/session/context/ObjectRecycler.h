// Pools of inactive instances for reuse: ObjectRecycler keys them by their prefab's game object,
// KeyedRecycler by a number. An instance taken from a pool is switched on; one returned is
// switched off and kept while its pool has room, else destroyed. Clearing forgets the pooled
// instances without destroying them. Main thread only.
#pragma once
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedStack.h"

using RecycledStack = System::Collections::Generic::Stack<RederEngine::Object>;

// The game object of an instance that is a game object or a component.
Ref<RederEngine::GameObject> RecycledGameObject(const Ref<RederEngine::Object>& instance);
// Pops the newest live instance and switches it on; null when none is left.
Ref<RederEngine::Object> TakeLiveRecycled(RecycledStack& pool);
// Switches the instance off and pushes it while the pool holds fewer than max, else destroys it;
// an instance already in the pool stays there once.
void ReturnRecycled(RecycledStack& pool, const Ref<RederEngine::Object>& instance, int32_t max);

class ObjectRecycler final : public System::Object
{
    REDER_CLASS(ObjectRecycler, System::Object);

    void ctor();
    // The newest live instance of the prefab's pool, or a new copy; a pool is dropped when its
    // last instance is taken, and kept when it ran empty of live ones. InvalidCastException when
    // the instance is not a T.
    template<class T>
    Ref<T> Take(Ref<T> prefab)
    {
        Ref<RederEngine::GameObject> key = RecycledGameObject(prefab);
        Ref<RecycledStack> pool;
        if (bins->TryGetValue(key, pool))
            if (Ref<RederEngine::Object> found = TakeLiveRecycled(*pool); found.Get() != nullptr)
            {
                if (pool->get_Count() == 0)
                    bins->Remove(key);
                return Cast<T>(found);
            }
        return Cast<T>(RederEngine::Object::Instantiate(prefab));
    }
    void Return(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance, int32_t max);
    // count new inactive copies parented under parent.
    void Prefill(Ref<RederEngine::Object> prefab, int32_t count, Ref<RederEngine::Transform> parent);
    void Clear() { bins->Clear(); }
    bool HasBin(Ref<RederEngine::Object> prefab) { return bins->ContainsKey(RecycledGameObject(prefab)); }

    Ref<System::Collections::Generic::Dictionary<RederEngine::GameObject, RecycledStack>> bins;

private:
    Ref<RecycledStack> PoolOf(const Ref<RederEngine::Object>& prefab);
};

// Makes an instance for a key whose pool is empty.
class RecyclerFactory final : public DelegateOf<RecyclerFactory, Ref<RederEngine::Object>(int32_t)>
{
    REDER_CLASS(RecyclerFactory, System::MulticastDelegate);
};

// Makes an instance on demand for one take.
class RecyclerCreate final : public DelegateOf<RecyclerCreate, Ref<RederEngine::Object>()>
{
    REDER_CLASS(RecyclerCreate, System::MulticastDelegate);
};

class KeyedRecycler final : public System::Object
{
    REDER_CLASS(KeyedRecycler, System::Object);

    class RecyclerBin final : public System::Object
    {
        REDER_CLASS(RecyclerBin, System::Object);
        Ref<RecycledStack> stack;
        // The most recent maximum passed to a return.
        int32_t limit;
    };

    void ctor(Ref<RecyclerFactory> maker);
    // The newest live instance of the key, else the factory's (null without one).
    Ref<RederEngine::Object> Take(int32_t key);
    // The newest live instance of the key, else create's; a key left without live instances loses
    // its pool.
    Ref<RederEngine::Object> TakeOr(int32_t key, Ref<RecyclerCreate> create);
    void Return(int32_t key, int32_t max, Ref<RederEngine::Object> instance);
    void Clear() { bins->Clear(); }

    Ref<System::Collections::Generic::Dictionary<int32_t, RecyclerBin>> bins;
    Ref<RecyclerFactory> factory;

private:
    Ref<RederEngine::Object> TakePooled(int32_t key);
};
