// Transfers the serialisable fields of a managed instance of a script class, in one transfer
// kind, through the class's command queue (cached in its MonoScriptCache; built for this call when
// there is no cache).
#pragma once
#include "engine/objects/TransferDeclare.h"

struct MonoScriptCache;
struct ManagedClass;
namespace System { class Object; }

// Instantiated for the five transfer kinds.
template<class TransferFunction>
void TransferManagedObject(TransferFunction& transfer, System::Object* instance, ManagedClass* klass, MonoScriptCache* cache);

extern template void TransferManagedObject(BinaryWriteTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
extern template void TransferManagedObject(BinaryReadTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
extern template void TransferManagedObject(PPtrRemapTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
extern template void TransferManagedObject(TypeTreeBuildTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
extern template void TransferManagedObject(TypeTreeReadTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
