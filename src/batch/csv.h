// The CSV reader of answer files and the writer of CSV cells.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <utility>
#include <vector>

class QIODevice;

namespace tala::batch {

// The longest record the reader keeps: far beyond any answer sheet, small enough to stay flat.
constexpr qsizetype kMaxRecordBytes = qsizetype(1) << 20;
static_assert(kMaxRecordBytes < (qsizetype(1) << 30));

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing beyond
// U+10FFFF, no sequence cut short.
bool isUtf8(QByteArrayView bytes);

// One record of a CSV file (RFC 4180), its cells with the quoting undone, as the file's bytes.
struct CsvRecord {
    enum class Fault {
        None,
        NotUtf8,        // a cell is not UTF-8 text
        TextAfterQuote, // a quoted cell goes on after its closing quote: "ab"c
        QuoteNotClosed, // the record ends where its line ends, inside a quoted cell
        TooLong,        // a line longer than the reader keeps; the rest of the line was skipped
    };

    qint64 firstLine = 0; // the line the record starts on, counting from 1
    qint64 lastLine = 0;  // the line it ends on: later than firstLine after a quoted line break
    Fault fault = Fault::None;

    size_t size() const { return m_cells.size(); }
    QByteArrayView cell(size_t i) const
    {
        return QByteArrayView(m_bytes.constData() + m_cells[i].offset, m_cells[i].size);
    }
    // Every cell empty: an empty line, or a line of separators only.
    bool blank() const;
    // Every byte of the record below 0x80: every cell is ASCII, and so UTF-8. Found once as the
    // record is read, since the scorer and the encoding check both ask it of every row.
    bool ascii() const { return m_ascii; }
    // The bytes the cells are kept in, the separators between them and what quoting left.
    QByteArrayView bytes() const { return m_bytes; }
    // What the record holds in memory, about.
    qsizetype footprint() const { return m_bytes.capacity() + qsizetype(m_cells.capacity() * sizeof(Cell)); }

private:
    friend class CsvReader;
    struct Cell { // a record is never longer than kMaxRecordBytes
        qint32 offset;
        qint32 size;
    };
    void clear();
    // The record's bytes are copied from the reader's buffer once, then the quoting of its quoted
    // cells is undone in place.
    void take(const char *bytes, qsizetype size);

    QByteArray m_bytes;
    bool m_ascii = true;
    std::vector<Cell> m_cells;
    std::vector<size_t>
        m_quoted; // the cells whose bytes still hold their quoting, from after the opening quote
};

// The encodings an answer file may come in: UTF-8, and the Windows code page for Cyrillic that
// older spreadsheets save in under Russian settings.
enum class InputEncoding { Utf8, Cp1251 };

// The separator of a CSV file from its first line: the one of ",", ";" and tab found most often
// outside quotes, "," when none is (a one-cell line) or on a tie with it.
char detectSeparator(QByteArrayView firstLine);

// What the bytes most likely are when they are not UTF-8: "cp1251" where the bytes above 0x7F are
// mostly the code page's Cyrillic letters, "UTF-16" after its byte order mark, otherwise empty.
QString likelyEncoding(QByteArrayView bytes);

// Reads CSV records one at a time from a device, keeping no more of the input than the record at
// hand: memory stays flat however long the input. Separator ',' (or one set), quote '"'; a record
// ends at CR LF, LF or a lone CR outside quotes. A UTF-8 byte order mark at the start of a record
// is skipped (the file's own, or one left where two files were joined); elsewhere it is a
// character. A quote in an unquoted cell is a character like any other.
//
// Nothing of the input is lost to a fault: a quoted cell whose closing quote does not come before
// the end of the input (or before maxRecordBytes) is taken to end with its line, and reading goes
// on with the next line; a line longer than maxRecordBytes is cut there and its rest skipped.
class CsvReader {
public:
    explicit CsvReader(QIODevice &in, qsizetype maxRecordBytes = kMaxRecordBytes);

    // The separator of cells; 0 finds it from the first line (detectSeparator). Set before the
    // first record is read.
    void setSeparator(char separator);
    // cp1251 input is read as its UTF-8 text.
    void setEncoding(InputEncoding encoding);
    // The separator in use: after the first record, the one found.
    char separator() const { return m_separator; }

    // The next record; false at the end of the input.
    bool next(CsvRecord &record);
    // The device failed (not merely ended).
    bool readFailed() const { return m_readFailed; }
    // Read as cp1251: the first bytes above 0x7F of the input are well-formed UTF-8, as a
    // Cyrillic text in cp1251 never is; the file is UTF-8 text, and its records mojibake.
    // Decided once, on the first block read that holds such bytes.
    bool inputLooksUtf8() const { return m_rawUtf8 == RawText::Utf8; }
    qsizetype maxRecordBytes() const { return m_max; }

private:
    // Makes at least one more byte available; false at the end of the input. Keeps the bytes
    // from m_start on.
    bool more();
    bool peek(char &c)
    {
        if (m_pos == m_end && !more())
            return false;
        c = m_buffer[m_pos];
        return true;
    }
    void skipLine();
    // Finds the separator from the bytes of the first line, reading as far as it goes.
    void findSeparator();
    qint64 readInput(char *to, qint64 size);

    QIODevice &m_in;
    qsizetype m_max;
    QByteArray m_buffer;
    qsizetype m_start = 0; // where the record at hand starts in m_buffer
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_line = 1;
    bool m_ended = false;
    bool m_readFailed = false;
    char m_separator = ',';
    bool m_findSeparator = false;
    InputEncoding m_encoding = InputEncoding::Utf8;
    QByteArray m_raw; // cp1251 bytes read, before they become UTF-8
    enum class RawText { Ascii, Utf8, Other } m_rawUtf8 = RawText::Ascii; // so far
    QStringDecoder m_decoder;
};

// The text of UTF-8 bytes, a byte order mark kept as the character it is (QString::fromUtf8
// drops one at the start). Invalid sequences become U+FFFD.
QString utf8Text(QByteArrayView bytes);

// Appends a cell of CSV to the line, quoted where RFC 4180 needs it (a separator, a quote or a
// line break in it) and where it begins with a byte order mark, which the reader would skip.
void appendCsvCell(QByteArray &line, QByteArrayView utf8, char separator = ',');
void appendCsvCell(QByteArray &line, QStringView text, char separator = ',');

} // namespace tala::batch
