// The scripting runtime of the content web tests: the game's classes over the engine's real web
// requests and core bindings, started once per process.
#pragma once

void StartContentScripting();
