// The row formats' buffer handing its bytes to a sink.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quorvel/errors.h"
#include "quorvel/row_formats.h"

namespace {

using quorvel::formats::Format;
using quorvel::formats::OutputBuffer;

// Keeps every write as it came, and fails the writes it is told to (counted from 0).
class RecordingSink final : public quorvel::formats::OutputSink {
public:
    void write(std::string_view bytes) override {
        const std::size_t index = writes.size();
        writes.emplace_back(bytes);
        if (failAt && *failAt == index) {
            throw quorvel::IoError(quorvel::kIoDiskFull);
        }
    }

    std::string all() const {
        std::string joined;
        for (const std::string& w : writes) {
            joined += w;
        }
        return joined;
    }

    std::vector<std::string> writes;
    std::optional<std::size_t> failAt;
};

// The same lines into a buffer of the given capacity: names, plain and awkward rows, a text
// longer than the capacity.
void appendLines(OutputBuffer& out) {
    out.setFormat(Format::Csv);
    out.append(quorvel::formats::headerLine(Format::Csv, false, false));
    const std::string prefix = quorvel::formats::rowPrefix(Format::Csv, std::nullopt);
    for (std::uint32_t key = 0; key < 40; ++key) {
        out.appendRow(prefix, key, "plain text");
        out.appendRow(prefix, key * 7919, "a \"quoted\", \x80 text\r\n");
    }
    out.appendRow(prefix, 0xFFFFFFFF, std::string(1000, '\xE9'));
}

// A sink gets what a string gets, whole and in order, whatever the chunk size: the dump prints
// through a sink and the viewer's Copy table into a string, and the two must agree.
TEST(OutputBufferTest, SinkGetsWhatAStringGets) {
    std::string expected;
    {
        OutputBuffer out(expected);
        appendLines(out);
        out.flush();
    }
    for (const std::size_t capacity : {std::size_t{16}, std::size_t{100}, std::size_t{1} << 18}) {
        RecordingSink sink;
        OutputBuffer out(sink, capacity);
        appendLines(out);
        out.flush();
        EXPECT_EQ(sink.all(), expected) << "capacity " << capacity;
        if (capacity < expected.size()) {
            EXPECT_GT(sink.writes.size(), 1u) << "capacity " << capacity;
        }
    }
}

// After a write fails, the bytes it had are dropped and every later flush reports the same
// error without writing: a report written after it never follows half of the rows.
TEST(OutputBufferTest, FailedWriteIsReportedAgainAndNothingMoreWritten) {
    RecordingSink sink;
    sink.failAt = 0;
    OutputBuffer out(sink, 64);
    out.append("first line\n");
    try {
        out.flush();
        FAIL() << "the failed write was not reported";
    } catch (const quorvel::IoError& e) {
        EXPECT_EQ(e.code(), quorvel::kIoDiskFull);
        EXPECT_STREQ(e.what(), "Disk full");
    }
    out.append("second line\n");
    try {
        out.flush();
        FAIL() << "the second flush did not report the first failure";
    } catch (const quorvel::IoError& e) {
        EXPECT_EQ(e.code(), quorvel::kIoDiskFull);
    }
    EXPECT_EQ(sink.writes, std::vector<std::string>{"first line\n"});
}

}  // namespace
