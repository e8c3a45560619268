#include "platform/linux/input/UIKitInput.h"

const char16_t* const UIKeyInputUpArrow = u"UIKeyInputUpArrow";
const char16_t* const UIKeyInputDownArrow = u"UIKeyInputDownArrow";
const char16_t* const UIKeyInputLeftArrow = u"UIKeyInputLeftArrow";
const char16_t* const UIKeyInputRightArrow = u"UIKeyInputRightArrow";
const char16_t* const UIKeyInputEscape = u"UIKeyInputEscape";
