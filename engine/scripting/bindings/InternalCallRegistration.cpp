#include "engine/scripting/bindings/InternalCallRegistration.h"

#include <algorithm>
#include <strings.h>
#include <vector>
#include "engine/core/vevov/InternalCallObservers.h"

namespace
{
const InternalCallClassEntry* s_ClassList = nullptr;
size_t s_ClassCount = 0;
} // namespace

void RegisterInternalCall(const char* name, void* function, const void* functionType)
{
    NotifyInternalCallRegistered(name, function);
    EnterInternalCall(name, function, functionType);
}

void SetInternalCallClassList(const InternalCallClassEntry* entries, size_t count)
{
    s_ClassList = entries;
    s_ClassCount = count;
}

void RegisterAllInternalCalls()
{
    std::vector<const InternalCallClassEntry*> order;
    for (size_t i = 0; i < s_ClassCount; ++i)
        order.push_back(&s_ClassList[i]);
    std::stable_sort(order.begin(), order.end(), [](const InternalCallClassEntry* a, const InternalCallClassEntry* b) {
        return strcasecmp(a->className, b->className) < 0;
    });
    for (const InternalCallClassEntry* entry : order)
        entry->registerCalls();
}
