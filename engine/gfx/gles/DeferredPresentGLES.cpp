#include "engine/gfx/gles/DeferredPresentGLES.h"
#include <atomic>

namespace
{
// The device runs on the thread that owns GL; the data is stored before the function that reads it.
std::atomic<DeferredPresentFinish> s_Finish{nullptr};
std::atomic<void*> s_Data{nullptr};
} // namespace

void DeferPresentGLES(DeferredPresentFinish finish, void* data)
{
    FinishDeferredPresentGLES();
    s_Data.store(data, std::memory_order_relaxed);
    s_Finish.store(finish, std::memory_order_release);
}

void FinishDeferredPresentGLES()
{
    if (s_Finish.load(std::memory_order_relaxed) == nullptr)
        return;
    // Taken before it runs: the finish itself draws and reads through the device.
    const DeferredPresentFinish finish = s_Finish.exchange(nullptr, std::memory_order_acquire);
    if (finish != nullptr)
        finish(s_Data.load(std::memory_order_relaxed));
}
