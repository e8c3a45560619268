#include "engine/animation/runtime/HumanCurveAttributes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/hash/Crc32.h"

namespace
{
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine", "Chest",
    "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
};

const char* const kMuscleNames[kMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out",
};

const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kFingerDoFNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
const char* const kPhalangeNames[3] = {"Proximal", "Intermediate", "Distal"};
const int32_t kGoalBones[4] = {5, 6, 18, 19};
const int32_t kTDoFBones[kTDoFCount] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4, 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};

const int32_t kBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {21, 22, 23}, {29, 30, 31}, {24, -1, 25}, {32, -1, 33}, {26, 27, -1}, {34, 35, -1}, {0, 1, 2}, {3, 4, 5},
    {6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {37, 38, -1}, {46, 47, -1}, {39, 40, 41}, {48, 49, 50}, {42, -1, 43}, {51, -1, 52},
    {44, 45, -1}, {53, 54, -1}, {28, -1, -1}, {36, -1, -1}, {15, 16, -1}, {17, 18, -1}, {19, 20, -1},
};

struct HashEntry
{
    int32_t index;
    uint32_t hash;
};

// Plain containers: the table may outlive the engine's allocators at exit.
std::vector<std::string>& Names()
{
    static std::vector<std::string> s_Names;
    return s_Names;
}
HashEntry s_HashIndex[kHumanCurveCount];

uint32_t HashOf(const std::string& name)
{
    return Crc32Finish(Crc32Update(kCrc32Start, name.data(), name.size()));
}
} // namespace

void InitializeHumanCurveAttributes()
{
    std::vector<std::string>& names = Names();
    names.clear();
    for (const char* group : {"MotionT", "MotionQ", "RootT", "RootQ"})
    {
        const bool rotation = group[strlen(group) - 1] == 'Q';
        for (const char* axis : {".x", ".y", ".z", ".w"})
            if (rotation || axis[1] != 'w')
                names.push_back(std::string(group) + axis);
    }
    for (int32_t goal = 0; goal < 4; ++goal)
    {
        const std::string bone = kHumanBoneNames[kGoalBones[goal]];
        for (const char* axis : {".x", ".y", ".z"})
            names.push_back(bone + "T" + axis);
        for (const char* axis : {".x", ".y", ".z", ".w"})
            names.push_back(bone + "Q" + axis);
    }
    for (const char* muscle : kMuscleNames)
        names.push_back(muscle);
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (const char* finger : kFingerNames)
            for (const char* dof : kFingerDoFNames)
                names.push_back(std::string(hand) + finger + "." + dof);
    for (int32_t bone : kTDoFBones)
        for (const char* axis : {".x", ".y", ".z"})
            names.push_back(std::string(kHumanBoneNames[bone]) + "TDOF" + axis);
    for (int32_t i = 0; i < kHumanCurveCount; ++i)
        s_HashIndex[i] = {i, HashOf(names[size_t(i)])};
    std::sort(std::begin(s_HashIndex), std::end(s_HashIndex), [](const HashEntry& a, const HashEntry& b) { return a.hash < b.hash; });
}

void ReleaseHumanCurveAttributes()
{
    Names().clear();
    Names().shrink_to_fit();
}

int32_t FindHumanCurveIndex(uint32_t hash)
{
    if (Names().empty())
        return -1;
    for (const HashEntry& entry : s_HashIndex)
        if (entry.hash == hash)
            return entry.index;
    return -1;
}

const char* GetHumanCurveName(int32_t index)
{
    if (index < 0 || size_t(index) >= Names().size())
        return "";
    return Names()[size_t(index)].c_str();
}

const char* GetHumanBoneName(uint32_t bone) { return kHumanBoneNames[bone]; }
const char* GetMuscleName(uint32_t muscle) { return kMuscleNames[muscle]; }
const char* FingerName(uint32_t finger) { return kFingerNames[finger]; }
const char* FingerDoFName(uint32_t dof) { return kFingerDoFNames[dof]; }
const char* PhalangeName(uint32_t phalange) { return kPhalangeNames[phalange]; }

int32_t GetTDoFBone(int32_t index)
{
    return index >= 0 && index < kTDoFCount ? kTDoFBones[index] : -1;
}

int32_t GetBoneMuscle(uint32_t bone, uint32_t column)
{
    return bone < uint32_t(kHumanBoneCount) && column < 3 ? kBoneMuscles[bone][column] : -1;
}

namespace
{
bool AnySet(const int32_t* indexArray, int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        if (indexArray[i] != -1)
            return true;
    return false;
}
} // namespace

bool HasMotionCurves(const int32_t* indexArray) { return AnySet(indexArray, 0, kFirstRootCurve - 1); }
bool HasRootCurves(const int32_t* indexArray) { return AnySet(indexArray, kFirstRootCurve, kFirstGoalCurve - 1); }
bool HasHumanCurves(const int32_t* indexArray) { return AnySet(indexArray, kFirstGoalCurve, kHumanCurveCount - 1); }
