#include "messagepresenter.h"

#include "i18n/messages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& message)
{
    if (!qApp) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    QMessageBox box(
        icon, QStringLiteral("AT89C2051  Programmer"), message, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void MessageBoxes::showError(const QString& message)
{
    showBox(QMessageBox::Critical, nullptr, message);
}

void MessageBoxes::showWarning(const QString& message)
{
    showBox(QMessageBox::Warning, QApplication::activeWindow(), message);
}

void MessageBoxes::showNoResponse(const QString& caption, const QString& text)
{
    QMessageBox::warning(nullptr, caption, text, QMessageBox::Ok);
}

QString noResponseText()
{
    QString text = QString::fromUtf8(kNoResponseWarning);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void showNoResponseBox(MessagePresenter& messages)
{
    QApplication::beep();
    messages.showNoResponse(QString::fromUtf8(kNoResponseCaption), noResponseText());
}
