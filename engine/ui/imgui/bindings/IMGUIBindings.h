// The immediate-mode GUI's internal calls, one registration function per managed class.
#pragma once
#include <cstddef>
#include "engine/scripting/bindings/InternalCallRegistration.h"

extern const InternalCallClassEntry kIMGUIBindingClasses[];
extern const size_t kIMGUIBindingClassCount;
