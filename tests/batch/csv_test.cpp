// The CSV reader and writer of `tala score`: records as RFC 4180 has them, with the faults a file
// from elsewhere can hold, each case read at once and in trickles of a few bytes (buffer ends
// falling anywhere); UTF-8 validation; cells written with the quoting they need.
#include "batch/csv.h"

#include <QBuffer>
#include <QTest>

using namespace tala::batch;

namespace {

// A device that gives at most `step` bytes a read, as a pipe may.
class Trickle : public QIODevice {
public:
    // Holds its own copy of the data and opens itself, so a caller can hand it straight to a
    // reader.
    Trickle(QByteArray data, qint64 step)
        : m_data(std::move(data))
        , m_step(step)
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential, the device offers no size or seeking, so a reader that must look at bytes
    // again has to have kept them itself.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // With 5 bytes and a step of 2, successive calls give 2, 2, 1 and then 0 bytes. The casts
        // are there because std::min over a list needs one type.
        const qint64 n = std::min({max, m_step, qint64(m_data.size()) - m_at});
        std::memcpy(out, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    // QIODevice declares this pure virtual, so it needs a body even though the device is opened
    // for reading only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step;
    // Bytes handed out so far; it stays between 0 and m_data.size(), since readData() never takes
    // more than what is left.
    qint64 m_at = 0;
};

// Writes CR, LF and NUL as two visible characters each. A cell that already held a backslash and
// an "n" would look the same as one with a line feed, so inputs should avoid that.
QString visible(QByteArrayView cell)
{
    QString s = utf8Text(cell);
    s.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QChar(0), QLatin1String("\\0"));
    return s;
}

// Each name starts with a blank because readAll() puts it right after the line range; a record
// without a fault adds nothing there.
const char *faultName(CsvRecord::Fault f)
{
    switch (f) {
    case CsvRecord::Fault::None:
        return "";
    case CsvRecord::Fault::NotUtf8:
        return " not-utf8";
    case CsvRecord::Fault::TextAfterQuote:
        return " text-after-quote";
    case CsvRecord::Fault::QuoteNotClosed:
        return " quote-not-closed";
    case CsvRecord::Fault::TooLong:
        return " too-long";
    }
    return " ?";
}

// Every record as "first-last[ fault]: cell|cell|…".
QStringList readAll(QIODevice &device, qsizetype max)
{
    CsvReader reader(device, max);
    // One record serves all calls, so cells or a fault left over from the previous record would
    // show up in the strings compared.
    CsvRecord r;
    QStringList records;
    while (reader.next(r)) {
        QStringList cells;
        for (size_t i = 0; i < r.size(); ++i)
            cells << (r.cell(i).size() < 0 ? QStringLiteral("(a cell of %1 bytes)").arg(r.cell(i).size())
                                           : visible(r.cell(i)));
        records << QStringLiteral("%1-%2%3: %4")
                       .arg(r.firstLine)
                       .arg(r.lastLine)
                       .arg(QLatin1String(faultName(r.fault)), cells.join(u'|'));
    }
    return records;
}

// The texts are C strings and end at the first NUL, which is another reason for visible() to spell
// that byte out.
QStringList L(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class CsvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void records_data();
    void records();
    void memoryStaysFlat();
    void cp1251_data();
    void cp1251();
    void utf8_data();
    void utf8();
    void markKeptInText();
    void writtenCells_data();
    void writtenCells();
};

void CsvTest::records_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("maxRecordBytes");
    QTest::addColumn<QStringList>("records");

    // The reader's regular limit, for rows that are not about length; the few rows with a small
    // number test the limit itself.
    const int big = int(kMaxRecordBytes);
    QTest::newRow("empty input") << QByteArray() << big << QStringList{};
    QTest::newRow("LF") << QByteArray("a,b\nc,d\n") << big << L({"1-1: a|b", "2-2: c|d"});
    QTest::newRow("CRLF") << QByteArray("a,b\r\nc,d\r\n") << big << L({"1-1: a|b", "2-2: c|d"});
    QTest::newRow("lone CR") << QByteArray("a,b\rc,d") << big << L({"1-1: a|b", "2-2: c|d"});
    QTest::newRow("no line end at the end") << QByteArray("a,b\nc,d") << big << L({"1-1: a|b", "2-2: c|d"});
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "id,x\n1,2\n")
                                     << big << L({"1-1: id|x", "2-2: 1|2"});
    // Marks alone make no record, whereas a mark followed by a line end does, as a row below
    // shows.
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF") << big << QStringList{};
    // Files put one after another leave a mark at the start of a line: no part of the identifier.
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("a mark at the start of a later line") << "a\n" + bom + "b,c\n"
                                                         << big << L({"1-1: a", "2-2: b|c"});
    QTest::newRow("a mark after CRLF") << bom + "a\r\n" + bom + "b\r\n" << big << L({"1-1: a", "2-2: b"});
    QTest::newRow("a mark after a lone CR") << "a\r" + bom + "b" << big << L({"1-1: a", "2-2: b"});
    QTest::newRow("marks one after another") << bom + bom + "a\n" + bom + bom + "b\n"
                                             << big << L({"1-1: a", "2-2: b"});
    // The quote has to count as the first character of its cell although three bytes precede it;
    // otherwise the comma would split "b,c".
    QTest::newRow("a mark before a quoted cell") << "a\n" + bom + "\"b,c\",d\n"
                                                 << big << L({"1-1: a", "2-2: b,c|d"});
    QTest::newRow("a mark on a line of its own") << "a\n" + bom + "\nb\n"
                                                 << big << L({"1-1: a", "2-2: ", "3-3: b"});
    QTest::newRow("a mark at the end") << "a\n" + bom << big << L({"1-1: a"});
    // The literal is split since a hex escape swallows every hex digit after it: "\xBFb" would be
    // a single escape.
    QTest::newRow("a mark inside a line is text") << "a," + bom + "b\n"
                                                  << big
                                                  << L({"1-1: a|\xEF\xBB\xBF"
                                                        "b"});
    // The line break lies inside quotes, so what follows it is not the start of a record and the
    // mark stays.
    QTest::newRow("a mark after a quoted line break is text") << "\"a\n" + bom + "b\"\n"
                                                              << big
                                                              << L({"1-2: a\\n\xEF\xBB\xBF"
                                                                    "b"});
    // The reader must give back the two bytes it held while waiting for a third. L() and visible()
    // both decode them, so the two sides have to replace broken bytes alike; no fault is expected
    // here.
    QTest::newRow("half a mark at the start of a line is text") << QByteArray("a\n\xEF\xBB"
                                                                              "b\n")
                                                                << big
                                                                << L({"1-1: a",
                                                                      "2-2: \xEF\xBB"
                                                                      "b"});
    QTest::newRow("empty lines are records of one empty cell")
        << QByteArray("a\n\n\r\nb\n") << big << L({"1-1: a", "2-2: ", "3-3: ", "4-4: b"});
    QTest::newRow("trailing commas") << QByteArray("a,b,,\n") << big << L({"1-1: a|b||"});
    QTest::newRow("quoted separator, quote and line breaks")
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\"\nz\n") << big
        << L({"1-2: a,b|say \"hi\"|x\\r\\ny", "3-3: z"});
    QTest::newRow("quoted empty cells") << QByteArray("\"\",\"\"\n") << big << L({"1-1: |"});
    QTest::newRow("a quote inside an unquoted cell is a character")
        << QByteArray("5\"x,y\n") << big << L({"1-1: 5\"x|y"});
    // After the closing quote the rest of the cell is added as it stands, its quote included, and
    // the next comma separates again.
    QTest::newRow("text after the closing quote")
        << QByteArray("\"ab\"c\"d,e\nf\n") << big << L({"1-1 text-after-quote: abc\"d|e", "2-2: f"});
    QTest::newRow("a quote not closed before the end: cut at its line, the rest read")
        << QByteArray("1,\"open\n2,0\n3,1\n") << big
        << L({"1-1 quote-not-closed: 1|open", "2-2: 2|0", "3-3: 3|1"});
    QTest::newRow("a quote not closed on the last line")
        << QByteArray("1,0\n2,\"ab") << big << L({"1-1: 1|0", "2-2 quote-not-closed: 2|ab"});
    // The first line takes 8 bytes with its line feed and the second 4, so the limit of 12 is
    // reached with the quote still open and 8 bytes of input to come.
    QTest::newRow("a quote not closed within the longest record: cut at its line")
        << QByteArray("1,\"open\n2,0\n3,1\n4,1\n") << 12
        << L({"1-1 quote-not-closed: 1|open", "2-2: 2|0", "3-3: 3|1", "4-4: 4|1"});
    // The first 8 bytes are "id,01234". The skipped rest holds quotes, which must not hide the
    // line end that stops the skipping.
    QTest::newRow("a line longer than the longest record: cut, its rest skipped")
        << QByteArray("id,0123456789\"x\",y\nnext,1\n") << 8 << L({"1-1 too-long: id|01234", "2-2: next|1"});
    // "id,0123" fills the 7 bytes and the comma is the eighth, yet it still opens a third, empty
    // cell.
    QTest::newRow("a separator just past the longest record")
        << QByteArray("id,0123,x\nnext,1\n") << 7 << L({"1-1 too-long: id|0123|", "2-2: next|1"});
    QTest::newRow("a separator just past the longest record, after a quote")
        << QByteArray("\"ab\",x\nn,1\n") << 4 << L({"1-1 too-long: ab|", "2-2: n|1"});
    // Exactly 7 bytes before the line feed: the line end does not count towards the limit.
    QTest::newRow("the longest record fits")
        << QByteArray("id,0123\nnext,1\n") << 7 << L({"1-1: id|0123", "2-2: next|1"});
    // The length is given because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL bytes are text") << QByteArray("a\0b,c\n", 6) << big << L({"1-1: a\\0b|c"});
    QTest::newRow("line numbers go on after a quoted line break")
        << QByteArray("\"a\nb\nc\",d\ne\n") << big << L({"1-3: a\\nb\\nc|d", "4-4: e"});
}

void CsvTest::records()
{
    QFETCH(QByteArray, input);
    QFETCH(int, maxRecordBytes);
    QFETCH(QStringList, records);
    // QBuffer works on the array it is pointed to, so input must outlive it.
    QBuffer whole(&input);
    whole.open(QIODevice::ReadOnly);
    QCOMPARE(readAll(whole, maxRecordBytes), records);
    // Steps of 1 and 2 split CRLF, doubled quotes and the three bytes of a mark between reads; the
    // result must not depend on where a read ends.
    for (qint64 step : {1, 2, 7}) {
        Trickle trickle(input, step);
        QCOMPARE(readAll(trickle, maxRecordBytes), records);
    }
}

void CsvTest::cp1251_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("letters") << QByteArray("\xC0\xDF\xE0\xFF,\xA8\xB8") << QStringLiteral("АЯая|Ёё");
    QTest::newRow("signs") << QByteArray("\xB9 1,\xAB\xBB\x96\x88") << QStringLiteral("№ 1|«»–€");
    QTest::newRow("Ukrainian and Belarusian letters") << QByteArray("\xAA\xAF\xB2\xA1\xBA\xBF\xB3\xA2")
                                                      << QStringLiteral("ЄЇІЎєїіў");
    // clang-format on
}

// cp1251 read as its text, whole and a byte at a time.
void CsvTest::cp1251()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QBuffer whole(&input);
    whole.open(QIODevice::ReadOnly);
    Trickle trickle(input, 1);
    for (QIODevice *device : {static_cast<QIODevice *>(&whole), static_cast<QIODevice *>(&trickle)}) {
        CsvReader reader(*device);
        // Set before the first next(), so that the whole input is read under this encoding.
        reader.setEncoding(InputEncoding::Cp1251);
        CsvRecord r;
        QVERIFY(reader.next(r));
        QStringList cells;
        // Cells are decoded as UTF-8 although the input was cp1251: the reader has converted them
        // by then.
        for (size_t i = 0; i < r.size(); ++i)
            cells << utf8Text(r.cell(i));
        QCOMPARE(cells.join(u'|'), text);
        QVERIFY(!reader.next(r));
    }
}

// A million short records and a line of ten megabytes go through a reader whose buffer never grows
// beyond the longest record and one read.
void CsvTest::memoryStaysFlat()
{
    QByteArray input;
    for (int i = 0; i < 100000; ++i)
        input += "s,0101\n";
    // A line of 10,485,760 bytes without a comma or quote, far past the limit of 1024 given below,
    // and spread over many reads of 65,536 bytes.
    input += QByteArray(10 << 20, 'x') + "\nlast,1\n";
    Trickle device(input, 1 << 16);
    CsvReader reader(device, 1024);
    CsvRecord r;
    qint64 records = 0;
    QByteArray last;
    while (reader.next(r)) {
        ++records;
        last = r.cell(0).toByteArray();
    }
    // The 100,000 short records, the long line cut to one record, and the line after it.
    QCOMPARE(records, 100002);
    QCOMPARE(last, QByteArray("last"));
    // The loop stops when next() returns false; this check tells the end of input from a failed
    // read.
    QVERIFY(!reader.readFailed());
}

void CsvTest::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("abc") << true;
    QTest::newRow("Cyrillic") << QString::fromUtf8("Шкала").toUtf8() << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // Decodes to U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("a lone continuation byte") << QByteArray("a\x80") << false;
    // Would decode to 0x2F, which UTF-8 allows only as a single byte; the next row spells the same
    // character in three.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    // Would decode to U+D800, half of a UTF-16 pair and not a character.
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("cut short") << QByteArray("\xD0") << false;
    // 0xE2 announces two continuation bytes, but the second place holds a letter.
    QTest::newRow("cut short before ASCII") << QByteArray("\xE2\x82"
                                                          "a")
                                            << false;
    // 0xE9 is a letter in Latin-1 but opens a three-byte sequence in UTF-8, and nothing follows.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << false;
}

// A byte order mark inside a file is a character, not nothing: it must not vanish from an answer.
void CsvTest::markKeptInText()
{
    // The expected text is built from the code point, so it does not rest on how Qt's own decoder
    // treats a leading mark.
    QCOMPARE(utf8Text("\xEF\xBB\xBF"
                      "1"),
             QString(QChar(0xFEFF)) + QLatin1Char('1'));
    QCOMPARE(utf8Text("\xD0\xA8"), QString::fromUtf8("Ш"));
    QCOMPARE(utf8Text("a\xFF"), QStringLiteral("a") + QChar(QChar::ReplacementCharacter));
}

void CsvTest::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isUtf8(bytes), valid);
}

void CsvTest::writtenCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("plain") << QStringLiteral("12") << QByteArray("12");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("a decimal comma") << QStringLiteral("12,5") << QByteArray("\"12,5\"");
    QTest::newRow("a quote") << QStringLiteral("a\"b") << QByteArray("\"a\"\"b\"");
    QTest::newRow("a line break") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
    // Needs quotes as much as a line feed does, since the reader ends a record at a lone CR.
    QTest::newRow("a carriage return") << QStringLiteral("a\rb") << QByteArray("\"a\rb\"");
    QTest::newRow("blanks stay") << QStringLiteral(" 66.66 %") << QByteArray(" 66.66 %");
    QTest::newRow("Cyrillic") << QString::fromUtf8("Шкала A :") << QString::fromUtf8("Шкала A :").toUtf8();
    QTest::newRow("Cyrillic and a comma")
        << QString::fromUtf8("Ш,1") << QByteArray("\"") + QString::fromUtf8("Ш,1").toUtf8() + "\"";
    // First in a record, an unquoted one would be skipped as a joined file's mark.
    QTest::newRow("a byte order mark first") << QString(QChar(0xFEFF)) + QLatin1Char('a')
                                             << QByteArray("\"\xEF\xBB\xBF"
                                                           "a\"");
}

// Each cell is written as given and reads back as the same text.
void CsvTest::writtenCells()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, cell);
    // The text already there shows that appendCsvCell() only adds to the line and writes no
    // separator itself.
    QByteArray line = "x,";
    appendCsvCell(line, QStringView(text));
    QCOMPARE(line, QByteArray("x,") + cell);
    QByteArray fromBytes = "x,";
    const QByteArray utf8 = text.toUtf8();
    appendCsvCell(fromBytes, QByteArrayView(utf8));
    QCOMPARE(fromBytes, line);

    // A third cell follows, so a comma or line break that escaped its quotes would change the
    // count of 3 or cut the record short.
    line += ",y\n";
    QBuffer buffer(&line);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    CsvRecord r;
    QVERIFY(reader.next(r));
    QCOMPARE(int(r.size()), 3);
    QCOMPARE(utf8Text(r.cell(1)), text);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_GUILESS_MAIN(CsvTest)
#include "csv_test.moc"
