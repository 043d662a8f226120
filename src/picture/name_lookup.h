#pragma once
// Finding a display, extra option or colour mode by the name a user types:
// blanks and case do not count ("mutrate" is "MutRate", "BCOM" is "BCOM ").
#include <string>

namespace qv {

using NameOf = const char* (*)(int);

// text without blanks, in lower case.
std::string Folded(std::string text);

// The index of name among the count names nameOf gives, or -1.
int IndexOfName(const std::string& name, int count, NameOf nameOf);

// The count names, without their trailing blanks, separated by ", ".
std::string NameList(int count, NameOf nameOf);

}  // namespace qv
