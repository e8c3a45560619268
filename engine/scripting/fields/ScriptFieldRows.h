// What every command table shares: the supported field types (rows) with their serialized forms.
#pragma once
#include <cstdint>
#include "engine/scripting/fields/SerializationCommand.h"

// Rows of the command tables, numbered as they are registered.
enum ScriptFieldRow : int32_t
{
    kRowInt32 = 1,
    kRowBoolean,
    kRowSingle,
    kRowString,
    kRowVector3,
    kRowVector3Int,
    kRowVector2,
    kRowVector2Int,
    kRowQuaternion,
    kRowColor,
    kRowBounds,
    kRowBoundsInt,
    kRowByte,
    kRowInt16,
    kRowInt64,
    kRowChar,
    kRowVector4,
    kRowRect,
    kRowRectInt,
    kRowMatrix4x4,
    kRowColor32,
    kRowLayerMask,
    kRowPropertyName,
    kRowAnimationCurve,
    kRowGradient,
    kRowRectOffset,
    kRowSByte,
    kRowUInt16,
    kRowUInt32,
    kRowUInt64,
    kRowDouble,
    kRowGUIStyle,
    kRowCount = kRowGUIStyle
};

// A composite value's node: its children are 4-byte words of the value, in memory order except
// for Matrix4x4 (children row by row, memory column by column). A child form makes each child a
// composite of that form over the next words (Bounds, BoundsInt).
struct CompositeForm
{
    const char* typeName;
    int32_t version;
    uint32_t nodeFlags;
    int32_t childCount;
    const char* const* childNames;
    const char* childType;
    uint32_t childMetaFlags;
    const CompositeForm* childForm;
};

struct ScriptFieldRowInfo
{
    const char* typeName; // node type name
    int32_t size;         // bytes of one value in managed memory
    uint32_t metaFlags;
    bool alignAfterValue; // the 1- and 2-byte rows
    bool fixedBuffer;
    const CompositeForm* form; // composite rows of 4-byte words
};

const ScriptFieldRowInfo& GetScriptFieldRow(int32_t row);
// The managed class of a row; null when the runtime lacks it.
ManagedClass* GetScriptFieldRowClass(int32_t row);
// The memory word of child i of a Matrix4x4 (row-major children, column-major memory).
inline int32_t MatrixMemoryIndex(int32_t child) { return (child % 4) * 4 + child / 4; }
// PropertyName's text: leading white space, an optional sign, decimal digits; 0 without digits.
int32_t ParsePropertyNameId(const char* text);

// Handlers of one kind for every row (null where the kind has none) and the table handlers.
struct RowHandlers
{
    SerializationCommandHandler single;
    SerializationCommandHandler array;
    SerializationCommandHandler fixedBuffer;
};
struct TableHandlers
{
    RowHandlers rows[kRowCount + 1]; // indexed by row
    int32_t plainBytes[kRowCount + 1]; // SerializationTypeEntry::plainBytes by row
    RowHandlers reference;
    SerializationCommandHandler callback;
    SerializationCommandHandler array;
    SerializationCommandHandler nestedObject;
    SerializationCommandHandler objectArrayElement;
};
// Empties the table and registers the rows whose class exists and that have a single handler.
void FillCommandTable(SerializationCommandTable& table, const TableHandlers& handlers);
