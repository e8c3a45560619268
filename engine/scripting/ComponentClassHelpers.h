// Whether a component is, in managed terms, of a given managed class: a script component by its
// script's class, any other component by the managed class of its native type.
// The add-component rules ask it, through the scripting bridge, whether a required class is present.
#pragma once

struct ManagedClass;
namespace Reder
{
class Component;
}

// False for a null class and for a component without a managed class.
bool IsComponentOfManagedClass(Reder::Component& component, ManagedClass* klass);
