// What the program says about itself, against what it does: every option each command's parser
// really takes (read from the command's own source, then tried on the built program), every
// journal command and every setting it reads is told by the command's --help and by the manual
// page; `tala score --list` names every value by its stable name. An option added without its
// help fails here.
#include "methods/method.h"
#include "support/programrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString sourceFile(const QString &path)
{
    QFile f(QDir(qEnvironmentVariable("TALA_SOURCE")).filePath(path));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s (TALA_SOURCE)", qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll());
}

// The long names of the options a source file's parsers declare.
QStringList declaredOptions(const QString &source)
{
    static const QRegularExpression declaration(
        QStringLiteral("QCommandLineOption\\s+\\w+\\s*\\(\\s*(?:QStringList\\s*)?(\\{[^}]*\\}|"
                       "QStringLiteral\\(\"[^\"]*\"\\))"));
    static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList names;
    for (const QRegularExpressionMatch &d : declaration.globalMatch(source))
        for (const QRegularExpressionMatch &n : literal.globalMatch(d.captured(1)))
            if (n.captured(1).size() > 1)
                names << n.captured(1);
    return names;
}

// Every match of the pattern's first group in the text.
QStringList captures(const QString &text, const QString &pattern)
{
    QStringList found;
    for (const QRegularExpressionMatch &m : QRegularExpression(pattern).globalMatch(text))
        found << m.captured(1);
    return found;
}

// The manual page's source as its reader sees the words: escapes, quotes and brackets gone.
QString manualText()
{
    QString text = sourceFile(QStringLiteral("data/tala.1"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("^\\.\\w+ ?"), QRegularExpression::MultilineOption));
    text.remove(QRegularExpression(QStringLiteral("[\"\\[\\]]")));
    return text.simplified().replace(QStringLiteral(" | "), QStringLiteral("|"));
}

// The option is named as a word in the text ("--header", not "--headers").
bool names(const QString &text, const QString &option)
{
    return QRegularExpression(QStringLiteral("(^|[^-\\w])") + QRegularExpression::escape(option)
                              + QStringLiteral("($|[^-\\w])"))
        .match(text)
        .hasMatch();
}

programrun::Run runTala(const QStringList &arguments, const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("TALA_DATABASE"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path()); // as a desktop session has it
    QProcess p;
    p.setProcessEnvironment(env);
    return programrun::run(p, programrun::tala(), arguments);
}

} // namespace

class HelpTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(programrun::tala()).isExecutable(), "TALA_EXECUTABLE names no program");
        QVERIFY2(QFileInfo::exists(
                     QDir(qEnvironmentVariable("TALA_SOURCE")).filePath(QStringLiteral("data/tala.1"))),
                 "TALA_SOURCE names no source tree");
    }
    void everyOptionTold_data();
    void everyOptionTold();
    void everyJournalCommandTold();
    void everySettingTold();
    void listNamesEveryValue();

private:
    QTemporaryDir m_home;
};

void HelpTextsTest::everyOptionTold_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("command");
    QTest::newRow("tala") << QStringLiteral("src/shell/commandline.cpp") << QStringList();
    QTest::newRow("tala score") << QStringLiteral("src/commands/scorecommand.cpp")
                                << QStringList{QStringLiteral("score")};
    QTest::newRow("tala journal") << QStringLiteral("src/commands/journalcommand.cpp")
                                  << QStringList{QStringLiteral("journal")};
    QTest::newRow("tala journal report") << QStringLiteral("src/report/journalreport.cpp")
                                         << QStringList{QStringLiteral("journal"), QStringLiteral("report")};
}

// Each option the command's parser declares is taken by the built program, and named by the
// command's help and by the manual page.
void HelpTextsTest::everyOptionTold()
{
    QFETCH(QString, source);
    QFETCH(QStringList, command);
    const QStringList options = declaredOptions(sourceFile(source));
    QVERIFY2(options.contains(QStringLiteral("help")), qPrintable(options.join(QLatin1Char(' '))));
    const programrun::Run help = runTala(command + QStringList{QStringLiteral("--help")}, m_home);
    QCOMPARE(help.status, 0);
    QCOMPARE(help.err, QString());
    const QString manual = manualText();
    // The desktop program takes the toolkit's options after one dash, as the manual writes them.
    const QString dashes = command.isEmpty() ? QStringLiteral("-") : QStringLiteral("--");
    for (const QString &name : options) {
        const programrun::Run tried = runTala(command + QStringList{QStringLiteral("--") + name}, m_home);
        QVERIFY2(tried.status >= 0, qPrintable(name));
        QVERIFY2(!tried.err.contains(QStringLiteral("Unknown option")),
                 qPrintable(name + QLatin1Char(' ') + tried.err));
        QVERIFY2(names(help.out, QStringLiteral("--") + name),
                 qPrintable(name + QStringLiteral(": not in the help")));
        QVERIFY2(names(manual, dashes + name) || names(manual, QStringLiteral("--") + name),
                 qPrintable(name + QStringLiteral(": not in the manual page")));
    }
    // The kinds of header each form takes, in the usage lines.
    if (command == QStringList{QStringLiteral("score")}
        || command == QStringList{QStringLiteral("journal")}) {
        QVERIFY2(help.out.contains(QStringLiteral("[--header labels|captions|names]")), qPrintable(help.out));
        QVERIFY(manual.contains(QStringLiteral("tala ") + command.constFirst()));
        const QString usage = QStringLiteral("--header labels|captions|names");
        QVERIFY2(manual.count(usage) >= 2, "the manual's synopsis of score and journal export");
    }
}

// Every command `tala journal` runs is in the program's help, the journal's help and usage
// messages, and the manual page.
void HelpTextsTest::everyJournalCommandTold()
{
    QStringList commands = captures(sourceFile(QStringLiteral("src/commands/journalcommand.cpp")),
                                    QStringLiteral("command == QLatin1String\\(\"(\\w+)\"\\)"));
    commands += captures(sourceFile(QStringLiteral("src/shell/journalmodule.cpp")),
                         QStringLiteral("strcmp\\(argv\\[2\\], \"(\\w+)\"\\)"));
    commands.removeDuplicates();
    QVERIFY2(commands.size() >= 8, qPrintable(commands.join(QLatin1Char(' '))));
    const QString program = runTala({QStringLiteral("--help")}, m_home).out.simplified();
    const QString journal = runTala({QStringLiteral("journal"), QStringLiteral("--help")}, m_home).out;
    const programrun::Run none = runTala({QStringLiteral("journal")}, m_home);
    const programrun::Run unknown = runTala({QStringLiteral("journal"), QStringLiteral("drop")}, m_home);
    QCOMPARE(none.status, 2);
    QCOMPARE(unknown.status, 2);
    const QString manual = sourceFile(QStringLiteral("data/tala.1"));
    const QString word = QStringLiteral("(^|[^-\\w])%1($|[^-\\w])");
    for (const QString &c : commands) {
        const QRegularExpression named(word.arg(c));
        QVERIFY2(named.match(program).hasMatch(), qPrintable(c + QStringLiteral(": not in tala --help")));
        QVERIFY2(journal.contains(QStringLiteral("tala journal ") + c),
                 qPrintable(c + QStringLiteral(": not in the usage of tala journal --help")));
        QVERIFY2(journal.contains(QLatin1Char('\n') + c + QLatin1Char(' ')),
                 qPrintable(c + QStringLiteral(": not told in tala journal --help")));
        QVERIFY2(named.match(none.err).hasMatch(), qPrintable(c + QStringLiteral(": ") + none.err));
        QVERIFY2(named.match(unknown.err).hasMatch(), qPrintable(c + QStringLiteral(": ") + unknown.err));
        QVERIFY2(manual.contains(QStringLiteral("\n.B ") + c + QLatin1Char('\n')),
                 qPrintable(c + QStringLiteral(": not told in the manual page")));
    }
}

// The settings the journal reads from tala.conf are told by the journal's help and the manual.
void HelpTextsTest::everySettingTold()
{
    QStringList keys;
    for (const QString &file :
         {QStringLiteral("src/journal/journal.cpp"), QStringLiteral("src/journal/location.cpp")})
        keys += captures(sourceFile(file), QStringLiteral("QStringLiteral\\(\"journal/(\\w+)\"\\)"));
    keys.removeDuplicates();
    QVERIFY2(keys.contains(QStringLiteral("database")), qPrintable(keys.join(QLatin1Char(' '))));
    const QString help = runTala({QStringLiteral("journal"), QStringLiteral("--help")}, m_home).out;
    const QString manual = manualText();
    for (const QString &key : keys) {
        QVERIFY2(help.contains(key), qPrintable(key + QStringLiteral(": not in tala journal --help")));
        QVERIFY2(manual.contains(key), qPrintable(key + QStringLiteral(": not in the manual page")));
    }
}

// `tala score --list` names every value by its stable name, as the data formats head it.
void HelpTextsTest::listNamesEveryValue()
{
    const programrun::Run list = runTala({QStringLiteral("score"), QStringLiteral("--list")}, m_home);
    QCOMPARE(list.status, 0);
    for (const tala::Method &m : tala::methods())
        for (const tala::ResultsBlockDecl &b : tala::resultsDeclaration(m).blocks)
            for (const tala::ResultsLineDecl &l : b.lines)
                for (const tala::ValueDecl &v : l.values)
                    if (v.range) // a value label that never shows anything is no column
                        QVERIFY2(list.out.contains(QLatin1Char('\t') + v.label + QLatin1Char('\t') + v.name
                                                   + QLatin1Char('\t')),
                                 qPrintable(v.name));
}

QTEST_GUILESS_MAIN(HelpTextsTest)
#include "helptexts_test.moc"
