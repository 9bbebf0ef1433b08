#pragma once

#include <QDialog>

namespace Ui {
class AboutDialog;
}

// The About box.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

private:
    Ui::AboutDialog* m_ui;
};
