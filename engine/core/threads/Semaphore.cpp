#include "engine/core/threads/Semaphore.h"
#include <cerrno>

void PlatformSemaphore::Create()
{
    sem_init(&m_Semaphore, 0, 0);
    m_Created = true;
}

void PlatformSemaphore::Destroy()
{
    if (!m_Created)
        return;
    sem_destroy(&m_Semaphore);
    m_Created = false;
}

void PlatformSemaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void PlatformSemaphore::Signal(int count)
{
    for (int i = 0; i < count; ++i)
        sem_post(&m_Semaphore);
}

void PlatformSemaphore::Reset()
{
    Destroy();
    Create();
}
