#include "cli.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("AT89C2051Programmer"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zeq"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AT89_VERSION));
    return RunCli(QCoreApplication::arguments());
}
