// MatrixListImporter: a list of matrices read from a text asset, four lines a matrix, row by row,
// four numbers a line separated by ';'. Trailing lines that fill no matrix are ignored; a line of
// fewer than four numbers or an unreadable number ends the list with a logged error, keeping the
// matrices read before it.
#pragma once
#include "api/core/TextAsset.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/rig/PosePart.h"

class MatrixListImporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MatrixListImporter, RederEngine::MonoBehaviour);
    using MatrixList = System::Collections::Generic::List<RederEngine::Matrix4x4>;

    void CacheTransform() { cachedTransform = get_transform(); }
    Ref<MatrixList> Load();
    static Ref<MatrixList> ParseMatrices(Ref<System::String> text);
    // False when fewer than four lines remain, or (logged) when a line is malformed.
    static bool ReadMatrix(Ref<System::Array<System::String>> lines, int32_t& index, RederEngine::Matrix4x4& matrix);

    Ref<RederEngine::TextAsset> source;
    Ref<RederEngine::Transform> cachedTransform;
    Ref<PosePart> part;
    Ref<MatrixList> matrices;
};
