// The engine side of the scripts' RederEngine.Graphics calls: queued mesh draws and material
// blits. Programs list the function among their internal-call classes.
#pragma once

void RegisterGraphicsInternalCalls();
