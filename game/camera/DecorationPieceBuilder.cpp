#include "game/camera/DecorationPieceBuilder.h"

#include "game/framework/utils/GameUtils.h"

void DecorationPieceBuilder::ClearPieces()
{
    if (!pieces)
    {
        pieces = New<System::Collections::Generic::List<RederEngine::Object>>();
        return;
    }
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
        GameUtils::Destroy((*pieces)[i]);
    pieces->Clear();
}

void DecorationPieceBuilder::Build(Ref<System::Object> argument)
{
    lastArgument = argument;
    ++buildCount;
}

REDER_CLASS_BEGIN(DecorationPieceBuilder, "", "DecorationPieceBuilder")
    REDER_FIELD(pieces);
    REDER_FIELD_ACCESS(buildCount, kFieldPrivate);
    REDER_FIELD_ACCESS(lastArgument, kFieldPrivate);
    REDER_METHOD(ClearPieces);
    REDER_METHOD(Build);
REDER_CLASS_END()
