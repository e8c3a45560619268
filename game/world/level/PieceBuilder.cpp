#include "game/world/level/PieceBuilder.h"

void PieceBuilder::Build(Ref<System::Collections::Generic::List<System::Object>> target, Ref<System::Object> argument, Ref<System::Object>)
{
    pieces = target;
    lastArgument = argument;
    ++buildCount;
}

REDER_CLASS_BEGIN(PieceBuilder, "", "PieceBuilder")
    REDER_FIELD(pieces);
    REDER_FIELD_ACCESS(buildCount, kFieldPrivate);
    REDER_FIELD_ACCESS(lastArgument, kFieldPrivate);
    REDER_METHOD(Build);
REDER_CLASS_END()
