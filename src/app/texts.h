#pragma once

#include "i18n/messages.h"

#include <QString>

// Message k of the table in the current language, ready for a widget.
inline QString MsgText(int k)
{
    return QString::fromUtf8(Msg(k));
}
