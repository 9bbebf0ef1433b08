#pragma once

#include "i18n/messages.h"
#include "link/portopenfailure.h"
#include "ports/portdiagnosis.h"
#include "ports/serialdevices.h"

#include <optional>

class QComboBox;
class QLabel;

// What the main window says about the selected port: the status label, its tooltip with why the
// port does not open and the fix, and the port list's tooltip naming the device behind the port.
// The reason is kept as the facts gathered at the failed open, so that it can be told again in
// another language.
class PortStatusDisplay {
public:
    PortStatusDisplay(QLabel& statusLabel, QComboBox& portList, const SerialDeviceSource& devices,
        const PortFactsSource& facts);

    // The message, in the language in force, into the status label.
    void showStatus(Message message);
    // The reason of a failed open, after showStatus(Message::PortCannotOpen).
    void showOpenFailure(const PortOpenFailure& failure);
    // Why the port last failed to open, in the language in force; nothing after it opened.
    std::optional<PortDiagnosis> problem() const;
    // The status label's tooltip told anew, in the language in force.
    void showProblem();
    // The port list's tooltip: the device behind the selected port (empty: none).
    void showDevice(const QString& device);

private:
    QLabel& m_statusLabel;
    QComboBox& m_portList;
    const SerialDeviceSource& m_devices;
    const PortFactsSource& m_facts;
    // What the system said when the port last failed to open.
    std::optional<PortFacts> m_openFailure;
};
