// Run-time initialisation: source units do their start-up and shut-down work not in the compiler's
// static initialisers but in nodes that their static initialisers enter into one list. The engine
// runs every initialise callback at start-up in ascending (priority, node address) order and every
// clean-up callback at shut-down in the reverse order.
#pragma once
#include <cstdint>

typedef void (*RuntimeStaticCallback)(void* userData);

struct RuntimeStaticCallbacksNode
{
    int32_t priority;
    void* userData;
    RuntimeStaticCallback initialise; // may be null
    RuntimeStaticCallback cleanUp;    // may be null
    bool initialised;                 // between the initialise walk and the clean-up walk
    RuntimeStaticCallbacksNode* next;
    RuntimeStaticCallbacksNode* previous;
};

// A list of nodes. The engine has one (GetRuntimeStaticList); tests walk lists of their own.
struct RuntimeStaticList
{
    RuntimeStaticCallbacksNode* head;
};
RuntimeStaticList& GetRuntimeStaticList();

// Priorities in use besides the default 0.
inline constexpr int32_t kRuntimeStaticPriorityThreadLocal = -1000000;

// Links the node at the head of the list. Meant for static initialisers.
void RegisterRuntimeStaticCallbacks(RuntimeStaticCallbacksNode* node, RuntimeStaticCallback initialise, RuntimeStaticCallback cleanUp,
                                    int32_t priority, void* userData, RuntimeStaticList& list = GetRuntimeStaticList());
void UnregisterRuntimeStaticCallbacks(RuntimeStaticCallbacksNode* node, RuntimeStaticList& list = GetRuntimeStaticList());

// Start-up walk: initialises every node not initialised yet, so a second walk runs only nodes
// registered since the first.
void RunRuntimeStaticInitialise(RuntimeStaticList& list = GetRuntimeStaticList());
// Shut-down walk, in reverse order, for initialised nodes; they can be initialised again afterwards.
void RunRuntimeStaticCleanUp(RuntimeStaticList& list = GetRuntimeStaticList());

// A unit's start-up and shut-down pair, declared as a static object:
//   static RuntimeInitializeAndCleanup s_Crc(InitCrcTable, nullptr, -1);
class RuntimeInitializeAndCleanup
{
public:
    RuntimeInitializeAndCleanup(RuntimeStaticCallback initialise, RuntimeStaticCallback cleanUp, int32_t priority = 0,
                                void* userData = nullptr, RuntimeStaticList& list = GetRuntimeStaticList())
        : m_List(list)
    {
        RegisterRuntimeStaticCallbacks(&m_Node, initialise, cleanUp, priority, userData, list);
    }
    ~RuntimeInitializeAndCleanup() { UnregisterRuntimeStaticCallbacks(&m_Node, m_List); }
    RuntimeInitializeAndCleanup(const RuntimeInitializeAndCleanup&) = delete;
    RuntimeInitializeAndCleanup& operator=(const RuntimeInitializeAndCleanup&) = delete;

private:
    RuntimeStaticCallbacksNode m_Node;
    RuntimeStaticList& m_List;
};
