/*
 * Builds the no-response warning text from the message table and shows it, after a beep, through a
 * given presenter.
 */
#include "messagepresenter.h"

#include "i18n/messages.h"

#include <QApplication>

using at89::i18n::kNoResponseCaption;
using at89::i18n::kNoResponseWarning;

namespace at89::gui {

QString noResponseText()
{
    QString text = QString::fromUtf8(kNoResponseWarning);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void showNoResponseBox(MessagePresenter& messages)
{
    // The beep comes first because showNoResponse returns only after the user dismisses the box.
    QApplication::beep();
    messages.showNoResponse(QString::fromUtf8(kNoResponseCaption), noResponseText());
}

} // namespace at89::gui
