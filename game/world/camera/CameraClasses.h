// The camera's classes in the game assembly.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

void RegisterCameraClasses(ManagedAssemblyBuilder& assembly);
