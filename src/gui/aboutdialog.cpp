#include "aboutdialog.h"

#include "application.h"
#include "common/version.h"
#include "ui_aboutdialog.h"

namespace at89::gui {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::AboutDialog)
{
    initResources();
    m_ui->setupUi(this);
    // Its size is fixed in the layout, and so is its place on the screen.
    move(property("screenPosition").toPoint());
    setModal(true);
    m_ui->webField->setText(QStringLiteral(AT89_HOMEPAGE));
    connect(m_ui->okButton, &QPushButton::clicked, this, &AboutDialog::accept);
}

AboutDialog::~AboutDialog()
{
    delete m_ui;
}

void AboutDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt would start on the first control it made, the web field.
    m_ui->okButton->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace at89::gui
