#include "game/world/camera/DecorationPieceBuilder.h"

#include "api/core/GameObject.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/decoration/PlacedSet.h"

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
    Ref<PlacementLayout> layout = As<PlacementLayout>(argument);
    if (!layout || !RederEngine::Object::OperatorBool(layout->prefabSet))
        return;
    if (!pieces)
        pieces = New<System::Collections::Generic::List<RederEngine::Object>>();
    Ref<RederEngine::Transform> own = get_transform();
    const int32_t before = own->get_childCount();
    layout->prefabSet->prefabSet->Prepare(nullptr);
    placedSet = PrefabSetAsset::Build(layout, own);
    // Batched pieces start from their stored colours; the level shows its initial palette at once.
    const int32_t initial = layout->initialPalette;
    if (placedSet && initial >= 0 && initial < layout->palettes->get_Length())
        placedSet->ApplyPalette(initial, (*layout->palettes)[initial]);
    for (int32_t i = before; i < own->get_childCount(); ++i)
        pieces->Add(own->GetChild(i)->get_gameObject());
}

REDER_CLASS_BEGIN(DecorationPieceBuilder, "", "DecorationPieceBuilder")
    REDER_FIELD(pieces);
    REDER_FIELD_ACCESS(buildCount, kFieldPrivate);
    REDER_FIELD_ACCESS(lastArgument, kFieldPrivate);
    REDER_FIELD_ACCESS(placedSet, kFieldPrivate);
    REDER_METHOD(ClearPieces);
    REDER_METHOD(Build);
REDER_CLASS_END()
