#pragma once
// The revision of this build. The start window shows it as "Revision 5 04 015", the about box as
// "NEB World - Rev. 5 04 015"; the update check compares the manifest's version with it.

namespace nebw {

inline constexpr int ProgramRevision = 504015;

}  // namespace nebw
