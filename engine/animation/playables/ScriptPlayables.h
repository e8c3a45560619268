// Script objects of playables: per-class callback tables, the calls of the ten callbacks, and the
// field paths through which clips animate script fields.
#pragma once
#include <cstdint>
#include "engine/animation/playables/PlayableOutput.h"

struct ManagedMethod;

enum ScriptCallback : int32_t
{
    kCallbackPrepareData = 0,
    kCallbackPrepareFrame,
    kCallbackProcessFrame,
    kCallbackOnPlayableDestroy,
    kCallbackOnPlayableCreate,
    kCallbackOnBehaviourDelay,
    kCallbackOnBehaviourPlay,
    kCallbackOnBehaviourPause,
    kCallbackOnGraphStart,
    kCallbackOnGraphStop,
    kScriptCallbackCount
};

struct ScriptCallbackTable
{
    ManagedMethod* methods[kScriptCallbackCount];
};

// Where a clip value is written in a script object.
struct ScriptFieldInfo
{
    int32_t typeCode; // 2 boolean, 12 float, 13 double
    int32_t offset;   // from the object's start, header included
    int32_t reserved;
};

struct ScriptPlayables
{
    // Releases the current script object; with an object, holds it strongly, looks its table up
    // and, when the class answers callbacks, calls OnPlayableCreate and makes the graph
    // main-thread only.
    static void SetScriptInstance(Playable& node, System::Object* object);
    static int16_t GetScriptTableId(Playable& node);
    // Calls one callback of the node's script object when its table has it. Frame-data callbacks
    // take the visit context's delta.
    static void Call(Playable& node, ScriptCallback callback);
    static void CallWithFrame(Playable& node, ScriptCallback callback, const FrameData& frame, System::Object* playerData = nullptr);

    // The field a dot-separated path names in the object; false for paths that do not resolve to
    // a bool, float or double field inside the object.
    static bool ResolveFieldPath(const char* path, System::Object* object, ScriptFieldInfo& info);
    static void SetFieldValue(const ScriptFieldInfo& info, void* objectData, float value);
};

// The managed classes the playables core needs, found by name in the core module.
inline constexpr const char* kPlayablesCoreModuleImage = "RederEngine.CoreModule.dll";
ManagedClass* GetPlayableBehaviourClass();
ManagedClass* GetPlayableClass();
