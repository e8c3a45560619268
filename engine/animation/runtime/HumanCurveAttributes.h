// The fixed vocabulary of the 200 human and root-motion curve attributes ("MotionT.x" ...
// "RightHandTDOF.z"), the lookup of an attribute's CRC-32 to its human curve index, and the human
// trait tables the pose code indexes by number.
#pragma once
#include <cstdint>

inline constexpr int32_t kHumanCurveCount = 200;
inline constexpr int32_t kHumanBoneCount = 25;
inline constexpr int32_t kMuscleCount = 55;
inline constexpr int32_t kTDoFCount = 21;
inline constexpr int32_t kFirstRootCurve = 7;
inline constexpr int32_t kFirstGoalCurve = 14;
inline constexpr int32_t kFirstMuscleCurve = 42;

// Builds the names and the hash index (once per animation module start).
void InitializeHumanCurveAttributes();
void ReleaseHumanCurveAttributes();
// The index whose name hashes to hash; -1 when none (or before initialisation).
int32_t FindHumanCurveIndex(uint32_t hash);
// The name at a human curve index; empty before initialisation or out of range.
const char* GetHumanCurveName(int32_t index);

const char* GetHumanBoneName(uint32_t bone);
const char* GetMuscleName(uint32_t muscle);
const char* FingerName(uint32_t finger);
const char* FingerDoFName(uint32_t dof);
const char* PhalangeName(uint32_t phalange);
// Body bone of a translation degree of freedom 0-20, else -1.
int32_t GetTDoFBone(int32_t index);
// Muscle of a bone's rotation axis column (0-2), -1 when none.
int32_t GetBoneMuscle(uint32_t bone, uint32_t column);

// Queries over a clip's index array of kHumanCurveCount entries (-1 = not animated).
bool HasMotionCurves(const int32_t* indexArray);
bool HasRootCurves(const int32_t* indexArray);
bool HasHumanCurves(const int32_t* indexArray);
