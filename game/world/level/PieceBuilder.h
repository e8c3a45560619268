// PieceBuilder: the base of grid-based level construction. It keeps its generated pieces in one
// list; the generic entry points hand that list to its build. The game ships no grid builder of
// its own, so the base build only takes the list over.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedList.h"

class PieceBuilder : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PieceBuilder, RederEngine::MonoBehaviour);

    // The base build takes the list over, counts its calls and keeps its last argument.
    virtual void Build(Ref<System::Collections::Generic::List<System::Object>> target, Ref<System::Object> argument, Ref<System::Object> extra);

    template<class T>
    void BuildWith(const Ref<T>& argument)
    {
        Build(pieces, argument, nullptr);
    }

    // The pieces in order, each cast to T (InvalidCastException for another kind, null stays
    // null); a builder without a piece list yields nothing.
    template<class T>
    Ref<System::Collections::IEnumerator> PiecesOf()
    {
        if (!pieces)
            co_return;
        for (int32_t i = 0; i < pieces->get_Count(); ++i)
            co_yield Cast<T>((*pieces)[i]);
    }

    Ref<System::Collections::Generic::List<System::Object>> pieces;
    int32_t buildCount;
    Ref<System::Object> lastArgument;
};
