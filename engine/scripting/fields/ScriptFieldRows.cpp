#include "engine/scripting/fields/ScriptFieldRows.h"

#include "engine/objects/IMGUIInterface.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
const char* const kXYZ[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
const char* const kRectNames[] = {"x", "y", "width", "height"};
const char* const kBoundsNames[] = {"m_Center", "m_Extent"};
const char* const kBoundsIntNames[] = {"m_Position", "m_Size"};
const char* const kRgbaWord[] = {"rgba"};
const char* const kBitsWord[] = {"m_Bits"};
const char* const kMatrixNames[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

constexpr uint32_t kVectorNodeFlag = 0x200000;

const CompositeForm kVector3Form{"Vector3f", 1, kVectorNodeFlag, 3, kXYZ, "float", 0, nullptr};
const CompositeForm kVector3IntForm{"int3_storage", 1, kVectorNodeFlag, 3, kXYZ, "int", 0, nullptr};
const CompositeForm kVector2Form{"Vector2f", 1, kVectorNodeFlag, 2, kXYZ, "float", 0, nullptr};
const CompositeForm kVector2IntForm{"int2_storage", 1, kVectorNodeFlag, 2, kXYZ, "int", 0, nullptr};
const CompositeForm kQuaternionForm{"Quaternionf", 1, kVectorNodeFlag, 4, kXYZ, "float", 0, nullptr};
const CompositeForm kColorForm{"ColorRGBA", 1, kVectorNodeFlag, 4, kRGBA, "float", 0, nullptr};
const CompositeForm kBoundsForm{"AABB", 1, 0, 2, kBoundsNames, "Vector3f", 0, &kVector3Form};
const CompositeForm kBoundsIntForm{"BoundsInt", 1, 0, 2, kBoundsIntNames, "int3_storage", 0, &kVector3IntForm};
const CompositeForm kVector4Form{"Vector4f", 1, kVectorNodeFlag, 4, kXYZ, "float", 0, nullptr};
const CompositeForm kRectForm{"Rectf", 2, 0, 4, kRectNames, "float", 0, nullptr};
const CompositeForm kRectIntForm{"RectInt", 1, 0, 4, kRectNames, "int", 0, nullptr};
const CompositeForm kMatrixForm{"Matrix4x4f", 1, 0, 16, kMatrixNames, "float", 0, nullptr};
const CompositeForm kColor32Form{"ColorRGBA", 2, 0, 1, kRgbaWord, "unsigned int", 1, nullptr};
const CompositeForm kLayerMaskForm{"BitField", 2, 0, 1, kBitsWord, "unsigned int", 0x400001, nullptr};

const ScriptFieldRowInfo kRows[kRowCount + 1] = {
    {nullptr, 0, 0, false, false, nullptr},
    {"int", 4, 0, false, true, nullptr},                   // Int32
    {"UInt8", 1, 0x100, true, true, nullptr},              // Boolean
    {"float", 4, 0, false, true, nullptr},                 // Single
    {"string", 8, 0, false, false, nullptr},               // String
    {"Vector3f", 12, 0, false, false, &kVector3Form},
    {"int3_storage", 12, 0, false, false, &kVector3IntForm},
    {"Vector2f", 8, 0, false, false, &kVector2Form},
    {"int2_storage", 8, 0, false, false, &kVector2IntForm},
    {"Quaternionf", 16, 0, false, false, &kQuaternionForm},
    {"ColorRGBA", 16, 0, false, false, &kColorForm},
    {"AABB", 24, 0, false, false, &kBoundsForm},
    {"BoundsInt", 24, 0, false, false, &kBoundsIntForm},
    {"UInt8", 1, 0, true, true, nullptr},                  // Byte
    {"SInt16", 2, 0, true, true, nullptr},                 // Int16
    {"SInt64", 8, 0, false, true, nullptr},                // Int64
    {"UInt16", 2, 0x2000000, true, true, nullptr},         // Char
    {"Vector4f", 16, 0, false, false, &kVector4Form},
    {"Rectf", 16, 0, false, false, &kRectForm},
    {"RectInt", 16, 0, false, false, &kRectIntForm},
    {"Matrix4x4f", 64, 0, false, false, &kMatrixForm},
    {"ColorRGBA", 4, 0, false, false, &kColor32Form},
    {"BitField", 4, 0, false, false, &kLayerMaskForm},
    {"string", 4, 0, false, false, nullptr},               // PropertyName
    {"AnimationCurve", 8, 0, false, false, nullptr},
    {"Gradient", 8, 0, false, false, nullptr},
    {"RectOffset", 8, 0, false, false, nullptr},
    {"SInt8", 1, 0, true, true, nullptr},                  // SByte
    {"UInt16", 2, 0, true, true, nullptr},                 // UInt16
    {"unsigned int", 4, 0, false, true, nullptr},          // UInt32
    {"UInt64", 8, 0, false, true, nullptr},                // UInt64
    {"double", 8, 0, false, true, nullptr},                // Double
    {"GUIStyle", 8, 0, false, false, nullptr},
};

ManagedClass* RowCoreClass(int32_t slot)
{
    return GetCoreModuleLookupTable()[slot].klass;
}
} // namespace

const ScriptFieldRowInfo& GetScriptFieldRow(int32_t row)
{
    return kRows[row];
}

ManagedClass* GetScriptFieldRowClass(int32_t row)
{
    const CommonManagedClasses& common = GetCommonManagedClasses();
    switch (row)
    {
        case kRowInt32: return common.int32;
        case kRowBoolean: return common.boolean;
        case kRowSingle: return common.floatClass;
        case kRowString: return common.string;
        case kRowVector3: return RowCoreClass(kCore_Vector3);
        case kRowVector3Int: return RowCoreClass(kCore_Vector3Int);
        case kRowVector2: return RowCoreClass(kCore_Vector2);
        case kRowVector2Int: return RowCoreClass(kCore_Vector2Int);
        case kRowQuaternion: return RowCoreClass(kCore_Quaternion);
        case kRowColor: return RowCoreClass(kCore_Color);
        case kRowBounds: return RowCoreClass(kCore_Bounds);
        case kRowBoundsInt: return RowCoreClass(kCore_BoundsInt);
        case kRowByte: return common.byte;
        case kRowInt16: return common.int16;
        case kRowInt64: return common.int64;
        case kRowChar: return common.charClass;
        case kRowVector4: return RowCoreClass(kCore_Vector4);
        case kRowRect: return RowCoreClass(kCore_Rect);
        case kRowRectInt: return RowCoreClass(kCore_RectInt);
        case kRowMatrix4x4: return RowCoreClass(kCore_Matrix4x4);
        case kRowColor32: return RowCoreClass(kCore_Color32);
        case kRowLayerMask: return RowCoreClass(kCore_LayerMask);
        case kRowPropertyName: return RowCoreClass(kCore_PropertyName);
        case kRowAnimationCurve: return RowCoreClass(kCore_AnimationCurve);
        case kRowGradient: return RowCoreClass(kCore_Gradient);
        case kRowRectOffset: return RowCoreClass(kCore_RectOffset);
        case kRowSByte: return common.sByte;
        case kRowUInt16: return common.uInt16;
        case kRowUInt32: return common.uInt32;
        case kRowUInt64: return common.uInt64;
        case kRowDouble: return common.doubleClass;
        case kRowGUIStyle: return GetIMGUIInterface() != nullptr ? GetIMGUIInterface()->GetGUIStyleClass() : nullptr;
        default: return nullptr;
    }
}

int32_t ParsePropertyNameId(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + uint32_t(*text - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

void FillCommandTable(SerializationCommandTable& table, const TableHandlers& handlers)
{
    table.entries.clear();
    for (int32_t row = 1; row <= kRowCount; ++row)
    {
        ManagedClass* klass = GetScriptFieldRowClass(row);
        const RowHandlers& rowHandlers = handlers.rows[row];
        if (klass == nullptr || rowHandlers.single == nullptr)
            continue;
        const ScriptFieldRowInfo& info = kRows[row];
        table.entries.push_back({klass, rowHandlers.single, rowHandlers.array, info.fixedBuffer ? rowHandlers.fixedBuffer : nullptr, info.metaFlags,
                                 row == kRowGUIStyle, handlers.plainBytes[row]});
    }
    table.callback = handlers.callback;
    table.array = handlers.array;
    table.nestedObject = handlers.nestedObject;
    table.objectArrayElement = handlers.objectArrayElement;
    table.reference = {RowCoreClass(kCore_Object), handlers.reference.single, handlers.reference.array, nullptr, 0, true, 0};
}
