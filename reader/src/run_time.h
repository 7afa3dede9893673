// Pieces of the run time that only the reader itself and its tests use.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel::detail {

// The run time's own numbers beyond those callers raise; the reader never produces this one,
// but its text is part of the table.
inline constexpr int kIoInvalidNumericInput = 106;

// The text shown for an I/O error number: "File not found", ..., "I/O error 13".
std::string ioErrorText(int code);

// The number the user is shown for an errno value (ENOENT -> 2, EMFILE/ENFILE -> 4,
// EACCES/EPERM -> 5, anything else unchanged).
int ioErrorCodeFromErrno(int err) noexcept;

// The run time's IntToHex: value in upper-case hex, zero-padded on the left to `digits`.
std::string IntToHex(std::uint32_t value, int digits);

}  // namespace quorvel::detail
