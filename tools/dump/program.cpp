// The run: the arguments read, then what every mode needs first (the names lists, the
// characters), then the mode; errors no mode catches end it here.
#include "program.h"

#include <exception>
#include <new>
#include <string>

#include <unistd.h>

#include "arguments.h"
#include "compare_run.h"
#include "modes.h"
#include "output.h"
#include "quorvel/gxt.h"
#include "quorvel/key_names.h"
#include "status.h"

namespace quorvel::dump {

using formats::OutputBuffer;

namespace {

// The characters of --characters TABLE or --code-page N (or of their --other- forms), or the
// standard table. Throws CharactersError.
Characters charactersOf(const std::optional<std::string>& file, std::optional<int> codePage) {
    if (file) {
        return Characters::fromFile(*file);
    }
    if (codePage) {
        return Characters::codePage(*codePage);
    }
    return Characters();
}

int run(const std::vector<std::string_view>& args, OutputBuffer& out) {
    Options options;
    if (const auto wrong = parseArguments(args, options)) {
        writeStandardError("quorvel-dump: " + *wrong + "\n" + std::string(kUsage));
        return kStatusUsage;
    }
    if (options.mode == Mode::Help || options.mode == Mode::Version) {
        out.append(options.mode == Mode::Help ? kUsage : "quorvel-dump " QUORVEL_VERSION "\n");
        out.flush();
        return kStatusOk;
    }
    if (options.mode == Mode::Hash) {
        return hashRun(options, out);
    }
    // The names lists are read whole before anything else, in every mode. They are kept until
    // the process ends, never freed: freeing a million names one by one costs a good part of
    // the time reading them took.
    static KeyNameList& keyNameList = *new KeyNameList;
    try {
        for (const std::string& list : options.nameLists) {
            keyNameList.addFile(list);
        }
    } catch (const NameListError& e) {
        writeStandardError(std::string(e.what()) + "\n");
        return kStatusError;
    }
    const KeyNameList* keyNames = options.nameLists.empty() ? nullptr : &keyNameList;
    Characters characters;
    Characters otherCharacters;
    try {
        characters = charactersOf(options.charactersFile, options.codePage);
        // OTHER is shown as FILE is unless it has characters of its own.
        otherCharacters = options.otherCharactersFile || options.otherCodePage
                              ? charactersOf(options.otherCharactersFile, options.otherCodePage)
                              : characters;
    } catch (const CharactersError& e) {
        writeStandardError(std::string(e.what()) + "\n");
        return kStatusError;
    }
    out.setCharacters(characters);
    if (options.mode == Mode::Compare) {
        return compareRun(options, keyNames, characters, otherCharacters, out);
    }
    return dumpFile(options, keyNames, characters, out);
}

// Ends a run that failed outside any reading step (writing standard output, or memory): what
// can still be written goes out before the report (after a failed write, nothing can).
int fail(OutputBuffer& out, const std::string& text) {
    try {
        out.flush();
    } catch (const std::exception&) {
    }
    writeStandardError(text + "\n");
    return kStatusError;
}

}  // namespace

int runProgram(const std::vector<std::string_view>& args) {
    DescriptorSink standardOutput(STDOUT_FILENO);
    OutputBuffer out(standardOutput);
    try {
        return run(args, out);
    } catch (const std::bad_alloc&) {
        return fail(out, "Out of memory.");
    } catch (const std::exception& e) {
        return fail(out, withFullStop(e.what()));
    }
}

}  // namespace quorvel::dump
