// The file name of the game's script assembly, for code that looks its classes up by name below
// the assembly's registration.
#pragma once

inline constexpr const char* kGameAssemblyFileName = "Assembly-CSharp.dll";
