// The viewer against its model: random sequences from fixed seeds, every step compared, and
// every rule of the model reached by them.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model_run.h"
#include "unprivileged.h"

namespace quorvel::model {
namespace {

// Each rule of the model, by the outcome it notes: the fixed seeds must reach every one.
const std::vector<std::string> kRules = {
    "step: open, confirm",
    "step: open, cancel",
    "step: click",
    "step: key Up",
    "step: key Down",
    "step: key Home",
    "step: key End",
    "step: key PageUp",
    "step: key PageDown",
    "step: type",
    "step: Backspace",
    "step: About",
    "step: rewrite a file",
    "step: remove a file",
    "step: File > Exit",
    "step: start with a name",
    "start: a good file",
    "start: a bad file, its box shown",
    "start: no such file, reported",
    "start: a folder, reported",
    "open: a file",
    "open: tables listed",
    "open: no tables",
    "open: no such file, ignored",
    "open: a folder, ignored",
    "open: cancelled, no name yet",
    "open: cancelled, the same file read again",
    "open: cancelled, the name is no file now",
    "open: ended by the range error",
    "open: the grid keeps an earlier file's rows",
    "open: reads the name an Open met inside it confirmed",
    "open: ended by the I/O error",
    "message: Bad GXT file",
    "message: Bad Header of GXT file",
    "message: Bad index in List Box",
    "message: Bad offset, file is too short!",
    "message: Bad data_offset, file is too short!",
    "error: Range check error.",
    "error: File not found.",
    "error: I/O error 21.",
    "choice: rows shown",
    "choice: a table without rows",
    "choice: range error, grid empty",
    "choice: range error, the rows before it kept",
    "choice: a table of an earlier file read from new bytes",
    "click: another item",
    "click: the chosen item, nothing runs",
    "click: beside the items",
    "key Up: from nothing chosen",
    "key Down: from nothing chosen",
    "key Home: from nothing chosen",
    "key End: from nothing chosen",
    "key PageUp: from nothing chosen",
    "key PageDown: from nothing chosen",
    "key Up: moves",
    "key Down: moves",
    "key Home: moves",
    "key End: moves",
    "key PageUp: moves",
    "key PageDown: moves",
    "key: at its end, nothing runs",
    "key: empty list, nothing runs",
    "type: a fresh prefix",
    "type: added to the prefix",
    "type: chooses an item",
    "type: the chosen item again, runs again",
    "type: no name matches, nothing runs",
    "Backspace: what is left chooses an item",
    "Backspace: what is left matches nothing",
    "Backspace: nothing left, the first item",
    "Backspace: empty list, runs with nothing chosen",
    "exit: at once",
    "exit: after the command in progress",
    "meets: click in open",
    "meets: Exit in open",
    "meets: open in open",
    "meets: open, cancel in open",
    "meets: About in open",
    "meets: click in table choice",
    "meets: open in table choice",
    "meets: open, cancel in table choice",
    "meets: About in table choice",
    "meets: Exit in table choice",
    "meets: nothing, runs after the step",
    "meets: a second step inside the first one's command",
    "step: find, Enter",
    "step: find, Shift+Enter",
    "step: F3",
    "step: Shift+F3",
    "step: Escape in the find field",
    "step: Copy text",
    "step: Copy key",
    "step: Copy row",
    "step: Copy table",
    "step: Copy name",
    "find: no query, the bar opens",
    "find: no table chosen, from the first or the last table",
    "find: from the start of the table chosen",
    "find: a new query, from the current row itself",
    "find: again, past the row found last",
    "find: a hit in the table shown",
    "find: a hit in another table, chosen",
    "find: the table chosen read again",
    "find: the hit's table shown with its error",
    "find: passed over a table whose read ends early",
    "find: the hit is no longer shown once its table was read",
    "find: a key's digits",
    "find: a letter beyond ASCII in its other case",
    "find: went on from the top",
    "find: went on from the end",
    "find: not found",
    "find: not found, the bar opens with the query",
    "find: a query the code page cannot hold",
    "find bar: closed",
    "find bar: closed already",
    "Copy text: the first row",
    "Copy text: a row other than the first",
    "Copy text: no rows, nothing copied",
    "Copy key: a row other than the first",
    "Copy key: no rows, nothing copied",
    "Copy row: a row other than the first",
    "Copy row: no rows, nothing copied",
    "Copy table: a row other than the first",
    "Copy table: no rows, nothing copied",
    "Copy name: the chosen table's name",
    "Copy name: nothing chosen, nothing copied",
    "meets: find in open",
    "meets: find in table choice",
    "meets: click in a find's table read",
    "meets: open in a find's table read",
    "meets: open, cancel in a find's table read",
    "meets: Exit in a find's table read",
    "meets: About in a find's table read",
    "meets: find in a find's table read",
    "step: Key names",
    "step: Copy name of the grid",
    "names: a list read",
    "names: a list without names",
    "names: the dialog cancelled",
    "names: the grid gains the column Name",
    "names: a name met before, kept as first written",
    "names: a second name of a key",
    "names: a list that cannot be read, binary",
    "names: a list that cannot be read, not-utf8",
    "names: a list that cannot be read, long-name",
    "names: a list that cannot be read, missing",
    "names: a list that cannot be read, folder",
    "find: a name's key",
    "find: in a key's name",
    "Copy name of the grid: the key's name",
    "Copy name of the grid: a key without a name, nothing copied",
    "Copy name of the grid: no rows, nothing copied",
    "Copy name of the grid: not in the menu without a names list",
    "step: Characters",
    "characters: the dialog cancelled",
    "characters: standard",
    "characters: code page 1251",
    "characters: code page 1253",
    "characters: letters",
    "characters: letters, chosen again",
    "characters: a table that cannot be read, twice",
    "characters: a table that cannot be read, not-a-byte",
    "characters: a table that cannot be read, too-long",
    "characters: a table that cannot be read, no-character",
    "characters: a table that cannot be read, two-texts",
    "characters: a table that cannot be read, not-utf8",
    "characters: a table that cannot be read, missing",
    "characters: a table that cannot be read, folder",
    "characters: before any file, only the characters change",
    "characters: an empty list, only the characters change",
    "characters: the list and the table chosen read again",
    "characters: the list read again, no table chosen",
    "characters: the list read again ends in the range error",
    "characters: the grid's rows shown through the new table",
    "find: a text under code page 1251",
    "find: a text under code page 1253",
    "find: a text under letters",
    "find: a byte of several characters",
    "find: a letter that another byte shows too",
    "find: a letter that folds to another than its small letter",
    "find: a query the code page cannot hold",
    "copy: a text through a table other than the standard",
    "copy: a table's name through a table other than the standard",
    "open: a file of the wide layout",
    "open: a file of the named layout",
    "open: a file of the bare layout",
    "open: a file of the lettered layout",
    "choice: a named block refused, Bad offset, file is too short!",
    "choice: a named block refused, Bad data_offset, file is too short!",
    "choice: a 16-bit text without its end",
    "find: in a named key",
    "find: in a 16-bit text",
    "find: in a 16-bit text, a query no byte shows",
    "copy: a row of a named key",
    "copy: a row of a 16-bit text",
};

// Where a file can be made unreadable: these, besides the rules above that the run without
// unreadable files reaches.
const std::vector<std::string> kUnreadableRules = {
    "step: make a file unreadable",
    "error: File access denied.",
};

// Replays one sequence for each seed and then checks that, together, they reached the rules asked
// for. Failures are not fatal, so one run reports each seed that disagrees and each rule missed.
void runFixedSeeds(std::uint64_t firstSeed, std::uint64_t seeds, bool unreadableFiles) {
    // Shared by all seeds: a rule counts as reached when any one sequence reaches it.
    Coverage coverage;
    // The range is half open: a first seed of 1 and 300 seeds run 1 to 300.
    for (std::uint64_t seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        // The sequence follows from these three values. Changing the length, the number of seeds
        // or the generator changes which outcomes occur, so the check at the end can fail although
        // window and model agree.
        const Sequence steps = generate(seed, kSequenceLength, unreadableFiles);
        // Only whether there is a disagreement matters here. The report is given the whole
        // sequence and shows a shrunk one with its own difference, so the one found here is not
        // passed on.
        if (replay(steps, &coverage)) {
            ADD_FAILURE() << failureReport(seed, steps, unreadableFiles);
        }
    }
    // Printed on success too, so that a rule reached only a few times can be noticed before a
    // change makes it drop to zero. The last seed is first plus count less one: 1 + 300 - 1 = 300.
    std::cout << "Steps and outcomes of seeds " << firstSeed << " to " << firstSeed + seeds - 1
              << (unreadableFiles ? ", with unreadable files" : "") << ":\n";
    // Comes before the check below, because looking up a missing outcome with [] adds it with a
    // count of zero, and such entries would then be printed as well.
    for (const auto& [outcome, count] : coverage) {
        std::cout << std::setw(8) << count << "  " << outcome << '\n';
    }
    // With unreadable files just the two extra rules are asked for, since the other run answers
    // for the long list.
    for (const std::string& rule : unreadableFiles ? kUnreadableRules : kRules) {
        // The lookup is by exact text: a rule spelled differently from the outcome the model notes
        // counts as never reached.
        EXPECT_GT(coverage[rule], 0) << "no fixed seed reaches: " << rule;
    }
}

// Sequences that once made the window and the model disagree, each with the outcome it is about.
TEST(ViewerModel, KeptSequencesAgree) {
    // Builds an Open that confirms a file. The inner steps are those met while this Open's command
    // is still running, not steps that follow it.
    const auto open = [](int slot, std::vector<InnerStep> inner = {}) {
        Step s;
        s.kind = StepKind::OpenConfirm;
        s.slot = slot;
        s.inner = std::move(inner);
        return s;
    };
    // An Open met inside another step's command, for use in a step's inner list.
    const auto meetsOpen = [](int slot) { return InnerStep{InnerKind::OpenConfirm, slot, 0}; };
    // Slots are plain numbers. For some files the slot is the Content value itself, which needs a
    // cast; others have a constant such as kFolderSlot or kMissingSlot.
    const int many = static_cast<int>(Content::Many);
    // A table choice by key with two Opens inside. The order of the inner steps counts: the second
    // is met within the command of the first, so it is the folder, confirmed last, that the outer
    // Open goes on to read, ending in I/O error 21.
    Step pageDown;
    pageDown.kind = StepKind::Key;
    pageDown.key = NavKey::PageDown;
    pageDown.inner = {meetsOpen(many), meetsOpen(kFolderSlot)};
    // The first inner step is a cancelled Open, which reads the current name again; the second
    // confirms a missing file while that is under way, and so the reread ends in "File not found."
    Step backspace;
    backspace.kind = StepKind::Backspace;
    backspace.delayMs = 500;
    backspace.inner = {InnerStep{InnerKind::OpenCancel, 0, 0}, meetsOpen(kMissingSlot)};

    // Reads one names list. Lists add up over a sequence, which is how a key can get a second name
    // from the second list.
    const auto keyNames = [](NamesList list) {
        Step s;
        s.kind = StepKind::KeyNames;
        s.names = list;
        return s;
    };
    // Rows count from 0, so this is the first item of the list.
    Step chooseNamed;
    chooseNamed.kind = StepKind::Click;
    chooseNamed.row = 0;
    Step findTwins;
    findTwins.kind = StepKind::Find;
    // The query is a number, not a text. This one is given relative to kFindQueryCount and not
    // looked up by findText.
    findTwins.query = kFindQueryCount + 1;  // "twin_"
    Step copyKeyName;
    copyKeyName.kind = StepKind::Copy;
    // Copies the name of a key in the grid; CopyKind::Name, used further down, copies the name of
    // the chosen table instead.
    copyKeyName.copy = CopyKind::KeyName;

    // Chooses a table of characters. The table may be one that cannot be read, such as Twice, and
    // the step then leaves the earlier choice in force.
    const auto characters = [](CharactersTable table) {
        Step s;
        s.kind = StepKind::Characters;
        s.characters = table;
        return s;
    };
    // Lets a case spell its query as text, although the step stores a position in kFindQueries.
    const auto findText = [](std::string_view query) {
        Step s;
        s.kind = StepKind::Find;
        // The text must stand in kFindQueries, spelled the same way: for one that does not,
        // std::find returns the end, and the result would be the length of the table instead of
        // the position of a query.
        s.query =
            static_cast<int>(std::find(std::begin(kFindQueries), std::end(kFindQueries), query) -
                             std::begin(kFindQueries));
        return s;
    };
    // Copies whatever is current when the step runs, so its place after a find or a click decides
    // what is copied.
    const auto copyOf = [](CopyKind kind) {
        Step s;
        s.kind = StepKind::Copy;
        s.copy = kind;
        return s;
    };
    // The layout files have slots of their own, in the order of the enumerators from Wide on: Wide
    // gives kLayoutSlot + 0, the enumerator after it kLayoutSlot + 1. Reordering either side alone
    // would open another file than the one named.
    const auto layoutSlot = [](Content content) {
        return kLayoutSlot + static_cast<int>(content) - static_cast<int>(Content::Wide);
    };
    // Clicks an item as a step of its own; a click met inside a command is an InnerStep instead.
    const auto click = [](int row) {
        Step s;
        s.kind = StepKind::Click;
        s.row = row;
        return s;
    };

    // The outcomes show that a sequence still does what its name says. Agreement alone would not,
    // because a sequence that no longer reaches its special situation agrees too.
    struct Case {
        const char* name;
        Sequence steps;
        std::vector<std::string> outcomes;
    };
    // The order within a sequence carries the meaning. Both names lists are read before the table
    // is chosen and searched, so the copied key has two names by then. Twice is tried while
    // Letters is in force, which shows that a refused table changes nothing, before Greek replaces
    // it. Cyrillic is chosen before any file is open, so it must apply to the file opened next.
    // The outcome "a key's two names" is not in kRules, so only this test asks for it.
    const Case cases[] = {
        {"an Open met inside an Open confirms a name that is no file; the outer one reads it",
         {open(static_cast<int>(Content::KeyBlock), {meetsOpen(kMissingSlot)})},
         {"open: reads the name an Open met inside it confirmed", "error: File not found."}},
        {"an Open met inside a table choice meets one that confirms the folder",
         {pageDown},
         {"open: reads the name an Open met inside it confirmed", "error: I/O error 21.",
          "meets: a second step inside the first one's command"}},
        {"a cancelled Open met inside a table choice rereads, and meets one naming no file",
         {open(static_cast<int>(Content::BadHeader), {InnerStep{InnerKind::Click, 0, 4}}),
          backspace},
         {"open: reads the name an Open met inside it confirmed", "error: File not found.",
          "message: Bad index in List Box"}},
        {"two lists name one key twice: the grid shows both names and Copy name copies them",
         {open(kNamedSlot), keyNames(NamesList::Greetings), keyNames(NamesList::More), chooseNamed,
          findTwins, copyKeyName},
         {"names: a second name of a key", "find: in a key's name",
          "Copy name of the grid: a key's two names"}},
        {"the letters table: a byte of two characters found and copied; a bad table changes "
         "nothing; code page 1253 reads the table shown again, a final sigma found by a sigma",
         {open(kLettersSlot), characters(CharactersTable::Letters), findText("ΩΛ"),
          copyOf(CopyKind::Text), characters(CharactersTable::Twice),
          characters(CharactersTable::Greek), findText("ΣΟΦΊΑΣ"), copyOf(CopyKind::Row)},
         {"find: a byte of several characters", "characters: a table that cannot be read, twice",
          "characters: the list and the table chosen read again",
          "find: a letter that folds to another than its small letter"}},
        {"a code page chosen before any file shows the file opened after it",
         {characters(CharactersTable::Cyrillic), open(kLettersSlot), click(0), findText("ЖИВ"),
          copyOf(CopyKind::Name)},
         {"characters: before any file, only the characters change",
          "find: a text under code page 1251",
          "copy: a table's name through a table other than the standard"}},
        {"the layouts: a named block without TDAT refused, a named key found through the "
         "characters and copied, a 16-bit text found by letters no byte shows",
         {open(layoutSlot(Content::KeyedBad)), click(2), open(layoutSlot(Content::Keyed)), click(1),
          findText("kà"), copyOf(CopyKind::Row), open(layoutSlot(Content::Wide)), findText("ЖУК"),
          copyOf(CopyKind::Text)},
         {"choice: a named block refused, Bad data_offset, file is too short!",
          "find: in a named key", "copy: a row of a named key",
          "find: in a 16-bit text, a query no byte shows", "copy: a row of a 16-bit text"}},
        {"rows an Open left in the grid show through the new table though the list is read anew",
         {open(kLettersSlot), click(1), open(static_cast<int>(Content::One)),
          characters(CharactersTable::Greek)},
         {"characters: the grid's rows shown through the new table"}},
    };
    // Each sequence is replayed from the start, so the cases do not depend on one another and a
    // new one can go anywhere in the array.
    for (const Case& c : cases) {
        // Puts the case's name on each failure reported until this pass of the loop ends,
        // including those of the outcome checks.
        SCOPED_TRACE(c.name);
        // New for each case, unlike in runFixedSeeds: an outcome reached by another case must not
        // count for this one.
        Coverage coverage;
        // These sequences are short already, so the difference is shown as found, without
        // shrinking.
        if (const auto d = replay(c.steps, &coverage)) {
            // Steps are counted from 1 in the message. A difference before any step is stored as
            // -1 in an unsigned index, and adding 1 wraps it to 0, so "after step 0" means that
            // the two differed at the start.
            ADD_FAILURE() << "after step " << d->step + 1 << ":\n" << d->difference;
        }
        // Checked even after a disagreement, since the failure above does not end the test.
        for (const std::string& outcome : c.outcomes) {
            EXPECT_GT(coverage[outcome], 0) << outcome;
        }
    }
}

TEST(ViewerModel, FixedSeedsAgreeWithTheWindowAndReachEveryRule) {
    // One run must reach the whole of kRules. If a new rule is too rare for these 300 sequences,
    // the test fails for that rule even though nothing disagrees.
    runFixedSeeds(1, 300, false);
}

// Only permission bits make a file unreadable, and they do not stop the superuser: as root this
// runs again as nobody.
TEST(ViewerModel, FixedSeedsWithUnreadableFilesAgreeAsAnUnprivilegedUser) {
    // On false there is nothing left to do in this process, and the test ends without running a
    // seed here.
    if (!testing::runsUnprivileged()) {
        return;
    }
    // Seeds 100001 to 100150, apart from the 1 to 300 of the test above, so no seed is used by
    // both. Only kUnreadableRules are demanded, which is why half as many sequences can do.
    runFixedSeeds(100001, 150, true);
}

}  // namespace
}  // namespace quorvel::model
