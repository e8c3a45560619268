// The engine side of the scripts' mesh calls: RederEngine.Mesh (channels, indices, bone weights,
// bind poses, bounds) and RederEngine.MeshFilter (its shared and its own mesh). Programs list both
// functions among their internal-call classes.
#pragma once
#include <cstddef>

struct ManagedClass;
namespace System { class ArrayBase; }

void RegisterMeshInternalCalls();
void RegisterMeshFilterInternalCalls();

// A new managed array of elementClass holding a copy of count elements, in one block (the native
// and managed layouts agree); without the class System.ArgumentException "Cannot unmarshal. No
// scripting class type for element!".
System::ArrayBase* ValueArrayToManaged(ManagedClass* elementClass, const void* elements, size_t count, size_t elementSize);
