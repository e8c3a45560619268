#include "engine/objects/PersistentManagerInterface.h"

static IPersistentManager* s_PersistentManager = nullptr;

void SetPersistentManagerInterface(IPersistentManager* manager)
{
    s_PersistentManager = manager;
}

IPersistentManager* GetPersistentManagerInterface()
{
    return s_PersistentManager;
}
