// The digests of the audit trail's chain against values worked out by hand from their stream
// ("N" a null; "T", the UTF-8 length, ":" and the bytes a value), so that a journal already
// written checks the same with every build: a digest that changed would fail every line of it.
#include "journal/chain.h"
#include "journal/sheettext.h"

#include <QTest>

#include <array>
#include <vector>

using namespace tala::journal;

class ChainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contentDigests_data();
    void contentDigests();
    void lineDigests_data();
    void lineDigests();
    void privateDigests_data();
    void privateDigests();
    void utf8Bytes_data();
    void utf8Bytes();
};

namespace {

const QString kPrevious = QStringLiteral("f0c0969f4f14020ce3c2e24c88c8a01911055e28511662decff3df54c6fbe68e");

std::vector<QVariant> saveLine()
{
    const QVariant none{QMetaType(QMetaType::QString)};
    return {QStringLiteral("2027-01-04T14:33:57.987Z"),
            QStringLiteral("root"),
            QStringLiteral("vm"),
            QStringLiteral("save"),
            qint64(10000),
            QStringLiteral("s9999"),
            none,
            QVariant(QMetaType(QMetaType::LongLong)),
            QStringLiteral("lsi, from /tmp/x.csv"),
            none,
            kPrevious};
}

// The same save as a line of today's columns (kAuditContentColumns), with a salt of its own.
std::array<QVariant, kAuditColumnCount> saltedSaveLine()
{
    const QVariant none{QMetaType(QMetaType::QString)};
    return {QStringLiteral("2027-01-04T14:33:57.987Z"),
            QStringLiteral("root"),
            QStringLiteral("vm"),
            QStringLiteral("save"),
            qint64(10000),
            QStringLiteral("s9999"),
            none,
            none,
            QStringLiteral("lsi, from /tmp/x.csv"),
            QVariant(QMetaType(QMetaType::LongLong)),
            kPrevious,
            QStringLiteral("00112233445566778899aabbccddeeff"),
            none};
}

} // namespace

void ChainTest::contentDigests_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("digest");
    QTest::newRow("none") << QVariantList()
                          << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    // A null text is told apart from an empty one, which a text that is empty but not null is.
    QTest::newRow("nulls and empties")
        << QVariantList{QVariant(QMetaType(QMetaType::QString)), QString(), QStringLiteral("s0")}
        << "4d0b13de066cd961f6d974392b3c0f81b483cc5bd0a5650a8a3c3fe2626377fa";
    // Numbers as their decimal text, Cyrillic as UTF-8, a lone surrogate as "?", a length of four
    // digits over many blocks of the hash.
    QTest::newRow("numbers and texts")
        << QVariantList{qint64(1234567), -5, QStringLiteral("Тест"), QString(QChar(0xD800)),
                        QString(1000, QLatin1Char('a'))}
        << "1ed3d17887287e02c43b1e3f7d2da7f984e884dd332820dec5540b771e5b2d28";
}

void ChainTest::contentDigests()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, digest);
    const std::vector<QVariant> list(values.begin(), values.end());
    QCOMPARE(contentDigest(list), digest);
}

void ChainTest::lineDigests_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("digest");
    QTest::newRow("first line") << QString()
                                << "e2acda02fa2cdc0bfe9e1d85781eb16c45b6c44b09b28427f22b21cebd8557d2";
    QTest::newRow("chained line") << kPrevious
                                  << "ba4c5ca8de260678e3a8a20d476d9b979d3ccb716ba9463c3e1729a4eb37c225";
}

void ChainTest::lineDigests()
{
    QFETCH(QString, previous);
    QFETCH(QString, digest);
    QCOMPARE(lineDigest(previous, saveLine()), digest);
}

void ChainTest::privateDigests_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("digest");
    QTest::newRow("first line") << QString()
                                << "504e9ae7b59bf2a34e98d55942e06f478437ca638a7323677b940933a60ac1ab";
    QTest::newRow("chained line") << kPrevious
                                  << "f7ae1c3957ba3f316143fa0e4de849ab3cd02becb8cce107d27457dc7f466f5a";
}

// The private digest of the salt, the code, the values and the record's digest; the line's over
// the rest and that. Erased, the line has the same digest.
void ChainTest::privateDigests()
{
    QFETCH(QString, previous);
    QFETCH(QString, digest);
    std::array<QVariant, kAuditColumnCount> line = saltedSaveLine();
    line[kLinePrivateDigest] = privateDigest(line);
    QCOMPARE(line[kLinePrivateDigest].toString(),
             QStringLiteral("ed65fc7eb6765dd2f5b37a94e89d4807042afdbc8b69c9e10277924e92fc4444"));
    QCOMPARE(auditLineDigest(previous, line), digest);
    for (const size_t c : {kLineCode, kLineBefore, kLineAfter, kLineRecordDigest, kLineSalt})
        line[c] = QVariant();
    QCOMPARE(auditLineDigest(previous, line), digest);
    // Any one of them changed, the private digest is another.
    for (const size_t c : {kLineCode, kLineBefore, kLineAfter, kLineRecordDigest, kLineSalt}) {
        std::array<QVariant, kAuditColumnCount> changed = saltedSaveLine();
        changed[c] = QStringLiteral("x");
        QVERIFY(privateDigest(changed)
                != QStringLiteral("ed65fc7eb6765dd2f5b37a94e89d4807042afdbc8b69c9e10277924e92fc4444"));
    }
}

// The bytes the digests and the stored texts are made of: those of toUtf8(), whatever the text.
void ChainTest::utf8Bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII") << QStringLiteral("{\"Text1\":\"0110\"}");
    QTest::newRow("Cyrillic after ASCII") << QString(40, QLatin1Char('a')) + QStringLiteral("Ивнв-1 ü");
    QTest::newRow("a pair of surrogates") << QStringLiteral("S-\U0001F600-1");
    QTest::newRow("a high surrogate at the end") << QStringLiteral("S-1") + QChar(0xD83D);
    QTest::newRow("a low surrogate alone") << QStringLiteral("S-") + QChar(0xDE00) + QStringLiteral("1");
    QTest::newRow("ASCII after a fault") << QStringLiteral("s9999");
}

void ChainTest::utf8Bytes()
{
    QFETCH(QString, text);
    QByteArray bytes("before:");
    appendUtf8(bytes, text);
    QCOMPARE(bytes, QByteArray("before:") + text.toUtf8());
}

QTEST_GUILESS_MAIN(ChainTest)
#include "chain_test.moc"
