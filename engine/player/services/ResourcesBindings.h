// The native side of Resources.Load: the first object stored under the path (backslashes read as
// slashes, ASCII letters lowered) whose managed class is the requested one, or, for a GameObject,
// its first component of that class.
#pragma once

namespace System
{
class Exception;
class Object;
class Type;
} // namespace System

namespace Resources_Bindings
{
// Null when nothing matches; an exception of the component query ends the search and is handed
// back through *exception.
System::Object* Load(const char* path, System::Type* type, System::Exception** exception);
} // namespace Resources_Bindings
