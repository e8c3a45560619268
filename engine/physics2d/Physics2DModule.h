// The 2D physics module's classes in the type registry (module "Physics2D"). The module starts
// with the Physics2DSettings type's initialisation and stops with its clean-up.
#pragma once

void RegisterPhysics2DClasses();
