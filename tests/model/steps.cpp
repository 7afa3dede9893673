#include "steps.h"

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
    }
    return "?";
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
    }
    for (const InnerStep& inner : s.inner) {
        out << " [meets: " << innerKindName(inner.kind);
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
            for (int k = 0; k < 2 && pick(100) < (k == 0 ? 30 : 25); ++k) {
                if (!s.inner.empty() && s.inner.back().kind == InnerKind::About) {
                    break;
                }
                InnerStep inner;
                const int i = pick(100);
                if (i < 4) {
                    inner.kind = InnerKind::Exit;
                } else if (i < 50) {
                    inner.kind = InnerKind::Click;
                    inner.row = pick(5);
                } else if (i < 75) {
                    inner.kind = InnerKind::OpenConfirm;
                    inner.slot = pick(kSlotCount);
                } else if (i < 85) {
                    inner.kind = InnerKind::OpenCancel;
                } else {
                    inner.kind = InnerKind::About;
                }
                s.inner.push_back(inner);
            }
        }
        steps.push_back(s);
    }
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
