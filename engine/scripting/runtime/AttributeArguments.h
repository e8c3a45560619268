// An attribute class made for one text argument (the runtime records a member's attributes as
// classes) can name that argument, so readers get it without making the attribute: making an
// object is not allowed while the collector is held, and serialization commands are built then.
#pragma once

struct ManagedClass;

// The text must live until the process ends (a template argument or a literal).
void SetAttributeTextArgument(ManagedClass* attribute, const char* text);
// The text the class named, or null.
const char* GetAttributeTextArgument(ManagedClass* attribute);
