/*
 * Matches typed names by folding both sides the same way, and lists the accepted names.
 */
#include "picture/name_lookup.h"

#include <algorithm>
#include <cctype>

namespace qv {

std::string Folded(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    // Taking unsigned char keeps negative char values away from tolower, where they would be
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

int IndexOfName(const std::string& name, int count, NameOf nameOf) {
    const std::string wanted = Folded(name);
    for (int i = 0; i < count; ++i)
        if (Folded(nameOf(i)) == wanted) return i;
    return -1;
}

std::string NameList(int count, NameOf nameOf) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        std::string name = nameOf(i);
        // For an all-blank name npos + 1 wraps to 0, so everything is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        list += (i ? ", " : "") + name;
    }
    return list;
}

}  // namespace qv
