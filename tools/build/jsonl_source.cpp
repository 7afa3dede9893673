// The jsonl source: one JSON object a line, read with nlohmann-json's event parser, which keeps
// nothing of what it reads but the three members wanted, and keeps no stack of its own calls:
// a deeply nested value in another member costs its length and no more.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "source_reader.h"

namespace quorvel::build {

namespace {

using Json = nlohmann::json;

// Gathers the members table, key and text of one top-level object; everything else is looked
// at only as far as the parser must to find its end.
class RowMembers final : public nlohmann::json_sax<Json> {
public:
    explicit RowMembers(std::size_t lineSize) : lineSize_(lineSize) {}

    std::optional<std::string> members[3];
    std::optional<std::string> wrong;

    bool null() override { return value("null"); }
    bool boolean(bool) override { return value("a boolean"); }
    bool number_integer(number_integer_t) override { return value("a number"); }
    bool number_unsigned(number_unsigned_t) override { return value("a number"); }
    bool number_float(number_float_t, const string_t&) override { return value("a number"); }
    bool binary(binary_t&) override { return value("binary"); }
    bool string(string_t& text) override {
        if (depth_ == 0) {
            return top("a string");
        }
        if (depth_ == 1 && member_ >= 0) {
            std::optional<std::string>& slot = members[member_];
            if (slot) {
                return fail("member \"" + std::string(kNames[member_]) + "\" given twice");
            }
            slot = std::move(text);
        }
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth_ == 1 && member_ >= 0) {
            return value("an object");
        }
        ++depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            member_ = -1;
            for (int i = 0; i < 3; ++i) {
                if (name == kNames[i]) {
                    member_ = i;
                }
            }
        }
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            return top("an array");
        }
        if (depth_ == 1 && member_ >= 0) {
            return value("an array");
        }
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // The parser's reason, without its own prefix and without the token it read last (which
        // may be as long as the line).
        std::string reason = e.what();
        const std::size_t colon = reason.find(": ");
        if (colon != std::string::npos) {
            reason.erase(0, colon + 2);
        }
        const std::size_t lastRead = reason.find("; last read");
        if (lastRead != std::string::npos) {
            reason.erase(lastRead);
        }
        // The parser counts the end of the input as one more byte.
        return fail("not JSON " +
                    (position > lineSize_ ? std::string("at the end of the line")
                                          : "at byte " + std::to_string(position)) +
                    ": " + reason);
    }

    static constexpr const char* kNames[3] = {"table", "key", "text"};

private:
    bool value(const char* what) {
        if (depth_ == 0) {
            return top(what);
        }
        if (depth_ == 1 && member_ >= 0) {
            return fail("member \"" + std::string(kNames[member_]) + "\" is " + what +
                        ", not a string");
        }
        return true;
    }
    bool top(const char* what) { return fail(std::string(what) + ", not a JSON object"); }
    bool fail(std::string text) {
        if (!wrong) {
            wrong = std::move(text);
        }
        return false;
    }

    std::size_t lineSize_;
    int depth_ = 0;
    int member_ = -1;  // the member whose value comes next at depth 1, or -1 for another
};

}  // namespace

void readJsonl(std::string_view source, Problems& problems, const RowSink& sink) {
    for (std::size_t line = 1; !source.empty() && !problems.done(); ++line) {
        const std::size_t end = source.find('\n');
        const std::string_view text = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        RowMembers row(text.size());
        Json::sax_parse(text.begin(), text.end(), &row);
        if (row.wrong) {
            problems.refuse(line, *row.wrong);
            continue;
        }
        std::optional<std::string> missing;
        for (int i = 2; i >= 0; --i) {
            if (!row.members[i]) {
                missing = "no member \"" + std::string(RowMembers::kNames[i]) + "\"";
            }
        }
        if (missing) {
            problems.refuse(line, *missing);
            continue;
        }
        sink(SourceRow{line, std::move(*row.members[0]), std::move(*row.members[1]),
                       std::move(*row.members[2])});
    }
}

}  // namespace quorvel::build
