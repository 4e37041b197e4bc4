#pragma once

// Reading back the PDF files the report writes, with poppler's own tools (poppler-utils), as a
// reader of the file would: its text by pdftotext, its fonts by pdffonts.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace reporttest {

// The output of one of poppler's tools; empty with `error` set when it could not run.
inline QString popplerOutput(const QString &tool, const QStringList &arguments, QString *error = nullptr)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = tool + QStringLiteral(" failed (poppler-utils, installed by scripts/setup): ")
                + QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A line with its runs of blanks made one blank, trimmed.
inline QString collapsed(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(line).replace(blanks, QStringLiteral(" ")).trimmed();
}

// The lines of the text of the file's pages first to last (0: to the end) in the order they were
// drawn, each collapsed.
inline QStringList pdfLines(const QString &file, int first, int last, QString *error)
{
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    args << file << QStringLiteral("-");
    QStringList lines;
    for (const QString &l : popplerOutput(QStringLiteral("pdftotext"), args, error).split(QLatin1Char('\n')))
        if (!collapsed(l).isEmpty())
            lines << collapsed(l);
    return lines;
}

// A text with no blank at all: pdftotext finds the blanks between words from the gaps between
// glyphs, and reads a narrow one ("N =", "0 %") as none.
inline QString squeezed(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).remove(blanks);
}

// Every line of the results copy (its caption and values in order) found as a line of the text;
// the first one missing, or an empty string.
inline QString missingLine(const QString &copy, const QStringList &pdf)
{
    QStringList lines = copy.split(QLatin1Char('\n'));
    lines.removeFirst(); // the window's caption: the page's title names the method instead
    for (const QString &line : lines) {
        const QString wanted = squeezed(line);
        if (wanted.isEmpty())
            continue;
        bool found = false;
        for (const QString &l : pdf)
            if (squeezed(l) == wanted) {
                found = true;
                break;
            }
        if (!found)
            return collapsed(line);
    }
    return {};
}

} // namespace reporttest
