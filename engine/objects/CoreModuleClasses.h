// Registration of the object model's own classes under the module name "Core". Engine start-up
// calls it first among the modules' class registrations; Object itself is registered by the
// object registry's start-up.
#pragma once

// The message parameter types (IDs 100000-100011), then every class of this library.
void RegisterCoreModuleClasses();
