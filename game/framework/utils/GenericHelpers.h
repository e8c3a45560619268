// GenericHelpers: small generic steps that game code instantiates with its own types: component
// lookup-or-add, filling, resizing, shuffling, folding and weighted picks.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/utils/GameUtils.h"

class GenericHelpers final : public System::Object
{
    REDER_CLASS(GenericHelpers, System::Object);

    template<class T>
    using List = System::Collections::Generic::List<T>;

    // A field that already holds a live T stays; else the object's T, else a new one.
    template<class T, class C>
    static void EnsureComponent(const Ref<C>& component, Ref<T>& field)
    {
        if (field)
            return;
        Ref<RederEngine::GameObject> owner = component->get_gameObject();
        field = owner->template GetComponent<T>();
        if (!field)
            field = owner->template AddComponent<T>();
    }

    // Rows first; the runtime has no rank-2 arrays, so a grid is an array of rows.
    template<class T>
    static void Fill2D(const Ref<System::Array<System::Array<T>>>& grid, ManagedSlot<T> value)
    {
        for (int32_t row = 0; row < grid->get_Length(); ++row)
            for (ManagedSlot<T>& cell : *(*grid)[row])
                cell = value;
    }

    // Grows by inserting produced items at offset + current, shrinks from the end of the range;
    // current -1 means the list's count.
    template<class T, class Producer>
    static void ResizeList(int32_t target, const Ref<List<T>>& list, Producer produce, int32_t offset, int32_t current)
    {
        if (current == -1)
            current = list->get_Count();
        for (; current < target; ++current)
            list->Insert(offset + current, produce());
        for (; target < current; --current)
            list->RemoveAt(offset + current - 1);
    }

    template<class T>
    static void DestroyAllOfType(const Ref<RederEngine::GameObject>& holder)
    {
        Ref<System::Array<T>> found = holder->template GetComponents<T>();
        for (int32_t i = 0; i < found->get_Length(); ++i)
            GameUtils::Destroy((*found)[i]);
    }

    // Fisher-Yates from the end, drawing from the owner's source (next(a) answers 0 <= b < a), so a
    // seeded owner replays its order.
    template<class T, class Next>
    static void Shuffle(const Ref<List<T>>& list, Next next)
    {
        for (int32_t a = list->get_Count(); a >= 2; --a)
        {
            const int32_t b = next(a);
            ManagedSlot<T> item = (*list)[a - 1];
            (*list)[a - 1] = (*list)[b];
            (*list)[b] = item;
        }
    }

    template<class T, class Acc, class Step>
    static Acc Fold(const Ref<List<T>>& items, Step step, Acc seed)
    {
        Acc acc = seed;
        for (int32_t i = 0; i < items->get_Count(); ++i)
            acc = step((*items)[i], acc);
        return acc;
    }

    // A draw of exactly 0 picks nothing: index -1 and the default item.
    template<class T, class Weight>
    static ManagedSlot<T> PickWeighted(const Ref<List<T>>& items, Weight weight, int32_t& index)
    {
        float total = 0.0f;
        for (int32_t i = 0; i < items->get_Count(); ++i)
            total += weight((*items)[i]);
        float r = RederEngine::Random::Range(0.0f, total);
        ManagedSlot<T> current{};
        index = -1;
        while (r > 0.0f && index + 1 < items->get_Count())
        {
            ++index;
            current = (*items)[index];
            r -= weight(current);
        }
        return current;
    }
};
