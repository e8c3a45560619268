#include "engine/textures/tests/TextureFixture.h"
