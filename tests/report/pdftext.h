#pragma once

// Reading back the PDF files the report writes, with poppler's own tools (poppler-utils), as a
// reader of the file would: its text by pdftotext, its fonts by pdffonts.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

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

// A word of a page as pdftotext -bbox finds it: its text and its box in points from the page's
// top left corner.
struct PdfWord {
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0;
};
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};

// The pages of a file with their words, in the order drawn.
inline std::vector<PdfPage> pdfWords(const QString &file, QString *error)
{
    const QString html = popplerOutput(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")},
        error);
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            QString text = m.captured(7);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages.back().words.push_back({text, m.captured(3).toDouble(), m.captured(4).toDouble(),
                                          m.captured(5).toDouble(), m.captured(6).toDouble()});
        }
    }
    return pages;
}

} // namespace reporttest
