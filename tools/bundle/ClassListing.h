// What --list-classes prints: every class a description can write, with its fields as the class
// transfers them, read from the type tree of a freshly made object.
#pragma once
#include <string>

// With an empty name every component class, script class and asset class; else the one class.
// False with a message listing the nearest names when no class has that name.
bool ListClasses(const std::string& name, std::string& text, std::string& error);
