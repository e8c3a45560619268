// The two input features this build fixes when the process starts: the motion-sensor start-up
// starts only the accelerometer, and stylus touches are read at their precise locations.
#pragma once

// Before the application object starts.
void ApplyBuildFeatureSettings();
