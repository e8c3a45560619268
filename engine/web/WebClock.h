// Seconds on a monotonic clock, counted from the first reading in the process: start times,
// time-outs and rates of web requests.
#pragma once

double WebClockSeconds();
