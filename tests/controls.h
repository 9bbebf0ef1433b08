/*
 * Gives the tests typed pointers to the windows' controls, looked up by object name. Each struct
 * stores the window first, then one pointer per control through AT89_CONTROL, whose default member
 * initializer calls control<Type>(window, "name"). Members initialize in declaration order, so
 * window must stay declared before the controls, or the lookups would read it uninitialized.
 * Building a struct therefore checks that every listed control exists and aborts on the first one
 * missing. LockAndAutoDialogControls inherits the shared constructor and adds its check boxes
 * after the shared controls.
 */
#pragma once

// The windows' controls as the tests reach them: by object name, as any user of the windows
// could, without the generated layout headers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>

// The child of window named name; a control that is not there ends the test program at once.
template <class T> T* control(const QObject* window, const char* name)
{
    // findChild searches all descendants by default, so controls nested inside layouts or
    // containers are found; when several children share a name and type, one of them is returned.
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        // A window whose object name is W, lacking saveButton, prints "W has no saveButton".
        std::fprintf(stderr, "%s has no %s\n", qPrintable(window->objectName()), name);
        // Aborting here keeps a null pointer from reaching any later use in the test.
        std::abort();
    }
    return found;
}

// #name turns the member's own name into the lookup string, so each member must be named exactly
// as the control's objectName.
#define AT89_CONTROL(Type, name) Type* name = control<Type>(window, #name)

struct MainWindowControls {
    // The constructor only stores window; the controls' initializers run after it, in the order
    // the members are declared.
    explicit MainWindowControls(const QObject* window)
        : window(window)
    {
    }
    const QObject* window;
    AT89_CONTROL(QWidget, centralWidget);
    AT89_CONTROL(QPushButton, openBinaryButton);
    AT89_CONTROL(QPushButton, openHexButton);
    AT89_CONTROL(QPushButton, saveButton);
    AT89_CONTROL(QLabel, chipCaption);
    AT89_CONTROL(QComboBox, chipList);
    AT89_CONTROL(QLabel, portCaption);
    AT89_CONTROL(QComboBox, portList);
    AT89_CONTROL(QLabel, portStatusLabel);
    AT89_CONTROL(QPushButton, eraseButton);
    AT89_CONTROL(QPushButton, checkBlankButton);
    AT89_CONTROL(QPushButton, programButton);
    AT89_CONTROL(QPushButton, readButton);
    AT89_CONTROL(QPushButton, verifyButton);
    AT89_CONTROL(QPushButton, lockBitsButton);
    AT89_CONTROL(QPushButton, autoButton);
    AT89_CONTROL(QPlainTextEdit, hexView);
    AT89_CONTROL(QLabel, startAddressCaption);
    AT89_CONTROL(QLabel, startAddressLabel);
    AT89_CONTROL(QLabel, stopAddressCaption);
    AT89_CONTROL(QLabel, stopAddressLabel);
    AT89_CONTROL(QLabel, checksumCaption);
    AT89_CONTROL(QLabel, checksumLabel);
    AT89_CONTROL(QLabel, progressCaption);
    AT89_CONTROL(QProgressBar, progressBar);
    AT89_CONTROL(QMenu, menuFile);
    AT89_CONTROL(QMenu, menuLanguage);
    AT89_CONTROL(QAction, actionOpenBinary);
    AT89_CONTROL(QAction, actionOpenHex);
    AT89_CONTROL(QAction, actionSave);
    AT89_CONTROL(QAction, actionPortMap);
    AT89_CONTROL(QAction, actionExit);
    AT89_CONTROL(QAction, actionEnglish);
    AT89_CONTROL(QAction, actionChinese);
    AT89_CONTROL(QAction, actionAbout);
};

// What the operation dialog and the lock-bit / automatic dialog share.
struct RunDialogControls {
    explicit RunDialogControls(const QObject* window)
        : window(window)
    {
    }
    const QObject* window;
    AT89_CONTROL(QLabel, descriptionLabel);
    AT89_CONTROL(QLabel, resultLabel);
    AT89_CONTROL(QPushButton, runButton);
    AT89_CONTROL(QPushButton, cancelButton);
};

using OperationDialogControls = RunDialogControls;

struct LockAndAutoDialogControls : RunDialogControls {
    using RunDialogControls::RunDialogControls;
    AT89_CONTROL(QCheckBox, eraseBox);
    AT89_CONTROL(QCheckBox, checkBlankBox);
    AT89_CONTROL(QCheckBox, programBox);
    // Verify / Write All Lock Bit in Auto mode, lock bit 1 / 2 in Write Lock Bit mode.
    AT89_CONTROL(QCheckBox, sharedBox1);
    AT89_CONTROL(QCheckBox, sharedBox2);
};

struct AboutDialogControls {
    explicit AboutDialogControls(const QObject* window)
        : window(window)
    {
    }
    const QObject* window;
    AT89_CONTROL(QLabel, pictureLabel);
    AT89_CONTROL(QLabel, titleLabel);
    AT89_CONTROL(QLabel, versionLabel);
    AT89_CONTROL(QLabel, noticeLabel);
    AT89_CONTROL(QLineEdit, webField);
    AT89_CONTROL(QLineEdit, mailField);
    AT89_CONTROL(QPushButton, okButton);
};

struct PortMapDialogControls {
    explicit PortMapDialogControls(const QObject* window)
        : window(window)
    {
    }
    const QObject* window;
    AT89_CONTROL(QLabel, noticeLabel);
    AT89_CONTROL(QLabel, problemLabel);
    AT89_CONTROL(QTableWidget, portTable);
    AT89_CONTROL(QLabel, choiceLabel);
    AT89_CONTROL(QComboBox, deviceChoice);
    AT89_CONTROL(QLabel, pathLabel);
    AT89_CONTROL(QLineEdit, pathField);
    AT89_CONTROL(QPushButton, okButton);
    AT89_CONTROL(QPushButton, cancelButton);
};

#undef AT89_CONTROL
