#include "game/world/camera/DecorationPieceBuilder.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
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

void DecorationPieceBuilder::Start()
{
    if (layout)
        Rebuild(layout);
}

void DecorationPieceBuilder::Build(Ref<System::Object> argument)
{
    lastArgument = argument;
    ++buildCount;
    Ref<PlacementLayout> built = As<PlacementLayout>(argument);
    if (!built || !RederEngine::Object::OperatorBool(built->prefabSet))
        return;
    if (!pieces)
        pieces = New<System::Collections::Generic::List<RederEngine::Object>>();
    built->prefabSet->prefabSet->Prepare(nullptr);
    Ref<RederEngine::GameObject> root = New<RederEngine::GameObject>(Str(kRootName));
    root->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Static);
    root->get_transform()->SetParent(get_transform(), false);
    pieces->Add(root);
    placedSet = PrefabSetAsset::Build(built, root->get_transform());
    // Batched pieces start from their stored colours; the level shows its initial palette at once.
    const int32_t initial = built->initialPalette;
    if (placedSet && initial >= 0 && initial < built->palettes->get_Length())
        placedSet->ApplyPalette(initial, (*built->palettes)[initial]);
}

REDER_CLASS_BEGIN(DecorationPieceBuilder, "", "DecorationPieceBuilder")
    REDER_FIELD(layout);
    REDER_FIELD(pieces);
    REDER_FIELD_ACCESS(buildCount, kFieldPrivate);
    REDER_FIELD_ACCESS(lastArgument, kFieldPrivate);
    REDER_FIELD_ACCESS(placedSet, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(ClearPieces);
    REDER_METHOD(Build);
REDER_CLASS_END()
