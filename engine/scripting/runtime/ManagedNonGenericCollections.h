// System.Collections.Hashtable and ArrayList. Game and engine code use the generic collections;
// these exist so that the engine's type checks of script fields know them.
#pragma once
#include "engine/scripting/runtime/ManagedInterfaces.h"

namespace System::Collections
{
class Hashtable : public Object, public IDictionary
{
    REDER_CLASS(Hashtable, Object);
};

class ArrayList : public Object, public IList
{
    REDER_CLASS(ArrayList, Object);
};
} // namespace System::Collections
