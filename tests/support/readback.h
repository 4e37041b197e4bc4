#pragma once

// Data files read back by independent readers: Python's csv module, openpyxl, GNU PSPP's
// pspp-convert. Rows of cells; a workbook's cells are marked N (a number, as a float) or
// S (a string), an empty cell is empty.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace readback {

inline QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

inline QList<QStringList> run(const char *script, const QStringList &arguments)
{
    QProcess p;
    p.start(python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return {};
    }
    QList<QStringList> rows;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            rows << QString::fromUtf8(line).split(QLatin1Char('\x1f'));
    return rows;
}

// CSV with "," or ";" between the cells, a decimal comma read as a full stop.
inline QList<QStringList> csv(const QString &path)
{
    return run(R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    text = f.read()
dialect = csv.Sniffer().sniff(text.splitlines()[0], delimiters=',;')
for row in csv.reader(text.splitlines(), dialect):
    print('\x1f'.join(c.replace(',', '.') for c in row))
)",
               {path});
}

// The sheet of that name, or the first; with `names`, the sheets' names as one row instead.
inline QList<QStringList> xlsx(const QString &path, const QString &sheet = {}, bool names = false)
{
    return run(R"(
import openpyxl, sys
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
if sys.argv[3] == 'names':
    print('\x1f'.join(book.sheetnames))
    sys.exit(0)
sheet = book[sys.argv[2]] if sys.argv[2] else book.active
for row in sheet.iter_rows(values_only=True):
    print('\x1f'.join('' if v is None else ('N' + repr(float(v)) if isinstance(v, (int, float)) else 'S' + str(v)) for v in row))
)",
               {path, sheet, names ? QStringLiteral("names") : QStringLiteral("rows")});
}

// An SPSS file, as pspp-convert turns it into CSV, with `labels` a labelled value as its label;
// empty when pspp-convert fails.
inline QList<QStringList> sav(const QString &path, bool labels = false)
{
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("back.csv"));
    QProcess p;
    p.start(QStringLiteral("pspp-convert"),
            labels ? QStringList{QStringLiteral("--labels"), path, csvPath} : QStringList{path, csvPath});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("pspp-convert failed (scripts/setup installs GNU PSPP): %s",
                 p.readAllStandardError().constData());
        return {};
    }
    return csv(csvPath);
}

// The variables of an SPSS file as GNU PSPP's DISPLAY DICTIONARY describes them: a row each of
// the name, the label and the print format ("F8.0", "A400", "DATE11").
inline QList<QStringList> savVariables(const QString &path)
{
    return run(R"(
import csv, os, subprocess, sys, tempfile
with tempfile.TemporaryDirectory() as d:
    syntax = os.path.join(d, 'dictionary.sps')
    with open(syntax, 'w', encoding='utf-8') as f:
        quote = chr(39)  # the syntax's own quotes, doubled inside the name
        f.write('GET FILE=%s.\nDISPLAY DICTIONARY.\n' % (quote + sys.argv[1].replace(quote, quote * 2) + quote))
    out = subprocess.run(['pspp', '-O', 'format=csv', syntax], capture_output=True, text=True, check=True).stdout
lines = out.splitlines()
start = lines.index('Table: Variables') + 2
for row in csv.reader(lines[start:]):
    if not row:
        break
    print('\x1f'.join([row[0], row[2], row[7]]))
)",
               {path});
}

} // namespace readback
