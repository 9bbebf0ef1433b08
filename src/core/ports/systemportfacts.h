#pragma once

#include "ports/portfacts.h"
#include "ports/portfactssource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace at89::ports {

// The folders where programs keep serial lock files (LCK..ttyUSB0).
QStringList defaultLockFolders();

// The facts of this system. The folders and files it reads can be pointed elsewhere for tests.
class SystemPortFacts : public PortFactsSource {
public:
    struct Places {
        QStringList lockFolders = defaultLockFolders();
        QString groupFile = QStringLiteral("/etc/group");
        QString procFolder = QStringLiteral("/proc"); // for /proc/PID/comm
    };

    SystemPortFacts();
    explicit SystemPortFacts(Places places);
    // Opens the device itself to learn the error number: opening a serial device raises its
    // modem lines for a moment, so call it only after an open has failed.
    PortFacts gather(const QString& device) const override;

private:
    Places m_places;
};

} // namespace at89::ports
