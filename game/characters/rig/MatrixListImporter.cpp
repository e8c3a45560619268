#include "game/characters/rig/MatrixListImporter.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
// The pieces of a line between separators (a line feed or ';'), the last one included.
Ref<System::Array<System::String>> SplitAt(const Ref<System::String>& text, char16_t separator)
{
    const int32_t length = text->get_Length();
    int32_t pieces = 1;
    for (int32_t i = 0; i < length; ++i)
        pieces += text->get_Chars(i) == separator ? 1 : 0;
    Ref<System::Array<System::String>> split = System::Array<System::String>::New(pieces);
    int32_t start = 0, at = 0;
    for (int32_t i = 0; i <= length; ++i)
        if (i == length || text->get_Chars(i) == separator)
        {
            (*split)[at++] = text->Substring(start, i - start);
            start = i + 1;
        }
    return split;
}
} // namespace

Ref<MatrixListImporter::MatrixList> MatrixListImporter::Load()
{
    if (!RederEngine::Object::OperatorBool(part))
        part = GetComponent<PosePart>();
    matrices = ParseMatrices(source->get_text());
    return matrices;
}

Ref<MatrixListImporter::MatrixList> MatrixListImporter::ParseMatrices(Ref<System::String> text)
{
    Ref<MatrixList> list = New<MatrixList>();
    Ref<System::Array<System::String>> lines = SplitAt(text, u'\n');
    int32_t index = 0;
    RederEngine::Matrix4x4 matrix;
    while (ReadMatrix(lines, index, matrix))
        list->Add(matrix);
    return list;
}

bool MatrixListImporter::ReadMatrix(Ref<System::Array<System::String>> lines, int32_t& index, RederEngine::Matrix4x4& matrix)
{
    matrix = {};
    if (lines->get_Length() - index < 4)
        return false;
    for (int32_t row = 0; row < 4; ++row, ++index)
    {
        Ref<System::Array<System::String>> pieces = SplitAt((*lines)[index], u';');
        for (int32_t column = 0; column < 4; ++column)
        {
            float value = 0.0f;
            if (column >= pieces->get_Length() || !System::Single::TryParse((*pieces)[column], value))
            {
                RederEngine::Debug::LogError(System::String::Format(Str("Matrix list line {0} is not four numbers separated by ';'; the list ends there."),
                                                                    Box(index + 1)));
                return false;
            }
            matrix.set_Item(row, column, value);
        }
    }
    return true;
}

REDER_CLASS_BEGIN(MatrixListImporter, "", "MatrixListImporter")
    REDER_FIELD(source);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD(part);
    REDER_FIELD(matrices);
    REDER_METHOD(CacheTransform);
    REDER_METHOD(Load);
    REDER_METHOD(ParseMatrices);
REDER_CLASS_END()
