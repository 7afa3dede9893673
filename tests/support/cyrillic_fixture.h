// A translation whose font puts Cyrillic letters on Latin look-alikes and other slots, and its
// character table: the table MAIN's name "C\xA6a" shows as "Ста" through it, its first text as
// "Статистика", its second ("\xD6uk") as "Öuк" (0xD6 is not in the table).
#pragma once

#include <string>
#include <vector>

#include "gxt_builder.h"

namespace quorvel::testing {

inline const std::string kCyrillicTable = "43 = С\nA6 = т\n61 = а\n9C = и\n63 = с\n6B = к\n";
inline const std::string kCyrillicName =
    "C\xA6"
    "a";
inline const std::string kCyrillicText =
    "C\xA6"
    "a\xA6\x9C"
    "c\xA6\x9Cka";

inline std::vector<unsigned char> cyrillicFile() {
    return makeGxt({{kCyrillicName, {{1, kCyrillicText}, {2, "\xD6uk"}}}});
}

}  // namespace quorvel::testing
