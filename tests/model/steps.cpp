#include "steps.h"

#include <functional>
#include <random>
#include <sstream>

namespace quorvel::model {

bool isChoice(StepKind kind) {
    return kind == StepKind::Click || kind == StepKind::Key || kind == StepKind::Type ||
           kind == StepKind::Backspace;
}

bool isOpen(StepKind kind) {
    return kind == StepKind::OpenConfirm || kind == StepKind::OpenCancel;
}

const char* navKeyName(NavKey key) {
    switch (key) {
        case NavKey::Up:
            return "Up";
        case NavKey::Down:
            return "Down";
        case NavKey::Home:
            return "Home";
        case NavKey::End:
            return "End";
        case NavKey::PageUp:
            return "PageUp";
        case NavKey::PageDown:
            return "PageDown";
    }
    return "?";
}

const char* innerKindName(InnerKind kind) {
    switch (kind) {
        case InnerKind::Click:
            return "click";
        case InnerKind::OpenConfirm:
            return "open";
        case InnerKind::OpenCancel:
            return "open, cancel";
        case InnerKind::About:
            return "About";
        case InnerKind::Exit:
            return "Exit";
        case InnerKind::Find:
            return "find";
    }
    return "?";
}

const char* copyKindName(CopyKind kind) {
    switch (kind) {
        case CopyKind::Text:
            return "Copy text";
        case CopyKind::Key:
            return "Copy key";
        case CopyKind::Row:
            return "Copy row";
        case CopyKind::Table:
            return "Copy table";
        case CopyKind::Name:
            return "Copy name";
        case CopyKind::KeyName:
            return "Copy name of the grid";
    }
    return "?";
}

std::string describeFind(int query, bool backward) {
    if (query < 0) {
        return backward ? "Shift+F3" : "F3";
    }
    return std::string("find \"") + kFindQueries[query] +
           (backward ? "\", Shift+Enter" : "\", Enter");
}

std::string describe(const Step& s) {
    std::ostringstream out;
    switch (s.kind) {
        case StepKind::OpenConfirm:
            out << "open " << slotName(s.slot);
            break;
        case StepKind::OpenCancel:
            out << "open, cancel";
            break;
        case StepKind::Click:
            out << "click row " << s.row;
            break;
        case StepKind::Key:
            out << "key " << navKeyName(s.key);
            break;
        case StepKind::Type:
            out << "type '" << s.ch << "' after " << s.delayMs << " ms";
            break;
        case StepKind::Backspace:
            out << "Backspace after " << s.delayMs << " ms";
            break;
        case StepKind::About:
            out << "About, OK";
            break;
        case StepKind::Rewrite:
            out << "rewrite " << slotName(s.slot) << " as " << contentName(s.content);
            break;
        case StepKind::Lock:
            out << "make " << slotName(s.slot) << " unreadable";
            break;
        case StepKind::Remove:
            out << "remove " << slotName(s.slot);
            break;
        case StepKind::Exit:
            out << "File > Exit";
            break;
        case StepKind::Start:
            out << "start with " << slotName(s.slot);
            break;
        case StepKind::Find:
            out << describeFind(s.query, s.backward);
            break;
        case StepKind::FindClose:
            out << "Escape in the find field";
            break;
        case StepKind::Copy:
            out << copyKindName(s.copy);
            break;
        case StepKind::KeyNames:
            out << "Key names, " << (s.names ? namesListFile(*s.names) : "cancel");
            break;
        case StepKind::Characters:
            out << "Characters, "
                << (!s.characters                ? std::string("cancel")
                    : isTableFile(*s.characters) ? charactersFile(*s.characters)
                                                 : std::string(charactersTableName(*s.characters)));
            break;
    }
    for (const InnerStep& inner : s.inner) {
        out << " [meets: ";
        if (inner.kind == InnerKind::Find) {
            out << describeFind(inner.query, inner.backward);
        } else {
            out << innerKindName(inner.kind);
        }
        if (inner.kind == InnerKind::Click) {
            out << " row " << inner.row;
        } else if (inner.kind == InnerKind::OpenConfirm) {
            out << ' ' << slotName(inner.slot);
        }
        out << ']';
    }
    return out.str();
}

std::string describe(const Sequence& steps) {
    std::ostringstream out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        out << "  " << i + 1 << ". " << describe(steps[i]) << '\n';
    }
    return out.str();
}

namespace {

// How the steps met inside a step are drawn: up to two, the first with firstPercent odds, the
// second with secondPercent; of each, by a draw below 100, Exit below exit, a click below
// click, an Open confirming a name below open (now and then the words file's with wordsFile),
// a cancelled Open below cancel, a find below find, About from there on.
struct InnerOdds {
    int exit, click, open, cancel, find;
    int firstPercent, secondPercent;
    bool wordsFile;
};

template <typename DrawFind>
void drawInner(Step& s, const std::function<int(int)>& pick, const InnerOdds& odds,
               DrawFind drawFind) {
    for (int k = 0; k < 2 && pick(100) < (k == 0 ? odds.firstPercent : odds.secondPercent); ++k) {
        if (!s.inner.empty() && s.inner.back().kind == InnerKind::About) {
            break;
        }
        InnerStep inner;
        const int i = pick(100);
        if (i < odds.exit) {
            inner.kind = InnerKind::Exit;
        } else if (i < odds.click) {
            inner.kind = InnerKind::Click;
            inner.row = pick(5);
        } else if (i < odds.open) {
            inner.kind = InnerKind::OpenConfirm;
            inner.slot = odds.wordsFile && pick(3) == 0 ? kWordsSlot : pick(kSlotCount);
        } else if (i < odds.cancel) {
            inner.kind = InnerKind::OpenCancel;
        } else if (i < odds.find) {
            inner.kind = InnerKind::Find;
            drawFind(inner);
        } else {
            inner.kind = InnerKind::About;
        }
        s.inner.push_back(inner);
    }
}

// The find and copy steps, drawn from a generator of their own and put between the steps drawn
// first, which stay what they were for every seed; a quarter of the seeds get none. A find may
// meet input in the table read it starts, and a step drawn first that runs an Open or a table
// choice may meet a find in its handling of waiting messages.
void addFindSteps(std::uint64_t seed, Sequence& steps) {
    std::mt19937_64 random(seed ^ 0x46494E44ULL);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(4) == 0) {
        return;
    }
    const auto find = [&](auto& step) {
        // Now and then a query typed again: F3 is drawn more often than any one query.
        step.query = pick(3) == 0 ? -1 : pick(kFindQueryCount);
        step.backward = pick(4) == 0;
    };
    Sequence mixed;
    for (Step& old : steps) {
        if ((isOpen(old.kind) || isChoice(old.kind)) && old.inner.size() < 2 && pick(100) < 15) {
            InnerStep inner;
            inner.kind = InnerKind::Find;
            find(inner);
            const bool aboutLast = !old.inner.empty() && old.inner.back().kind == InnerKind::About;
            old.inner.insert(aboutLast ? old.inner.end() - 1 : old.inner.end(), inner);
        }
        mixed.push_back(old);
        while (pick(100) < 30) {
            Step s;
            const int r = pick(100);
            if (r < 55) {
                s.kind = StepKind::Find;
                find(s);
            } else if (r < 60) {
                s.kind = StepKind::FindClose;
            } else if (r < 85) {
                s.kind = StepKind::Copy;
                s.copy = static_cast<CopyKind>(pick(5));
            } else {
                s.kind = StepKind::OpenConfirm;
                s.slot = kWordsSlot;
            }
            if (s.kind == StepKind::Find) {
                drawInner(s, pick, {6, 45, 65, 72, 92, 35, 25, true}, find);
            }
            mixed.push_back(s);
        }
    }
    steps = std::move(mixed);
}

// The key names steps, drawn from a generator of their own and put between the steps drawn
// before, which stay what they were for every seed; a third of the seeds get none. Beside Key
// names... itself: the named file opened, finds of names and of parts of names, and the grid's
// Copy name.
void addKeyNamesSteps(std::uint64_t seed, Sequence& steps) {
    std::mt19937_64 random(seed ^ 0x4E414D4553ULL);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(3) == 0) {
        return;
    }
    Sequence mixed;
    for (const Step& old : steps) {
        mixed.push_back(old);
        while (pick(100) < 25) {
            Step s;
            const int r = pick(100);
            if (r < 30) {
                s.kind = StepKind::KeyNames;
                const int list = pick(kNamesListCount + 1);
                if (list < kNamesListCount) {
                    s.names = static_cast<NamesList>(list);
                }
            } else if (r < 50) {
                s.kind = StepKind::OpenConfirm;
                s.slot = kNamedSlot;
            } else if (r < 62) {
                s.kind = StepKind::Click;
                s.row = pick(2);
            } else if (r < 82) {
                s.kind = StepKind::Find;
                s.query = pick(3) == 0 ? pick(kFindQueryCount)
                                       : kFindQueryCount + pick(kNamesQueryEnd - kFindQueryCount);
                s.backward = pick(4) == 0;
            } else {
                s.kind = StepKind::Copy;
                s.copy = CopyKind::KeyName;
            }
            mixed.push_back(s);
        }
    }
    steps = std::move(mixed);
}

// The characters steps, drawn from a generator of their own and put between the steps drawn
// before, which stay what they were for every seed; a third of the seeds get none. Beside
// Characters... itself: the letters file and the words file opened, a table chosen, finds of the
// letters the tables show, and the Copy commands of texts and table names.
void addCharactersSteps(std::uint64_t seed, Sequence& steps) {
    std::mt19937_64 random(seed ^ 0x4348415253ULL);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(3) == 0) {
        return;
    }
    Sequence mixed;
    for (const Step& old : steps) {
        mixed.push_back(old);
        while (pick(100) < 25) {
            Step s;
            const int r = pick(100);
            if (r < 30) {
                s.kind = StepKind::Characters;
                // The good choices twice as often as each bad one.
                const int table = pick(kCharactersTableCount + 5);
                if (table < kCharactersTableCount) {
                    s.characters = static_cast<CharactersTable>(table);
                } else if (table < kCharactersTableCount + 4) {
                    s.characters = static_cast<CharactersTable>(table - kCharactersTableCount);
                }
            } else if (r < 47) {
                s.kind = StepKind::OpenConfirm;
                s.slot = pick(4) == 0 ? kWordsSlot : kLettersSlot;
            } else if (r < 60) {
                s.kind = StepKind::Click;
                s.row = pick(3);
            } else if (r < 85) {
                s.kind = StepKind::Find;
                s.query = pick(4) == 0
                              ? pick(kFindQueryCount)
                              : kNamesQueryEnd + pick(kCharactersQueryEnd - kNamesQueryEnd);
                s.backward = pick(4) == 0;
            } else {
                s.kind = StepKind::Copy;
                static constexpr CopyKind kCopies[] = {CopyKind::Text, CopyKind::Row,
                                                       CopyKind::Table, CopyKind::Name};
                s.copy = kCopies[pick(4)];
            }
            mixed.push_back(s);
        }
    }
    steps = std::move(mixed);
}

// The layout steps, drawn from a generator of their own and put between the steps drawn before,
// which stay what they were for every seed; a third of the seeds get none. Beside the layout
// files opened: a table chosen by mouse or key, finds of their names and 16-bit texts, and the
// Copy commands.
void addLayoutSteps(std::uint64_t seed, Sequence& steps) {
    std::mt19937_64 random(seed ^ 0x4C41594F5554ULL);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(3) == 0) {
        return;
    }
    Sequence mixed;
    for (const Step& old : steps) {
        mixed.push_back(old);
        while (pick(100) < 25) {
            Step s;
            const int r = pick(100);
            if (r < 30) {
                s.kind = StepKind::OpenConfirm;
                s.slot = kLayoutSlot + pick(kLayoutSlots);
            } else if (r < 50) {
                s.kind = StepKind::Click;
                s.row = pick(4);
            } else if (r < 58) {
                s.kind = StepKind::Key;
                s.key = pick(2) == 0 ? NavKey::Down : NavKey::End;
            } else if (r < 82) {
                s.kind = StepKind::Find;
                s.query = pick(4) == 0
                              ? pick(kCharactersQueryEnd)
                              : kCharactersQueryEnd + pick(kAllFindQueries - kCharactersQueryEnd);
                s.backward = pick(4) == 0;
            } else {
                s.kind = StepKind::Copy;
                s.copy = static_cast<CopyKind>(pick(5));
            }
            mixed.push_back(s);
        }
    }
    steps = std::move(mixed);
}

}  // namespace

Sequence generate(std::uint64_t seed, int length, bool unreadableFiles) {
    std::mt19937_64 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Typed characters: first letters of the pool's names in either case, and one that matches
    // nothing.
    static constexpr char kTyped[] = "mmMMiIoOaAsSzeEgGtTdDkKcCx";
    static constexpr int kDelays[] = {0, 0, 100, 499, 500, 501, 1000};
    Sequence steps;
    for (int n = 0; n < length; ++n) {
        Step s;
        if (unreadableFiles && pick(100) < 5) {
            s.kind = StepKind::Lock;
            s.slot = pick(kFileSlots);
            steps.push_back(s);
            continue;
        }
        const int r = pick(100);
        if (r < 23) {
            s.kind = StepKind::OpenConfirm;
            s.slot = pick(kSlotCount);
        } else if (r < 28) {
            s.kind = StepKind::OpenCancel;
        } else if (r < 44) {
            s.kind = StepKind::Click;
            s.row = pick(5);
        } else if (r < 58) {
            s.kind = StepKind::Key;
            s.key = static_cast<NavKey>(pick(6));
        } else if (r < 72) {
            s.kind = StepKind::Type;
            s.ch = kTyped[pick(sizeof kTyped - 1)];
            s.delayMs = kDelays[pick(sizeof kDelays / sizeof kDelays[0])];
        } else if (r < 79) {
            s.kind = StepKind::Backspace;
            s.delayMs = kDelays[pick(sizeof kDelays / sizeof kDelays[0])];
        } else if (r < 83) {
            s.kind = StepKind::About;
        } else if (r < 92) {
            s.kind = StepKind::Rewrite;
            s.slot = pick(kFileSlots);
            s.content = static_cast<Content>(pick(kContentCount));
        } else if (r < 99 || pick(2) == 0) {
            s.kind = StepKind::Remove;
            s.slot = pick(kFileSlots);
        } else {
            s.kind = StepKind::Exit;
        }
        // Re-entrant input: a click, an Open, About or File > Exit met by an Open or a table
        // choice, and now and then a second one met inside the first one's command. About comes
        // last: what is posted after it would be met inside the about box's own event loop,
        // where the user cannot reach the main window.
        if (isOpen(s.kind) || isChoice(s.kind)) {
            drawInner(s, pick, {4, 50, 75, 85, 85, 30, 25, false}, [](InnerStep&) {});
        }
        steps.push_back(s);
    }
    addFindSteps(seed, steps);
    addKeyNamesSteps(seed, steps);
    addCharactersSteps(seed, steps);
    addLayoutSteps(seed, steps);
    // A third of the runs start with a name on the command line: a good file, a bad one, or one
    // that is no file. Drawn apart from the steps above, so that those stay what they were.
    std::mt19937_64 startRandom(seed ^ 0x5354415254ULL);
    if (startRandom() % 3 == 0) {
        Step start;
        start.kind = StepKind::Start;
        start.slot = static_cast<int>(startRandom() % kSlotCount);
        steps.insert(steps.begin(), start);
    }
    return steps;
}

}  // namespace quorvel::model
