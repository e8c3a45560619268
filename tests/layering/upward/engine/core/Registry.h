#pragma once
// The core layer reaching up into render: the include the check must refuse.
#include "engine/render/Camera.h"
