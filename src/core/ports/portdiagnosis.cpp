#include "ports/portdiagnosis.h"

#include "i18n/messages.h"
#include "ports/portmap.h"

#include <QFileInfo>

#include <cerrno>

using at89::i18n::isValidLanguage;
using at89::i18n::kLanguageEnglish;
using at89::i18n::Message;
using at89::i18n::messageText;

namespace at89::ports {

namespace {

// The message table's texts in the language of the diagnosis, not in the language in force: the
// diagnosis stays a function of its arguments.
struct Texts {
    int language = kLanguageEnglish;
    QString operator()(Message message) const { return messageText(message, language); }
};

QString modeText(uint mode)
{
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

QString groupLabel(const PortFacts& facts)
{
    return facts.groupName.isEmpty() ? QString::number(facts.groupId) : facts.groupName;
}

// The device as the user named it, and the node behind it when that differs.
QString deviceLabel(const PortFacts& facts)
{
    if (facts.node.isEmpty() || facts.node == facts.device)
        return facts.device;
    return QStringLiteral("%1 (%2)").arg(facts.device, facts.node);
}

QString nodeLabel(const PortFacts& facts)
{
    return facts.node.isEmpty() ? facts.device : facts.node;
}

QString usermodFix(const Texts& tr, const QString& group, const QString& node)
{
    return tr(Message::PortUsermodFix).arg(group, node);
}

// A rules line that hands the device to the serial group: by vendor:product for a USB adapter
// (so that it holds wherever the adapter is plugged in), else by the node's name.
QString udevRule(const PortFacts& facts)
{
    QString match;
    const QStringList ids = facts.vendorProduct.split(QLatin1Char(':'));
    if (ids.size() == 2)
        match = QStringLiteral("SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"%1\", "
                               "ATTRS{idProduct}==\"%2\"")
                    .arg(ids[0], ids[1]);
    else
        match = QStringLiteral("KERNEL==\"%1\"").arg(QFileInfo(nodeLabel(facts)).fileName());
    return QStringLiteral("%1, GROUP=\"%2\", MODE=\"0660\"").arg(match, facts.serialGroupName);
}

PortDiagnosis busy(const PortFacts& facts, const Texts& tr)
{
    PortDiagnosis d { PortProblem::Busy, {}, {} };
    const QString device = deviceLabel(facts);
    if (!facts.lockHolder) {
        d.reason = tr(Message::PortBusy).arg(device);
        d.fix = tr(Message::PortBusyFix);
        return d;
    }
    const LockHolder& holder = *facts.lockHolder;
    const QString pid = QString::number(holder.pid);
    if (holder.program.isEmpty()) {
        d.reason = tr(Message::PortBusyProcess).arg(device, pid, holder.lockFile);
        d.fix = tr(Message::PortBusyProcessFix).arg(pid);
    } else {
        d.reason = tr(Message::PortBusyProgram).arg(device, holder.program, pid, holder.lockFile);
        d.fix = tr(Message::PortBusyProgramFix).arg(holder.program, pid);
    }
    return d;
}

PortDiagnosis denied(const PortFacts& facts, const Texts& tr)
{
    const QString device = deviceLabel(facts);
    const QString node = nodeLabel(facts);
    const QString group = groupLabel(facts);
    // The group gives nothing to its members, or it is root's own: no user should be put in
    // it, so the device needs a group of its own.
    if (facts.groupId == 0 || (facts.mode & 060) != 060) {
        PortDiagnosis d { PortProblem::NoGroupAccess, {}, {} };
        d.reason
            = tr(Message::PortNoGroupAccess)
                  .arg(device,
                      facts.ownerName.isEmpty() ? QString::number(facts.ownerId) : facts.ownerName,
                      group, modeText(facts.mode));
        d.fix = tr(Message::PortUdevRuleFix).arg(facts.serialGroupName, udevRule(facts));
        const bool inSerialGroup
            = facts.serialGroupId && facts.processGroups.contains(*facts.serialGroupId);
        if (!inSerialGroup)
            d.fix = tr(Message::PortFixAnd).arg(d.fix, usermodFix(tr, facts.serialGroupName, node));
        return d;
    }
    if (facts.processGroups.contains(facts.groupId)) {
        // In the group, and still refused: something beyond the mode (an access list, a
        // security module) decides. Say what the system said.
        return PortDiagnosis { PortProblem::Unknown,
            QStringLiteral("%1: %2").arg(device, facts.openErrorText), {} };
    }
    if (facts.userListedInGroup) {
        PortDiagnosis d { PortProblem::LoginAgain, {}, {} };
        d.reason = tr(Message::PortLoginAgain).arg(node, group);
        d.fix = tr(Message::PortLoginAgainFix).arg(group);
        return d;
    }
    PortDiagnosis d { PortProblem::Permission, {}, {} };
    d.reason = tr(Message::PortNotInGroup).arg(device, group);
    d.fix = usermodFix(tr, group, node);
    return d;
}

PortDiagnosis noDevice(const PortFacts& facts, const QString& why, const Texts& tr)
{
    PortDiagnosis d { PortProblem::NoDevice, {}, {} };
    d.reason = why.isEmpty() ? tr(Message::PortNoDevice).arg(deviceLabel(facts))
                             : tr(Message::PortNoDeviceWhy).arg(deviceLabel(facts), why);
    d.fix = tr(Message::PortNoDeviceFix);
    return d;
}

PortDiagnosis notSerial(const PortFacts& facts, const Texts& tr)
{
    PortDiagnosis d { PortProblem::NotSerial, {}, {} };
    d.reason = tr(Message::PortNotSerial).arg(deviceLabel(facts));
    d.fix = tr(Message::PortNotSerialFix);
    return d;
}

PortDiagnosis unknown(const PortFacts& facts, const Texts& tr)
{
    QString why = facts.openErrno != 0 ? facts.openErrorText : facts.qtErrorText;
    if (why.isEmpty())
        why = tr(Message::PortCannotBeOpened);
    return PortDiagnosis { PortProblem::Unknown,
        QStringLiteral("%1: %2").arg(deviceLabel(facts), why), {} };
}

// Without the system's facts (Windows), Qt's error is all there is. There a port is opened
// exclusively, and a refused open nearly always means another program has it.
PortDiagnosis fromQtError(const PortFacts& facts, const Texts& tr)
{
    switch (facts.qtError) {
    case QSerialPort::DeviceNotFoundError:
        return noDevice(facts, facts.qtErrorText, tr);
    case QSerialPort::PermissionError: {
        PortDiagnosis d = busy(facts, tr);
        if (!facts.qtErrorText.isEmpty())
            d.reason += QStringLiteral(" (%1)").arg(facts.qtErrorText);
        return d;
    }
    default:
        return unknown(facts, tr);
    }
}

} // namespace

PortDiagnosis diagnosePort(const PortFacts& facts, int language)
{
    const Texts tr { isValidLanguage(language) ? language : kLanguageEnglish };
    if (!facts.probed)
        return fromQtError(facts, tr);
    switch (facts.openErrno) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case EIO: // a serial node with no hardware behind it (/dev/ttyS1 on most computers)
        return noDevice(facts, facts.openErrorText, tr);
    default:
        break;
    }
    if (!facts.exists)
        return unknown(facts, tr); // the path cannot even be looked at (a folder on the way)
    if (!facts.characterDevice || facts.openErrno == ENOTTY)
        return notSerial(facts, tr);
    if (facts.openErrno == EACCES || facts.openErrno == EPERM)
        return denied(facts, tr);
    if (facts.openErrno == EBUSY || facts.lockHolder)
        return busy(facts, tr);
    return unknown(facts, tr);
}

PortFacts factsOfOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText)
{
    PortFacts facts;
    if (simulatedBoxNumber(device)) {
        // The simulated programmer has no node to look at: what its line said is all there is.
        facts.device = facts.node = device;
    } else
        facts = source.gather(device);
    facts.qtError = qtError;
    facts.qtErrorText = qtErrorText;
    return facts;
}

PortDiagnosis explainOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText, int language)
{
    return diagnosePort(factsOfOpenFailure(source, device, qtError, qtErrorText), language);
}

} // namespace at89::ports
