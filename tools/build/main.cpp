// quorvel-build: builds a GXT file from the rows quorvel-dump --all prints, the other half of
// keeping a file's texts as text. The only program of the project that writes a file, and it
// writes only OUT, through a temporary file beside it.
#include <unistd.h>

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "files.h"
#include "like_build.h"
#include "quorvel/bytes.h"
#include "quorvel/characters.h"
#include "quorvel/errors.h"
#include "quorvel/make_up.h"
#include "source_build.h"
#include "windows_entry.h"

namespace {

using namespace quorvel::build;

constexpr int kStatusOk = 0;
constexpr int kStatusRefused = 2;  // a refused source, or a file that cannot be read or written
constexpr int kStatusUsage = 64;

// All of text to a descriptor; false when it cannot be written.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const auto n = ::write(fd, text.data(), static_cast<unsigned>(text.size()));
        if (n <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Errors writing standard error are ignored: there is nowhere left to report them.
void writeError(std::string_view text) {
    writeAll(STDERR_FILENO, text);
}

int usageError(const std::string& what) {
    writeError("quorvel-build: " + what + "\n" + std::string(kUsage));
    return kStatusUsage;
}

int failure(const std::string& label, const std::string& what) {
    writeError(label + ": " + what + "\n");
    return kStatusRefused;
}

// The problems as they come, each a line of standard error led by SOURCE and the line, gathered
// into writes of some size.
class Reports {
public:
    explicit Reports(std::string label) : label_(std::move(label)) {}
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;
    ~Reports() { writeError(text_); }

    void add(const Problem& problem) {
        text_ += label_;
        if (problem.line != 0) {
            text_ += ':' + std::to_string(problem.line);
        }
        text_ += ": " + problem.text + "\n";
        if (text_.size() >= (std::size_t{1} << 16)) {
            writeError(text_);
            text_.clear();
        }
    }

private:
    std::string label_;
    std::string text_;
};

int run(const std::vector<std::string_view>& args) {
    Options options;
    if (const auto wrong = parseArguments(args, options)) {
        return usageError(*wrong);
    }
    if (options.mode == Mode::Help || options.mode == Mode::Version) {
        const std::string text = options.mode == Mode::Help ? std::string(kUsage)
                                                            : "quorvel-build " QUORVEL_VERSION "\n";
        return writeAll(STDOUT_FILENO, text) ? kStatusOk : kStatusRefused;
    }
    const bool standardInput = options.source == "-";
    const std::string label = standardInput ? "standard input" : options.source;
    if (options.output) {
        const std::string& out = *options.output;
        if (!standardInput && sameFile(out, options.source)) {
            return usageError("OUT " + quoted(out) + " is SOURCE itself");
        }
        if (options.like && sameFile(out, *options.like)) {
            return usageError("OUT " + quoted(out) + " is the --like file itself");
        }
        if (quorvel::FolderExists(out)) {
            return failure(out, "a folder, not a file to write");
        }
        if (const std::string folder = folderOf(out); !quorvel::FolderExists(folder)) {
            return failure(out, "no folder " + quoted(folder));
        }
    }
    quorvel::Characters characters;
    try {
        if (options.charactersFile) {
            characters = quorvel::Characters::fromFile(*options.charactersFile);
        } else if (options.codePage) {
            characters = quorvel::Characters::codePage(*options.codePage);
        }
    } catch (const quorvel::CharactersError& e) {
        writeError(std::string(e.what()) + "\n");
        return kStatusRefused;
    }
    // The file to build as, described before the source is read: a file the reader refuses
    // is refused here with the reader's message.
    std::optional<quorvel::FileMakeUp> like;
    std::optional<Conventions> conventions;
    if (options.like) {
        const std::string& path = *options.like;
        try {
            if (!quorvel::FileExists(path)) {
                return failure(path, "File not found.");
            }
            like = quorvel::describeMakeUp(quorvel::readWholeFile(path));
        } catch (const quorvel::RunTimeError& e) {
            return failure(path, quorvel::withFullStop(e.what()));
        } catch (const quorvel::MakeUpError& e) {
            return failure(path,
                           (e.table() ? characters.toUtf8(e.tableName()) + ": " : "") + e.what());
        }
        conventions = conventionsOf(*like, characters);
        std::string warnings;
        for (const std::string& warning : conventions->warnings) {
            warnings += path + ": " + warning + "\n";
        }
        writeError(warnings);
    }
    SourceBytes source;
    try {
        if (standardInput) {
            source.read = readStandardInput();
        } else if (quorvel::FolderExists(options.source)) {
            return failure(label, "a folder, not a source");
        } else if (!quorvel::FileExists(options.source)) {
            return failure(label, "File not found.");
        } else {
            source = readSourceFile(options.source);
        }
    } catch (const quorvel::RunTimeError& e) {
        return failure(label, quorvel::withFullStop(e.what()));
    }

    const BuildSettings settings{sourceFormatOf(options), options.layout, options.letter};
    const CharacterWriter writer(characters);
    std::optional<BuiltFile> file;
    std::optional<std::string> likeBytes;
    {
        Reports reports(label);
        Problems problems(options.mode == Mode::Check,
                          [&reports](const Problem& problem) { reports.add(problem); });
        if (like) {
            likeBytes = buildLike(source.text(), settings.format, *like, *conventions, characters,
                                  writer, *options.like, problems);
        } else {
            file = buildFromSource(source.text(), settings, writer, problems);
        }
    }
    if (!file && !likeBytes) {
        return kStatusRefused;
    }
    if (options.mode == Mode::Check) {
        return kStatusOk;
    }
    source = SourceBytes();  // its memory is not needed while the file is written
    like.reset();
    try {
        OutputFile out(*options.output);
        if (likeBytes) {
            out.write(*likeBytes);
        } else {
            writeBuiltFile(settings, *file, out);
        }
        out.commit();
    } catch (const quorvel::RunTimeError& e) {
        return failure(*options.output, quorvel::withFullStop(e.what()));
    }
    return kStatusOk;
}

}  // namespace

#ifdef _WIN32

// Windows: UTF-16 arguments and binary standard streams (windows_entry.h).
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> arguments = quorvel::tools::startOnWindows(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
#else
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
#endif
    try {
        return run(args);
    } catch (const std::bad_alloc&) {
        writeError("Out of memory.\n");
    } catch (const std::exception& e) {
        writeError(quorvel::withFullStop(e.what()) + "\n");
    }
    return kStatusRefused;
}
