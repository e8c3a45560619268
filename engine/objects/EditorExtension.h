// The base of GameObjects, components and named assets; it adds nothing but its type record.
#pragma once
#include "engine/objects/Object.h"

class EditorExtension : public Object
{
    REDER_DECLARE_CLASS(EditorExtension, Object)
public:
    explicit EditorExtension(MemLabelId label) : Object(label) {}
};
