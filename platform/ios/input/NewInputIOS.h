// The new input system's devices on this host: a touchscreen, a pen on stylus-capable devices, a
// keyboard, every connected game controller and the available motion sensors, registered with the
// engine's native back end and turned into its events. Main thread only.
#pragma once
#include <cstdint>
#include "platform/linux/input/UIKitInput.h"

struct NewInputContext;

// The context while the back end exists, else null.
NewInputContext* GetNewInputContext();
// Creates the context and registers the devices; answers true.
bool InitializeNewInputIOS();
void ShutdownNewInputIOS();

void NewInputQueueTouchEvents(const UITouchSet& changed);
// A legacy key code; codes above 310 send nothing.
void NewInputKeyState(int32_t keyCode, bool down);
// One 'TEXT' event per UTF-16 unit of the command's input.
void NewInputKeyboardCommand(const UIKeyCommand& command);
// The platform's connect and disconnect notices.
void NewInputSyncGameControllers();

// The device IDs, 0 for none.
uint16_t NewInputTouchscreenId();
uint16_t NewInputKeyboardId();
// The sensor device whose state has the format ('ACCL', 'GYRO', 'GRV ', 'ATTD', 'LACC').
uint16_t NewInputSensorId(uint32_t format);
// Key number of the 'KEYS' bitmap for a legacy key code (0 when unmapped).
int32_t NewInputKeyNumber(int32_t keyCode);
