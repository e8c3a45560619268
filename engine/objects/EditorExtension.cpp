#include "engine/objects/EditorExtension.h"

REDER_IMPLEMENT_CLASS(EditorExtension, "EditorExtension", "", 18, kTypeAbstract)
