// Entry point of the station.
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "shell/MainWindow.h"
#include "station/Passwords.h"

namespace {

void NameTheProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));
}

} // namespace

int main(int argc, char *argv[])
{
    // An administrator sets a password from a console; no window is opened.
    struct PasswordCommand {
        const char *option;
        const GuardedPassword &password;
    };
    const PasswordCommand commands[] = {{"--set-cal-password", kCalPassword},
                                        {"--set-cal-file-password", kCalFilePassword}};
    for (const PasswordCommand &command : commands) {
        if (argc < 2 || std::strcmp(argv[1], command.option) != 0)
            continue;
        if (argc > 2) {
            std::fprintf(stderr, "%s takes no further arguments.\n", command.option);
            return 2;
        }
        QCoreApplication app(argc, argv);
        NameTheProgram();
        return RunSetPasswordCommand(command.password);
    }

    QApplication app(argc, argv);
    NameTheProgram();
    // The window closes through its own shut-down, which ends the program.
    app.setQuitOnLastWindowClosed(false);

    // The arguments as one text, without the program's own path.
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));

    MainWindow w;
    gMainForm = &w;
    if (!w.Load(commandLine))
        return 0;
    w.show();
    const int rc = app.exec();
    gMainForm = nullptr;
    return rc;
}
