#pragma once

#include <QSerialPort>
#include <QString>

namespace at89::link {

// A port that did not open, as its line told it: the port name, the device behind it, Qt's error
// and the system's words.
struct PortOpenFailure {
    QString portName;
    QString device;
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    QString reason;
};

} // namespace at89::link
