#include "engine/core/startup/ThreadLocalSlot.h"

ThreadLocalSlotBase::ThreadLocalSlotBase(RuntimeStaticList& list)
    : m_List(list)
{
    pthread_key_create(&m_Key, nullptr);
    RegisterRuntimeStaticCallbacks(&m_Node, nullptr, RenewKey, kRuntimeStaticPriorityThreadLocal, this, list);
}

ThreadLocalSlotBase::~ThreadLocalSlotBase()
{
    UnregisterRuntimeStaticCallbacks(&m_Node, m_List);
    pthread_key_delete(m_Key);
}

// A fresh key reads null on every thread: that is how shut-down resets all threads' values at once.
void ThreadLocalSlotBase::RenewKey(void* slot)
{
    ThreadLocalSlotBase& self = *static_cast<ThreadLocalSlotBase*>(slot);
    pthread_key_delete(self.m_Key);
    pthread_key_create(&self.m_Key, nullptr);
}
