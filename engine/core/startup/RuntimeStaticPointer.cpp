#include "engine/core/startup/RuntimeStaticPointer.h"
#include <cstring>

void RuntimeStaticPointer::CreateIfNeeded(RuntimeStaticPointer& record, uint64_t size, Constructor constructor)
{
    SpinLock::AutoLock lock(record.lock);
    if (record.pointer.load(std::memory_order_acquire) != nullptr)
        return;
    void* memory = MallocWithLabel(size, record.alignment, record.label, kAllocateOptionNone, __FILE__, __LINE__);
    record.pointer.store(constructor(memory, record.label), std::memory_order_release);
}

static void CopyName(char (&destination)[32], const char* name)
{
    size_t length = 0;
    if (name != nullptr)
    {
        length = strnlen(name, sizeof(destination) - 1);
        std::memcpy(destination, name, length);
    }
    destination[length] = '\0';
}

void RuntimeStaticPointer::SetNames(RuntimeStaticPointer& record, const char* areaName, const char* objectName)
{
    CopyName(record.areaName, areaName);
    CopyName(record.objectName, objectName);
}
