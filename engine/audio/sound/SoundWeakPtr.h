// Counted weak handles of audio objects and the user-data record given to the sound kit.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

// The block a weak handle points at: the object clears the target when it goes, the last holder
// frees the block. The object holds the first reference itself.
template<class T>
class WeakPtr
{
public:
    struct SharedData
    {
        explicit SharedData(T* object) : target(object) {}
        void AddRef() { count.fetch_add(1, std::memory_order_relaxed); }
        void Release()
        {
            if (count.fetch_sub(1, std::memory_order_release) == 1)
            {
                std::atomic_thread_fence(std::memory_order_acquire);
                delete this;
            }
        }
        T* GetTarget() const { return target; }

        MemLabelId label = kMemAudio;
        std::atomic<int32_t> count{1};
        T* target;
    };
};

// What the sound kit carries as a sound's or channel's user data; a reader accepts it only when
// the tag matches the type it expects.
struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeName = "";
};

// The tag of a type: the CRC-32 of its type name, computed once.
uint32_t SoundUserDataTag(const char* typeName);
