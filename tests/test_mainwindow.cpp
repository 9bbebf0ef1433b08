#include "Unit4.h"
#include "Varno_U.h"
#include "i18n/messages.h"
#include "settings/settingsstore.h"
#include "texts.h"
#include "ui_Unit4.h"
#include "ui_Varno_U.h"
#include "windowtest.h"

#include <QAction>
#include <QMenuBar>
#include <QTimer>

// An event handler that fails half-way and catches nothing itself: the application object is the
// last resort that shows the error. (The windows' own handlers catch theirs through RunHandler;
// the settings tests cover that path.)
class ThrowingHandler : public QObject {
public:
    bool finished = false;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        throw AppError("Failed to set data for 'Device'");
        finished = true;
        return true;
    }
};

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    Ui::TForm1* ui = nullptr;

private slots:
    void init()
    {
        SetLanguageIndex(kLanguageEnglish);
        // Every case starts as on a first run (the store is in the tests' scratch folder).
        QFile::remove(OpenSettingsStore()->fileName());
        form = std::make_unique<TForm1>();
        ui = form->Controls();
    }
    void cleanup()
    {
        form.reset();
        TApplication::SetErrorReporter({});
    }

    void controlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        auto row = [](const char* name, int x, int y, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h);
        };
        row("BitBtn1", 14, 20, 28, 28);
        row("BitBtn3", 42, 20, 28, 28);
        row("BitBtn2", 70, 20, 28, 28);
        row("Label5", 136, 8, 145, 17);
        row("ComboBox1", 136, 24, 153, 19);
        row("Label6", 312, 8, 265, 17);
        row("ComboBox2", 312, 24, 73, 19);
        row("Label1", 396, 26, 285, 16);
        row("Panel1", 8, 72, 120, 203);
        row("Erase", 8, 10, 105, 26);
        row("Auto", 8, 166, 105, 26);
        row("Panel2", 136, 48, 553, 361);
        row("Memo1", 8, 8, 537, 345);
        row("Panel3", 8, 300, 120, 137);
        row("Label3", 4, 64, 100, 16);
        row("Label7", 16, 92, 81, 17);
        row("Label4", 4, 108, 100, 16);
        row("Progress", 136, 416, 49, 13);
        row("ProgressBar1", 200, 416, 481, 17);
    }
    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
    }

    void windowHasFixedClientArea()
    {
        QCOMPARE(ui->centralwidget->size(), QSize(694, 442));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer"));
    }

    void tabOrderFollowsTheLayout()
    {
        const QList<QWidget*> expected { ui->ComboBox1, ui->Erase, ui->CheckBlank, ui->Programming,
            ui->Read, ui->Verify, ui->LockFuse, ui->Auto, ui->Memo1, ui->ComboBox2, ui->BitBtn1,
            ui->BitBtn2, ui->BitBtn3 };
        QStringList chain;
        QWidget* w = expected.first();
        do {
            if (expected.contains(w))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != expected.first());
        QStringList names;
        for (QWidget* e : expected)
            names << e->objectName();
        QCOMPARE(chain, names);
    }

    void picturesAreCompiledIn()
    {
        QVERIFY(!form->windowIcon().isNull());
        for (QAbstractButton* button : { ui->BitBtn1, ui->BitBtn2, ui->BitBtn3 }) {
            const QPixmap pixmap = button->icon().pixmap(QSize(22, 20));
            QVERIFY(!pixmap.isNull());
            QCOMPARE(pixmap.size(), QSize(22, 20));
        }
        TForm4 about;
        QCOMPARE(about.Controls()->Image1->pixmap().size(), QSize(140, 42));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillmar"));
        QCOMPARE(about.pos(), QPoint(342, 291));
        QCOMPARE(about.Controls()->Label1->text(), QStringLiteral("AT89C2051 燒錄器"));
        QCOMPARE(about.Controls()->Label2->text(), QStringLiteral("Rev : 1.2   Date : 2004.1.7"));
        // Each line fits its label in the box's own font; none is cut off.
        for (QLabel* label :
            { about.Controls()->Label1, about.Controls()->Label2, about.Controls()->Label3 }) {
            const int width = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(width <= label->width(),
                qPrintable(QStringLiteral("\"%1\" needs %2 pixels, %3 has %4")
                               .arg(label->text())
                               .arg(width)
                               .arg(label->objectName())
                               .arg(label->width())));
        }
    }

    void menusAreFixed()
    {
        QStringList titles;
        for (QAction* menu : form->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, QStringList({ "&File", "&Language", "&Help" }));
        QCOMPARE(ui->Chinese2->text(), QStringLiteral("中文(&C)"));
        QVERIFY(ui->English1->isCheckable() && ui->Chinese2->isCheckable());
        QVERIFY(ui->BitBtn1->toolTip().isEmpty());
    }

    void startUpFillsListsAndView()
    {
        QCOMPARE(ui->ComboBox2->count(), 18);
        QCOMPARE(ui->ComboBox2->itemText(8), QStringLiteral("COM9"));
        QCOMPARE(ui->ComboBox2->itemText(17), QStringLiteral("COM18"));
        QCOMPARE(ui->ComboBox1->count(), 3);
        QCOMPARE(ui->ComboBox1->currentText(), QStringLiteral("AT89C2051"));
        QCOMPARE(ui->Label3->text(), QStringLiteral("07FF"));
        QCOMPARE(ui->Label2->text(), QStringLiteral("0000"));
        QCOMPARE(ui->Label4->text(), QStringLiteral("0000"));
        QCOMPARE(ui->Auto->text(), QStringLiteral("Auto Programming"));
        QVERIFY(QFontInfo(ui->Memo1->font()).fixedPitch());
        const QStringList lines = ui->Memo1->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 257); // 256 lines and the empty one after the last line end
        QCOMPARE(lines[0],
            QStringLiteral(
                "0000  00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00  ................"));
        QCOMPARE(lines[255].left(4), QStringLiteral("0FF0"));
    }

    void stopAddressFollowsTheChip_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        QTest::newRow("AT89C1051") << 0 << "03FF";
        QTest::newRow("AT89C2051") << 1 << "07FF";
        QTest::newRow("AT89C4051") << 2 << "0FFF";
    }
    void stopAddressFollowsTheChip()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        form->Image()[0] = 0x12;
        const QString view = ui->Memo1->toPlainText();
        ui->ComboBox1->setCurrentIndex(index);
        emit ui->ComboBox1->activated(index);
        QCOMPARE(ui->Label3->text(), address);
        QCOMPARE(form->Image()[0], std::uint8_t(0x12)); // a chip change leaves the image alone
        QCOMPARE(ui->Memo1->toPlainText(), view);
    }

    void languageSwitchesTheThirteenCaptions()
    {
        const QList<QWidget*> captioned { ui->Erase, ui->CheckBlank, ui->Programming, ui->Read,
            ui->Verify, ui->LockFuse, ui->Auto, ui->Label5, ui->Label6, ui->StartAddress,
            ui->StopAddress, ui->Label7, ui->Progress };
        const int entries[] = { 2, 5, 8, 11, 21, 14, 19, 24, 25, 27, 28, 29, 30 };
        auto caption = [](QWidget* w) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return b->text();
            return qobject_cast<QLabel*>(w)->text();
        };
        ui->Label1->setText(QStringLiteral("status"));
        for (int language : { kLanguageChinese, kLanguageEnglish, kLanguageEnglish }) {
            (language == kLanguageChinese ? ui->Chinese2 : ui->English1)->trigger();
            QCOMPARE(LanguageIndex(), language);
            QCOMPARE(ui->English1->isChecked(), language == kLanguageEnglish);
            QCOMPARE(ui->Chinese2->isChecked(), language == kLanguageChinese);
            for (int i = 0; i < captioned.size(); ++i)
                QCOMPARE(
                    caption(captioned[i]), QString::fromUtf8(MessageText(entries[i], language)));
            QCOMPARE(ui->Label1->text(), QStringLiteral("status"));
            QCOMPARE(ui->Label3->text(), QStringLiteral("07FF"));
            QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer"));
            QCOMPARE(ui->Chinese2->text(), QStringLiteral("中文(&C)"));
            QCOMPARE(ui->menuFile->title(), QStringLiteral("&File"));
        }
    }

    void errorEscapingAnEventReachesTheErrorBoxAndTheProgramGoesOn()
    {
        QStringList shown;
        TApplication::SetErrorReporter([&](const QString& message) { shown << message; });
        ThrowingHandler handler;
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&handler, &event), false);
        QCOMPARE(shown, QStringList { QStringLiteral("Failed to set data for 'Device'") });
        QVERIFY(!handler.finished);
        // The event loop still runs and delivers the next event.
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }
};

AT89_WINDOW_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
