#pragma once
// The propagation settings of the current service's option set: which model computes the field
// and with which time and location percentages, clutter and receiving height.

#include <string>

namespace nebw {

inline constexpr const char* kModelP1546 = "ITU-R1546-6";
inline constexpr const char* kModelP1812 = "ITU-R1812-6";
inline constexpr const char* kModelFreeSpace = "FreeSpace";

// Model choice of single-point computations: automatic (by the sea share of the path) or forced.
enum ModelChoice { kModelChoiceAutomatic = 0, kModelChoiceP1812 = 1, kModelChoiceP1546 = 2 };

struct PropagationSettings {
    // "ITU-R1546-6", "ITU-R1812-6", "NEB Curves VKQ", "FreeSpace" (or "ITU-R1546 VKQ", which
    // computes as P.1546); a name containing "1812" or "1546" selects that ITU-R model.
    std::string PropModelName = kModelP1546;
    int PropTimePercent = 50;
    int PropLocationPercent = 50;
    int PropClutter = 1;       // ClutterType 1..5
    float PropRxHeight = 10;   // receiving antenna above ground, m

    bool operator==(const PropagationSettings&) const = default;
};

inline bool IsP1812Model(const std::string& name) { return name.find("1812") != std::string::npos; }
inline bool IsItuModel(const std::string& name) {
    return IsP1812Model(name) || name.find("1546") != std::string::npos;
}

}  // namespace nebw
