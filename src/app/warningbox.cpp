#include "warningbox.h"

#include "i18n/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
WarningBoxHook g_hook;
}

QString NoResponseText()
{
    QString text = QString::fromUtf8(kNoResponseWarning);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void ShowNoResponseBox()
{
    const QString caption = QString::fromUtf8(kNoResponseCaption);
    QApplication::beep();
    if (g_hook) {
        g_hook(caption, NoResponseText());
        return;
    }
    QMessageBox::warning(nullptr, caption, NoResponseText(), QMessageBox::Ok);
}

void SetWarningBoxHook(WarningBoxHook hook)
{
    g_hook = std::move(hook);
}
