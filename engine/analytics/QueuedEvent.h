// An analytics event on its way from the service to the producer: its full name, its JSON object,
// its flags (bit 0 flush at once, bit 1 save at once, bit 2 accepted while the producer is
// stopped) and its dispatch kind. Reference counted across the threads that pass it on.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include "engine/core/memory/Memory.h"

class DataProducer;

struct QueuedEvent
{
    static QueuedEvent* Create(std::string name, std::string json, uint32_t flags = 0, int32_t kind = 0)
    {
        QueuedEvent* event = REDER_NEW(QueuedEvent, kMemCloudService)();
        event->name = std::move(name);
        event->json = std::move(json);
        event->flags = flags;
        event->kind = kind;
        return event;
    }
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            REDER_DELETE(this, kMemCloudService);
    }

    std::string name;
    std::string json;
    uint32_t flags = 0;
    DataProducer* owner = nullptr;
    int32_t kind = 0;   // 2 asks for the line payload
    std::atomic<int32_t> refCount{1};
};
