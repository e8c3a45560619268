// Registration of the program's native classes, with the engine module each belongs to, and of
// its statically linked engine modules. Which classes and modules a program has is known only
// when it is linked, so the program hands its lists over before engine start-up:
//
//   const NativeClassEntry kNativeClasses[] = {{&Camera::RegisterClass, "Core"}, {&Rigidbody2D::RegisterClass, "Physics2D"}, ...};
//   SetNativeClassList(kNativeClasses, std::size(kNativeClasses));
#pragma once
#include <cstddef>

// A class's registration function (REDER_IMPLEMENT_CLASS's RegisterClass) and its module name.
struct NativeClassEntry
{
    void (*registerClass)(const char* module);
    const char* module;
};

// The classes beyond the object model's own; the entries stay owned by the caller.
void SetNativeClassList(const NativeClassEntry* entries, size_t count);
// The pseudo-types and the object model's classes (module "Core"), then every listed class with
// its module name. A class no one registers keeps the module name "undefined".
void RegisterAllNativeClasses();

using StaticModuleRegistration = void (*)();
// The registration function of every statically linked module, in the program's order.
void SetStaticModuleList(const StaticModuleRegistration* modules, size_t count);
// Calls each module's registration function once, in list order.
void RegisterStaticModules();
