#include "engine/core/startup/RuntimeInitialize.h"
#include <algorithm>
#include <vector>

// Constant-initialised, so static initialisers of any unit may register before this one runs.
constinit static RuntimeStaticList s_RuntimeStaticList{nullptr};

RuntimeStaticList& GetRuntimeStaticList()
{
    return s_RuntimeStaticList;
}

void RegisterRuntimeStaticCallbacks(RuntimeStaticCallbacksNode* node, RuntimeStaticCallback initialise, RuntimeStaticCallback cleanUp,
                                    int32_t priority, void* userData, RuntimeStaticList& list)
{
    node->priority = priority;
    node->userData = userData;
    node->initialise = initialise;
    node->cleanUp = cleanUp;
    node->initialised = false;
    node->previous = nullptr;
    node->next = list.head;
    if (list.head != nullptr)
        list.head->previous = node;
    list.head = node;
}

void UnregisterRuntimeStaticCallbacks(RuntimeStaticCallbacksNode* node, RuntimeStaticList& list)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else if (list.head == node)
        list.head = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    node->next = nullptr;
    node->previous = nullptr;
}

// The list's nodes by (priority, address), ascending. Walks run during start-up and shut-down,
// where the engine's allocators may not exist, so the array uses the C++ heap.
static std::vector<RuntimeStaticCallbacksNode*> SortedNodes(const RuntimeStaticList& list)
{
    std::vector<RuntimeStaticCallbacksNode*> nodes;
    for (RuntimeStaticCallbacksNode* node = list.head; node != nullptr; node = node->next)
        nodes.push_back(node);
    std::sort(nodes.begin(), nodes.end(), [](const RuntimeStaticCallbacksNode* a, const RuntimeStaticCallbacksNode* b) {
        if (a->priority != b->priority)
            return a->priority < b->priority;
        return std::less<const RuntimeStaticCallbacksNode*>()(a, b);
    });
    return nodes;
}

void RunRuntimeStaticInitialise(RuntimeStaticList& list)
{
    for (RuntimeStaticCallbacksNode* node : SortedNodes(list))
    {
        if (node->initialised)
            continue;
        if (node->initialise != nullptr)
            node->initialise(node->userData);
        node->initialised = true;
    }
}

void RunRuntimeStaticCleanUp(RuntimeStaticList& list)
{
    std::vector<RuntimeStaticCallbacksNode*> nodes = SortedNodes(list);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    {
        RuntimeStaticCallbacksNode* node = *it;
        if (node->cleanUp != nullptr && node->initialised)
            node->cleanUp(node->userData);
        node->initialised = false;
    }
}
