// The animator controller statements of a bundle description, compiled by our own small rules
// into the controller constant (see ControllerLines.cpp for the rules):
//   controller NAME                          an AnimatorController asset with one layer
//   controller-parameter NAME PARAM float|int|bool|trigger [DEFAULT]
//   controller-state NAME STATE [clip CLIP | blend PARAM CLIP@THRESHOLD ...] [loop] [speed S]
//                    [default] [no-write-defaults]
//   controller-transition NAME FROM|any -> TO [if P] [if-not P] [greater P V] [less P V]
//                            [equals P V] [not-equal P V] [exit T] [duration D] [offset O]
//                            [fixed] [self]
#pragma once
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"

// True when the keyword is one of the statements above.
bool IsControllerStatement(const std::string& keyword);
// Adds the statement to the description: a new controller asset, or a part of an earlier one.
bool ParseControllerStatement(const std::vector<std::string>& words, const SourceLine& where, BundleDescription& description, std::string& error);
