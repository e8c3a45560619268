// The text-rendering module's internal calls (RederEngine.TextGenerator, TextMesh, Font), the list
// the program hands over beside the core's, and the hook through which a rebuilt glyph texture
// reaches RederEngine.Font.InvokeTextureRebuilt_Internal ("RederEngine.TextRenderingModule.dll").
#pragma once
#include <cstddef>

struct InternalCallClassEntry;
struct ModuleRegistrationCallbacks;

void RegisterTextGeneratorInternalCalls();
void RegisterTextMeshInternalCalls();
void RegisterFontInternalCalls();

extern const InternalCallClassEntry kTextBindingClasses[];
extern const size_t kTextBindingClassCount;

// Starts the text module and routes font texture rebuilds to the managed font event; the
// uninstall undoes both.
void InstallTextRenderingModule();
void UninstallTextRenderingModule();
// The text module on the engine's module registration lists: installed at engine initialisation,
// uninstalled at engine clean-up. The static form uses the process's registry (the player's table
// of static modules).
void RegisterTextRenderingModule(ModuleRegistrationCallbacks& registry);
void RegisterTextRenderingModuleStatic();
