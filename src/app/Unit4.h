/*
 * Declares the dialog; Controls hands callers the generated form, which the dialog itself owns.
 */
#pragma once

#include <QDialog>

namespace Ui {
class TForm4;
}

// The About box.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    Ui::TForm4* Controls() const { return ui; }

    void Button1Click();

private:
    Ui::TForm4* ui;
};
