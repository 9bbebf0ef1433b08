#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace at89::common {

// A file name as the system takes it. On Unix that is bytes, which need not be UTF-8 (a name
// made under another locale); turned into text and back, such bytes would be lost. On Windows
// it is the text.
class NativePath {
public:
    NativePath() = default;
    // A name typed or picked in a dialog.
    static NativePath fromText(const QString& path);
    // A command-line argument as commandLineArguments gives it, every byte kept.
    static NativePath fromArgument(const QString& argument);
#ifndef Q_OS_WIN
    const QByteArray& bytes() const
    {
        return m_bytes;
    }
#else
    const QString& text() const
    {
        return m_text;
    }
#endif
    // For messages: bytes that are not UTF-8 show as U+FFFD.
    QString shown() const;

private:
#ifndef Q_OS_WIN
    QByteArray m_bytes;
#else
    QString m_text;
#endif
};

// The program's arguments as text without losing a byte: on Unix a byte that is not part of
// valid UTF-8 becomes the lone code unit U+DC80..U+DCFF, which NativePath::fromArgument turns
// back into that byte. On Windows the arguments are text already.
QStringList commandLineArguments(int argc, char** argv);
QString argumentFromBytes(const QByteArray& bytes);

} // namespace at89::common
