// The handlers of TypeTreeBuildTransfer: each serialized field becomes the nodes of its form.
// Field contents are never read (an array gives one "data" node whatever its length) and no
// callback runs.
#include <cstring>
#include <utility>
#include "engine/objects/PPtr.h"
#include "engine/scripting/fields/CommandTables.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/fields/ScriptFieldRows.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

namespace
{
const uint8_t* FieldAddressOrNull(const SerializationCommand& command, const CommandRunState& state)
{
    return state.data ? state.FieldAddress(command.fieldOffset) : nullptr;
}

const uint8_t* Offset(const uint8_t* address, int32_t bytes)
{
    return address ? address + bytes : nullptr;
}

void AddLeaf(TypeTreeBuildTransfer& transfer, const char* name, const char* typeName, const void* address, int32_t size, uint32_t metaFlags)
{
    transfer.BeginTransfer(name, typeName, address, metaFlags);
    transfer.SetByteSize(size);
    transfer.EndTransfer();
}

// The children of a composite value whose words start at address.
void AddCompositeChildren(TypeTreeBuildTransfer& transfer, const CompositeForm& form, const uint8_t* address)
{
    for (int32_t i = 0; i < form.childCount; ++i)
    {
        if (form.childForm != nullptr)
        {
            const CompositeForm& child = *form.childForm;
            const uint8_t* childAddress = Offset(address, i * 4 * child.childCount);
            transfer.BeginTransfer(form.childNames[i], child.typeName, childAddress, form.childMetaFlags | child.nodeFlags);
            if (child.version != 1)
                transfer.SetVersion(child.version);
            AddCompositeChildren(transfer, child, childAddress);
            transfer.EndTransfer();
            continue;
        }
        const int32_t word = form.childCount == 16 ? MatrixMemoryIndex(i) : i;
        AddLeaf(transfer, form.childNames[i], form.childType, Offset(address, 4 * word), 4, form.childMetaFlags);
    }
}

// The "data" node of one element (or the value itself) of a row.
template<int32_t Row>
void AddRowValue(TypeTreeBuildTransfer& transfer, const char* name, const uint8_t* address, uint32_t metaFlags)
{
    const ScriptFieldRowInfo& row = GetScriptFieldRow(Row);
    if constexpr (Row == kRowString || Row == kRowPropertyName)
    {
        transfer.BeginTransfer(name, "string", address, metaFlags);
        if constexpr (Row == kRowPropertyName)
            transfer.BeginTransfer("id", "string", address, 0);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, kMetaStringArray);
        AddLeaf(transfer, "data", "char", nullptr, 1, 0);
        transfer.EndVariableSizeTransfer();
        transfer.Align();
        if constexpr (Row == kRowPropertyName)
        {
            transfer.EndTransfer();
            transfer.Align();
        }
        transfer.EndTransfer();
    }
    else if (row.form != nullptr)
    {
        transfer.BeginTransfer(name, row.typeName, address, metaFlags | row.form->nodeFlags);
        if (row.form->version != 1)
            transfer.SetVersion(row.form->version);
        AddCompositeChildren(transfer, *row.form, address);
        transfer.EndTransfer();
    }
    else
        AddLeaf(transfer, name, row.typeName, address, row.size, metaFlags);
}

template<int32_t Row>
void BuildSingle(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeBuildTransfer& transfer = state.GetTransfer<TypeTreeBuildTransfer>();
    AddRowValue<Row>(transfer, command.fieldName, FieldAddressOrNull(command, state), command.metaFlags);
    if (GetScriptFieldRow(Row).alignAfterValue)
        transfer.Align();
}

// Arrays, lists and fixed buffers of a row.
template<int32_t Row>
void BuildArray(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeBuildTransfer& transfer = state.GetTransfer<TypeTreeBuildTransfer>();
    transfer.BeginTransfer(command.fieldName, "vector", FieldAddressOrNull(command, state), command.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    AddRowValue<Row>(transfer, "data", nullptr, 0);
    transfer.EndVariableSizeTransfer();
    transfer.Align();
    transfer.EndTransfer();
    if (GetScriptFieldRow(Row).alignAfterValue)
        transfer.Align();
}

core::string ReferenceTypeNameOf(ManagedClass* klass)
{
    core::string name("PPtr<$");
    name += ManagedClassName(klass);
    name += ">";
    return name;
}

void AddReference(TypeTreeBuildTransfer& transfer, const char* name, const char* typeName, const uint8_t* address, uint32_t metaFlags)
{
    transfer.BeginTransfer(name, typeName, address, metaFlags);
    AddLeaf(transfer, "m_FileID", "int", nullptr, 4, kReferenceMetaFlags);
    AddLeaf(transfer, "m_PathID", "SInt64", nullptr, 8, kReferenceMetaFlags);
    transfer.EndTransfer();
}

void BuildReference(const SerializationCommand& command, CommandRunState& state)
{
    AddReference(state.GetTransfer<TypeTreeBuildTransfer>(), command.fieldName, ReferenceTypeNameOf(command.valueClass).c_str(),
                 FieldAddressOrNull(command, state), command.metaFlags);
}

void BuildReferenceArray(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeBuildTransfer& transfer = state.GetTransfer<TypeTreeBuildTransfer>();
    transfer.BeginTransfer(command.fieldName, "vector", FieldAddressOrNull(command, state), command.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    AddReference(transfer, "data", ReferenceTypeNameOf(command.valueClass).c_str(), nullptr, 0);
    transfer.EndVariableSizeTransfer();
    transfer.EndTransfer();
}

void BuildCallback(const SerializationCommand&, CommandRunState&) {}

void BuildArrayField(const SerializationCommand& command, CommandRunState& state)
{
    ManagedArrayRef view{nullptr, -1};
    RunElementHandler(command, state, view);
}

void BuildNestedObject(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeBuildTransfer& transfer = state.GetTransfer<TypeTreeBuildTransfer>();
    CommandRunState nested = NestedObjectState(command, state);
    const SerializationCommand* first = TakeNestedCommands(command, state);
    transfer.BeginTransfer(command.fieldName, command.typeName, FieldAddressOrNull(command, state), command.metaFlags);
    RunNestedCommands(first, command.nestedCount, nested, state.transfer);
    transfer.EndTransfer();
}

void BuildObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeBuildTransfer& transfer = state.GetTransfer<TypeTreeBuildTransfer>();
    const SerializationCommand* first = TakeNestedCommands(command, state);
    const char* elementName = command.elementClassName ? command.elementClassName : "Generic Mono";
    transfer.BeginTransfer(command.fieldName, elementName, FieldAddressOrNull(command, state), command.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    transfer.BeginTransfer("data", elementName, nullptr, 0);
    CommandRunState empty{true, nullptr, command.valueClass, -1, nullptr, nullptr, nullptr};
    RunNestedCommands(first, command.nestedCount, empty, state.transfer);
    transfer.EndTransfer();
    transfer.EndVariableSizeTransfer();
    transfer.EndTransfer();
}

// Wrapper fields: the nodes of their native value (the defaults stand in for any value).
template<class Value>
void BuildWrapper(const SerializationCommand& command, CommandRunState& state)
{
    Value value{};
    state.GetTransfer<TypeTreeBuildTransfer>().Transfer(value, command.fieldName, command.metaFlags);
}

template<class Value>
void BuildWrapperArray(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeBuildTransfer& transfer = state.GetTransfer<TypeTreeBuildTransfer>();
    transfer.BeginTransfer(command.fieldName, "vector", FieldAddressOrNull(command, state), command.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    Value value{};
    transfer.Transfer(value, "data");
    transfer.EndVariableSizeTransfer();
    transfer.Align();
    transfer.EndTransfer();
}

template<int32_t Row>
RowHandlers BuildRow()
{
    return {&BuildSingle<Row>, &BuildArray<Row>, &BuildArray<Row>};
}

template<int32_t... Rows>
void FillRows(TableHandlers& handlers, std::integer_sequence<int32_t, Rows...>)
{
    ((handlers.rows[Rows] = BuildRow<Rows>()), ...);
}
} // namespace

void BuildTypeTreeBuildCommandTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    FillRows(handlers, std::integer_sequence<int32_t, kRowInt32, kRowBoolean, kRowSingle, kRowString, kRowVector3, kRowVector3Int, kRowVector2,
                                            kRowVector2Int, kRowQuaternion, kRowColor, kRowBounds, kRowBoundsInt, kRowByte, kRowInt16, kRowInt64,
                                            kRowChar, kRowVector4, kRowRect, kRowRectInt, kRowMatrix4x4, kRowColor32, kRowLayerMask,
                                            kRowPropertyName, kRowSByte, kRowUInt16, kRowUInt32, kRowUInt64, kRowDouble>{});
    handlers.rows[kRowAnimationCurve] = {&BuildWrapper<AnimationCurveFieldValue>, &BuildWrapperArray<AnimationCurveFieldValue>, nullptr};
    handlers.rows[kRowGradient] = {&BuildWrapper<Gradient>, &BuildWrapperArray<Gradient>, nullptr};
    handlers.rows[kRowRectOffset] = {&BuildWrapper<RectOffsetFieldValue>, &BuildWrapperArray<RectOffsetFieldValue>, nullptr};
    handlers.rows[kRowGUIStyle] = {&BuildWrapper<GUIStyleFieldValue>, &BuildWrapperArray<GUIStyleFieldValue>, nullptr};
    handlers.reference = {&BuildReference, &BuildReferenceArray, nullptr};
    handlers.callback = &BuildCallback;
    handlers.array = &BuildArrayField;
    handlers.nestedObject = &BuildNestedObject;
    handlers.objectArrayElement = &BuildObjectArrayElements;
    FillCommandTable(table, handlers);
}
