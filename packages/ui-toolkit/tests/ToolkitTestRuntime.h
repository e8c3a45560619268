// The scripting runtime of the toolkit tests: the engine's assemblies, the UI module, the text
// module, the toolkit and the tests' own classes, with the core and UI internal calls.
#pragma once

namespace UIToolkitTests
{
void StartToolkitScripting();
} // namespace UIToolkitTests
