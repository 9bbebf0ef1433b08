#pragma once

#include <QDialog>

namespace Ui {
class AboutDialog;
}

namespace at89::gui {

// The About box; each opening starts on OK.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::AboutDialog* m_ui;
};

} // namespace at89::gui
