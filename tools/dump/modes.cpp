// The modes that print one file: the directory is read first (and the header row printed once
// the file is in), then the table or tables asked for.
#include "modes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quorvel/source_text.h>
#include "dump_output.h"
#include "input.h"
#include "status.h"

namespace quorvel::dump {

using formats::OutputBuffer;
using formats::tsvField;

namespace {

// Every table in list order, each line led by the table's name. A table that stops is reported
// with its name and the next one follows; the status is the worst of the tables'.
int dumpAll(GxtState& state, DumpOutput& output, OutputBuffer& out) {
    int status = kStatusOk;
    const std::vector<std::string>& names = output.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        output.setRowPrefix(formats::rowPrefix(out.format(), names[i]));
        const int table = runStep(out, output, tsvField(names[i]) + ": ",
                                  [&] { state.readEntries(static_cast<std::int64_t>(i), output); });
        status = std::max(status, table);
        // The rows are printed; the entries need not be kept in memory for the next table.
        state.releaseEntries(static_cast<std::int64_t>(i));
    }
    return status;
}

// --find QUERY FILE: every hit, as --all prints rows, found as the viewer's Find all finds them.
// A table whose block is bad is passed over, as Find passes it.
int findRun(const GxtState& state, const std::string& text, const KeyNameList* keyNames,
            DumpOutput& output, OutputBuffer& out) {
    FindQuery query(text, state.characters());
    if (keyNames != nullptr) {
        query.useNames(keyNames);
    }
    const std::vector<std::string>& names = output.names();
    std::optional<std::size_t> prefixTable;
    bool found = false;
    state.findAll(query, [&](const FindHit& hit) {
        if (prefixTable != hit.table) {
            prefixTable = hit.table;
            output.setRowPrefix(formats::rowPrefix(out.format(), names[hit.table]));
        }
        output.printRow(hit.key, hit.name, hit.text, hit.width);
        found = true;
        return true;
    });
    return found ? kStatusOk : kStatusMessage;
}

// --info FILE: the layout, the tables, the entries every table has as far as it can be read (the
// rows --all prints, counted) and the texts' width, one a line. A table that stops is reported
// as --all reports it, and the status is --all's.
int infoRun(GxtState& state, DumpOutput& output, OutputBuffer& out) {
    const int status = dumpAll(state, output, out);
    out.append("layout " + std::string(layoutName(state.layout())) + "\n");
    out.append("tables " + std::to_string(state.tables.size()) + "\n");
    out.append("entries " + std::to_string(output.rows()) + "\n");
    out.append(state.textWidth() == TextWidth::Bits16 ? "texts 16-bit\n" : "texts 8-bit\n");
    return status;
}

}  // namespace

int dumpFile(const Options& options, const KeyNameList* keyNames, const Characters& characters,
             OutputBuffer& out) {
    GxtState state;
    state.useCharacters(characters);
    state.fileName = options.file;
    if (!readsStandardInput(options.file) && !FileExists(state.fileName)) {
        report(out, "File not found.");
        return kStatusError;
    }
    const bool names = options.mode == Mode::Names;
    const bool info = options.mode == Mode::Info;
    const bool all = options.mode == Mode::All || options.mode == Mode::Find || info;
    // A source text's label names its table in every mode, so the names are kept for INDEX too.
    const bool source = options.format == formats::Format::Source;
    out.setFormat(options.format);
    DumpOutput output(out, names, all || options.tableName || source, keyNames);
    if (info) {
        output.countRowsOnly();
    }
    output.setRowPrefix(formats::rowPrefix(out.format(), std::nullopt));
    // The header row comes once the file has been read, before its first name or row; names
    // lists, which name hashes, are refused before it for a file keyed by names.
    bool namesRefused = false;
    int status = runStep(out, output, "", [&] {
        readInput(state);
        if (keyNames != nullptr && keysAreNames(layoutOf(*state.loadedBytes))) {
            namesRefused = true;
            return;
        }
        if (!info) {
            out.append(formats::headerLine(out.format(), names, all, keyNames != nullptr));
        }
        if (source && !info) {
            out.append(formats::sourceHeaderLine(
                readsStandardInput(options.file) ? std::nullopt
                                                 : std::optional<std::string_view>(options.file)));
        }
        state.readDirectory(output);
    });
    if (namesRefused) {
        report(out, namesNeedHashes(options.file, layoutOf(*state.loadedBytes)));
        return kStatusUsage;
    }
    if (options.mode == Mode::Find && status != kStatusOk) {
        status = kStatusError;  // a file Find cannot search
    }
    std::int64_t index = options.index;  // or the named table's
    if (status == kStatusOk && options.tableName) {
        const std::vector<std::string>& list = output.names();
        const auto named = std::find(list.begin(), list.end(), *options.tableName);
        if (named == list.end()) {
            report(out, "No table named \"" + tsvField(*options.tableName) + "\"");
            status = kStatusMessage;
        } else {
            index = named - list.begin();
        }
    }
    if (status == kStatusOk && options.mode == Mode::Table) {
        const std::vector<std::string>& list = output.names();
        if (source && index >= 0 && static_cast<std::uint64_t>(index) < list.size()) {
            output.setRowPrefix(
                formats::rowPrefix(out.format(), list[static_cast<std::size_t>(index)]));
        }
        status = runStep(out, output, "", [&] { state.readEntries(index, output); });
    } else if (status == kStatusOk && options.mode == Mode::Find) {
        status = findRun(state, options.query, keyNames, output, out);
    } else if (status == kStatusOk && info) {
        status = infoRun(state, output, out);
    } else if (status == kStatusOk && all) {
        status = dumpAll(state, output, out);
    }
    out.flush();
    return status;
}

std::string namesNeedHashes(const std::string& file, Layout layout) {
    return "quorvel-dump: --names is for files keyed by hashes; " +
           tsvField(readsStandardInput(file) ? "standard input" : file) + " is keyed by names (" +
           std::string(layoutName(layout)) + " layout)";
}

int hashRun(const Options& options, OutputBuffer& out) {
    for (const std::string& name : options.hashNames) {
        char key[8];
        writeKeyText(keyOfName(name), key);
        out.append(std::string_view(key, sizeof key));
        out.append("\t" + tsvField(name) + "\n");
    }
    out.flush();
    return kStatusOk;
}

}  // namespace quorvel::dump
