// The application title: the main window's caption and the caption of every message box and
// error box.
#pragma once

namespace quorvel {

inline constexpr const char* kApplicationTitle =
    "Quorvel by the Quorvel authors [www.quorvel.example]";

}  // namespace quorvel
