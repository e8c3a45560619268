// DecorationPieceBuilder: builds decoration pieces and keeps them in a list, standing in until the
// effects code arrives. A rebuild destroys the previous pieces first.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

class DecorationPieceBuilder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DecorationPieceBuilder, RederEngine::MonoBehaviour);

    // Destroys every piece; a builder without a list gets a new empty one.
    void ClearPieces();
    // The stand-in build counts its calls and keeps its last argument.
    virtual void Build(Ref<System::Object> argument);

    template<class T>
    void Rebuild(const Ref<T>& argument)
    {
        ClearPieces();
        Build(argument);
    }

    Ref<System::Collections::Generic::List<RederEngine::Object>> pieces;
    int32_t buildCount;
    Ref<System::Object> lastArgument;
};
