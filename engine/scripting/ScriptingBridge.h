// The object model's view of scripting (IScriptingBridge), served by the script components, the
// script assets and the scripting manager. Installed when the scripting runtime starts; every
// query answers "no scripts" while there is no scripting manager.
#pragma once

// Makes the object model use this bridge; installing twice is harmless.
void InstallScriptingBridge();
// Removes it, when it is the installed one.
void UninstallScriptingBridge();
