#include "portstatusdisplay.h"

#include "ports/portdiagnosis.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::link::PortOpenFailure;
using at89::ports::diagnosePort;
using at89::ports::factsOfOpenFailure;
using at89::ports::isSimulatedDevice;
using at89::ports::PortDiagnosis;
using at89::ports::PortFactsSource;
using at89::ports::SerialDeviceSource;
using at89::ports::shortDeviceName;

namespace at89::gui {

PortStatusDisplay::PortStatusDisplay(QLabel& statusLabel, QComboBox& portList,
    const SerialDeviceSource& devices, const PortFactsSource& facts)
    : m_statusLabel(statusLabel)
    , m_portList(portList)
    , m_devices(devices)
    , m_facts(facts)
{
}

void PortStatusDisplay::showStatus(Message message)
{
    m_statusLabel.setText(messageText(message));
    // Every open starts afresh; the reason of a failed one follows in showOpenFailure.
    if (message == Message::PortConnected || message == Message::PortCannotOpen) {
        m_openFailure.reset();
        showProblem();
    }
}

void PortStatusDisplay::showOpenFailure(const PortOpenFailure& failure)
{
    if (failure.device.isEmpty())
        return; // no port selected: nothing was there to open
    m_openFailure = factsOfOpenFailure(m_facts, failure.device, failure.error, failure.reason);
    showProblem();
}

std::optional<PortDiagnosis> PortStatusDisplay::problem() const
{
    if (!m_openFailure)
        return std::nullopt;
    return diagnosePort(*m_openFailure, languageIndex());
}

void PortStatusDisplay::showProblem()
{
    QString tip;
    if (const std::optional<PortDiagnosis> diagnosis = problem()) {
        tip = diagnosis->reason;
        if (!diagnosis->fix.isEmpty())
            tip += QLatin1Char('\n') + messageText(Message::PortFixLine).arg(diagnosis->fix);
    }
    m_statusLabel.setToolTip(tip);
}

// Also names the node a stable name leads to.
void PortStatusDisplay::showDevice(const QString& device)
{
    QString tip;
    if (isSimulatedDevice(device))
        tip = messageText(Message::PortMapSimulated);
    else if (!device.isEmpty()) {
        // The file system tells where a link leads; the list of devices, which takes Qt some
        // milliseconds to make, is asked only about a name the file system does not know.
        QString shortName = shortDeviceName({}, device);
        if (shortName.isEmpty() && !QFileInfo::exists(device))
            shortName = shortDeviceName(m_devices.devices(), device);
        tip = shortName.isEmpty() ? device : QStringLiteral("%1 (%2)").arg(device, shortName);
    }
    m_portList.setToolTip(tip);
}

} // namespace at89::gui
