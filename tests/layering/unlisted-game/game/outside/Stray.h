#pragma once
// A folder of the game that the layer list leaves out: refused, whatever it includes.
