// quorvel-dump's exit statuses, which scripts test: every mode returns one of these.
#pragma once

namespace quorvel::dump {

constexpr int kStatusOk = 0;
constexpr int kStatusMessage = 1;  // the reader reported bad data
constexpr int kStatusError = 2;    // a run-time error, or no such file
constexpr int kStatusUsage = 64;
// --compare's, as diff's and cmp's: no difference of the kinds asked for, some, or a file that
// cannot be read (then kStatusError).
constexpr int kStatusSame = 0;
constexpr int kStatusDiffer = 1;

}  // namespace quorvel::dump
