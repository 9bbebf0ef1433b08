#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace at89::gui {

// Who uses which device: the main window keeps its port open, a production round uses its
// ports; one device, one user. Devices are compared as the system resolves them, so two names
// of one device (a link in /dev/serial/by-id, COM3 mapped to it) are one.
class PortClaims : public QObject {
    Q_OBJECT

public:
    // The device the main window holds open; empty for none.
    void setMainWindowDevice(const QString& device);
    const QString& mainWindowDevice() const { return m_mainWindowDevice; }
    bool isHeldByMainWindow(const QString& device) const;

    // The devices of the round that is running; empty between rounds.
    void setRoundDevices(const QStringList& devices);
    bool isUsedByRound(const QString& device) const;

signals:
    void changed();

private:
    QString m_mainWindowDevice;
    QStringList m_roundDevices;
};

} // namespace at89::gui
