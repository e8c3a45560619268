#include "engine/render/batching/AsyncReadbackRequests.h"

namespace
{
AsyncReadbackRequests* s_Requests = nullptr;
} // namespace

void SetAsyncReadbackRequests(AsyncReadbackRequests* requests)
{
    s_Requests = requests;
}

AsyncReadbackRequests* GetAsyncReadbackRequests()
{
    return s_Requests;
}
