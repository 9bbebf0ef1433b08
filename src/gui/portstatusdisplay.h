#pragma once

#include "i18n/messages.h"
#include "link/portopenfailure.h"
#include "ports/portdiagnosis.h"
#include "ports/portfactssource.h"
#include "ports/serialdevicesource.h"

#include <optional>

class QComboBox;
class QLabel;

namespace at89::gui {

// What the main window says about the selected port: the status label, its tooltip with why the
// port does not open and the fix, and the port list's tooltip naming the device behind the port.
// The reason is kept as the facts gathered at the failed open, so that it can be told again in
// another language.
class PortStatusDisplay {
public:
    PortStatusDisplay(QLabel& statusLabel, QComboBox& portList,
        const ports::SerialDeviceSource& devices, const ports::PortFactsSource& facts);

    // The message, in the language in force, into the status label.
    void showStatus(i18n::Message message);
    // The reason of a failed open, after showStatus(i18n::Message::PortCannotOpen).
    void showOpenFailure(const link::PortOpenFailure& failure);
    // Why the port last failed to open, in the language in force; nothing after it opened.
    std::optional<ports::PortDiagnosis> problem() const;
    // The status label's tooltip told anew, in the language in force.
    void showProblem();
    // The port list's tooltip: the device behind the selected port (empty: none).
    void showDevice(const QString& device);

private:
    QLabel& m_statusLabel;
    QComboBox& m_portList;
    const ports::SerialDeviceSource& m_devices;
    const ports::PortFactsSource& m_facts;
    // What the system said when the port last failed to open.
    std::optional<ports::PortFacts> m_openFailure;
};

} // namespace at89::gui
