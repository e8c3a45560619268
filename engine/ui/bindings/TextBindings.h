// The text-rendering module's internal calls (RederEngine.TextGenerator, TextMesh, Font), the list
// the program hands over beside the core's, and the hook through which a rebuilt glyph texture
// reaches RederEngine.Font.InvokeTextureRebuilt_Internal ("RederEngine.TextRenderingModule.dll").
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterTextGeneratorInternalCalls();
void RegisterTextMeshInternalCalls();
void RegisterFontInternalCalls();

extern const InternalCallClassEntry kTextBindingClasses[];
extern const size_t kTextBindingClassCount;

// Starts the text module and routes font texture rebuilds to the managed font event.
void InstallTextRenderingModule();
