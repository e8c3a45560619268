#include "engine/animation/playables/ScriptPlayables.h"

#include <cstring>
#include <vector>
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
constexpr int32_t kObjectHeaderSize = 16;

ManagedClass* FindScriptableObjectClass()
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine", "ScriptableObject");
}

int32_t SizeOfTypeCode(int32_t typeCode)
{
    switch (typeCode)
    {
    case kManagedTypeBoolean: return 1;
    case kManagedTypeR4: return 4;
    case kManagedTypeR8: return 8;
    default: return 0;
    }
}

// The first field of that name in the class or its ancestors, stopping before the script bases.
ManagedField* FindScriptField(ManagedClass* klass, const char* name, size_t length)
{
    ManagedClass* behaviour = GetPlayableBehaviourClass();
    ManagedClass* scriptable = FindScriptableObjectClass();
    std::vector<ManagedField*> fields;
    for (; klass != nullptr && klass != behaviour && klass != scriptable; klass = ManagedClassParent(klass))
    {
        fields.clear();
        ManagedClassFields(klass, fields);
        for (ManagedField* field : fields)
        {
            const char* fieldName = ManagedFieldName(field);
            if (strlen(fieldName) == length && memcmp(fieldName, name, length) == 0)
                return field;
        }
    }
    return nullptr;
}
} // namespace

ManagedClass* GetPlayableBehaviourClass()
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine.Playables", "PlayableBehaviour");
}

ManagedClass* GetPlayableClass()
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine.Playables", "Playable");
}

void ScriptPlayables::SetScriptInstance(Playable& node, System::Object* object)
{
    if (node.m_ScriptObject != 0)
        FreeHandle(node.m_ScriptObject);
    node.m_ScriptObject = 0;
    node.m_ScriptTableId = 0;
    if (object == nullptr)
        return;
    node.m_ScriptObject = NewStrongHandle(object, false);
    node.m_ScriptTableId = GetPlayableGraphManager().GetScriptTableId(ManagedObjectClass(object));
    if (node.m_ScriptTableId > 0)
    {
        Call(node, kCallbackOnPlayableCreate);
        if (node.m_Graph != nullptr)
            node.m_Graph->MarkNotJobSafe();
    }
}

int16_t ScriptPlayables::GetScriptTableId(Playable& node)
{
    if (node.m_ScriptTableId == 0 && node.m_ScriptObject != 0)
        if (System::Object* object = HandleTarget(node.m_ScriptObject))
            node.m_ScriptTableId = GetPlayableGraphManager().GetScriptTableId(ManagedObjectClass(object));
    return node.m_ScriptTableId;
}

void ScriptPlayables::Call(Playable& node, ScriptCallback callback)
{
    if (node.m_ScriptTableId <= 0)
        return;
    ManagedMethod* method = GetPlayableGraphManager().GetScriptTable(node.m_ScriptTableId).methods[callback];
    System::Object* receiver = node.GetScriptObject();
    if (method == nullptr || receiver == nullptr)
        return;
    HPlayable handle = node.GetHandle();
    ManagedMethodCall call(receiver, method);
    call.AddValueByPointer(&handle);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void ScriptPlayables::CallWithFrame(Playable& node, ScriptCallback callback, const FrameData& frame, System::Object* playerData)
{
    if (node.m_ScriptTableId <= 0)
        return;
    ManagedMethod* method = GetPlayableGraphManager().GetScriptTable(node.m_ScriptTableId).methods[callback];
    System::Object* receiver = node.GetScriptObject();
    if (method == nullptr || receiver == nullptr)
        return;
    HPlayable handle = node.GetHandle();
    FrameData data = frame;
    ManagedMethodCall call(receiver, method);
    call.AddValueByPointer(&handle);
    call.AddValueByPointer(&data);
    if (callback == kCallbackProcessFrame)
        call.AddObject(playerData);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

bool ScriptPlayables::ResolveFieldPath(const char* path, System::Object* object, ScriptFieldInfo& info)
{
    if (path == nullptr || object == nullptr)
        return false;
    ManagedClass* klass = ManagedObjectClass(object);
    const int32_t objectSize = ManagedClassInstanceSize(klass);
    int64_t offset = 0;
    int32_t typeCode = 0;
    bool first = true;
    const char* part = path;
    for (;;)
    {
        const char* dot = strchr(part, '.');
        const size_t length = dot != nullptr ? size_t(dot - part) : strlen(part);
        ManagedField* field = klass != nullptr ? FindScriptField(klass, part, length) : nullptr;
        if (field == nullptr)
            return false;
        // A value type's fields are recorded as boxed (16 + offset in the struct); embedded, the
        // enclosing object does not repeat that header.
        offset += ManagedFieldOffset(field) - (first ? 0 : kObjectHeaderSize);
        first = false;
        ManagedType* type = ManagedFieldType(field);
        typeCode = ManagedTypeKind(type);
        if (dot == nullptr)
            break;
        klass = ManagedClassFromType(type);
        part = dot + 1;
    }
    const int32_t size = SizeOfTypeCode(typeCode);
    if (size == 0 || offset < kObjectHeaderSize || offset + size > objectSize)
        return false;
    info = {typeCode, int32_t(offset), 0};
    return true;
}

void ScriptPlayables::SetFieldValue(const ScriptFieldInfo& info, void* objectData, float value)
{
    char* target = static_cast<char*>(objectData) + info.offset;
    switch (info.typeCode)
    {
    case kManagedTypeR4: memcpy(target, &value, sizeof(float)); break;
    case kManagedTypeR8:
    {
        const double wide = value;
        memcpy(target, &wide, sizeof(double));
        break;
    }
    case kManagedTypeBoolean: *target = (value > 0.001f || value < -0.001f) ? 1 : 0; break;
    default: break;
    }
}
