// The one QApplication of a program that drives the viewer's widgets without a desktop: the test
// programs' and the benchmark's figures'. The offscreen platform says for every window shown
// that it cannot pass on size hints, and a run shows thousands of windows: those notices are
// dropped, every other message goes on as before.
#pragma once

#include <memory>
#include <string>

#include <QApplication>
#include <QString>

namespace quorvel::testing {

namespace application_detail {

inline QtMessageHandler standardHandler = nullptr;

inline void dropSizeHintNotices(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints"))) {
        standardHandler(type, context, text);
    }
}

}  // namespace application_detail

// The application, named name (its argv[0]); made once in a program.
inline std::unique_ptr<QApplication> makeApplication(const char* name) {
    using namespace application_detail;
    if (standardHandler == nullptr) {
        standardHandler = qInstallMessageHandler(dropSizeHintNotices);
    }
    // QApplication keeps referring to its arguments while it lives.
    static std::string programName;
    static char* argv[] = {nullptr, nullptr};
    static int argc = 1;
    programName = name;
    argv[0] = programName.data();
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace quorvel::testing
