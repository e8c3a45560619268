// The internal calls behind RederEngine.MonoBehaviour's coroutine and GUI-layout members and
// RederEngine.Coroutine's release; part of the program's registration list
// ({"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInternalCalls}).
#pragma once

void RegisterMonoBehaviourInternalCalls();
