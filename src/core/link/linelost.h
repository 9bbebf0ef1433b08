#pragma once

#include "common/apperror.h"

#include <QString>

namespace at89::link {

// The serial line failed in the middle of a command (the adapter unplugged, a write that did not
// go out): the command stopped at once. It carries the facts; operations::errorText() words them
// for the user.
class LineLost : public common::AppError {
public:
    LineLost(const QString& port, const QString& device, const QString& reason);

    const QString& port() const { return m_port; }
    const QString& device() const { return m_device; }
    const QString& reason() const { return m_reason; }

private:
    QString m_port;
    QString m_device;
    QString m_reason;
};

// A command that needs the selected chip found none selected; it sent nothing.
class NoChipSelected : public common::AppError {
public:
    NoChipSelected();
};

} // namespace at89::link
