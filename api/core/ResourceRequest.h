// RederEngine.ResourceRequest: the asynchronous operation of a resource load; it keeps the type
// that was asked for.
#pragma once
#include "api/core/AsyncOperation.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
class ResourceRequest : public AsyncOperation
{
    REDER_CLASS(ResourceRequest, AsyncOperation);

    Ref<System::Type> m_Type;
};
} // namespace RederEngine
