// The engine side of the scripts' camera calls: RederEngine.Camera (settings, conversions between
// world, viewport and screen, mouse-event ray casts, the main, current and all cameras),
// RederEngine.GeometryUtility (frustum planes) and RederEngine.GUILayer's hit test. Programs list
// the functions among their internal-call classes.
#pragma once

void RegisterCameraInternalCalls();
void RegisterGeometryUtilityInternalCalls();
void RegisterGUILayerInternalCalls();
