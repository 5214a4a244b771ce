#pragma once
// The option sets the program ships (the program folder's option.txt and option0.txt ..
// option3.txt as the build found them), built into the program: a start whose own option file
// is missing or damaged puts the shipped set of its service in force and says so.

#include "startup/OptionFiles.h"

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;

// The bytes of the shipped option file of a service digit ("" for the base file, "0".."3");
// empty for any other digit. Generated at build time.
std::string_view ShippedOptionFileText(std::string_view digit);

// The shipped option set of a service (OptionFileDigit), read over `current` as a file load
// reads. nullopt only for a build whose shipped file does not read.
std::optional<OptionSet> ShippedOptionSet(const std::string& service, const OptionSet& current);

// After a start could not load the service's option file (LoadFileOption has said why): puts the
// shipped set of the service in force and says so. False only when not even the shipped set
// reads; the set then stays as it was.
bool PutShippedOptionsInForce(OptionSet& set, const std::string& service, UserInteraction& ui);

}  // namespace nebw
