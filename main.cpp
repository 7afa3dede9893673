// Start-up and shut-down of the viewer.
#include <QApplication>

#include <quorvel/gxt.h>

#include "Unit1.h"
#include "Unit2.h"
#include "application_title.h"
#include "platform_choice.h"

int main(int argc, char* argv[]) {
    // Before the application object: it starts the window system's connection.
    quorvel::preferX11InWaylandSessions(argc, argv);
    QApplication application(argc, argv);
    // Every Qt top-level window has its own task-bar button, the main window included. The
    // application title (quorvel::kApplicationTitle) is the boxes' caption; the name and the
    // desktop file name let the desktop match the windows to the installed menu entry.
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quorvel.Quorvel"));

    // The reading state outlives the forms: they are destroyed first (the about box, then the
    // main window), then the state releases the bytes, the tables and the file name.
    quorvel::GxtState state;
    TForm1 Form1(state);
    TForm2 Form2(&Form1);
    Form1.setAboutBox(&Form2);

    Form1.show();
    return application.exec();
}
