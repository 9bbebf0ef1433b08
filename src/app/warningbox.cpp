/*
 * Shows the no-response warning: a beep, then either the test hook set through SetWarningBoxHook
 * or a modal warning box with no parent, with the text's carriage returns turned into line feeds.
 */
#include "warningbox.h"

#include "i18n/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
WarningBoxHook g_hook;
}

QString noResponseText()
{
    QString text = QString::fromUtf8(kNoResponseWarning);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void showNoResponseBox()
{
    const QString caption = QString::fromUtf8(kNoResponseCaption);
    QApplication::beep();
    if (g_hook) {
        g_hook(caption, noResponseText());
        return;
    }
    QMessageBox::warning(nullptr, caption, noResponseText(), QMessageBox::Ok);
}

void SetWarningBoxHook(WarningBoxHook hook)
{
    g_hook = std::move(hook);
}
