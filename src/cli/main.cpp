#include "cli.h"
#include "common/nativefile.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("AT89C2051Programmer"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zeq"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AT89_VERSION));
    // File names are taken as bytes: Qt's own decoding loses those that are not UTF-8.
    return RunCli(CommandLineArguments(argc, argv));
}
