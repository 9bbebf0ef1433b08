/*
 * Builds the modal dialog from its generated form, fixes its size and screen place, and accepts it
 * on Button1.
 */
#include "Unit4.h"

#include "application.h"
#include "ui_Unit4.h"

TForm4::TForm4(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::TForm4)
{
    InitResources();
    ui->setupUi(this);
    setFixedSize(230, 224);
    move(342, 291); // its place on the screen
    setModal(true);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
}

TForm4::~TForm4()
{
    // The dialog owns the generated form and frees it here.
    delete ui;
}

void TForm4::Button1Click()
{
    accept();
}
