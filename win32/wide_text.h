// Text between the viewer's core (UTF-8, paths included) and the Win32 API (UTF-16).
#pragma once

#include <string>
#include <string_view>

namespace quorvel::win32 {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

}  // namespace quorvel::win32
