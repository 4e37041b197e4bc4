// The CSV reader of answer files and the writer of CSV cells.
#include "batch/csv.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace tala::batch {

bool isUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int follow = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false; // a continuation byte first, an overlong lead byte, or beyond U+10FFFF
        }
        if (end - p <= follow)
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += follow + 1;
    }
    return true;
}

void CsvRecord::clear()
{
    // The allocations are kept for the next record, unless a long one made them large.
    constexpr qsizetype kKeptBytes = 64 * 1024;
    constexpr size_t kKeptCells = 4096;
    if (m_bytes.capacity() > kKeptBytes)
        m_bytes = QByteArray();
    m_bytes.truncate(0);
    if (m_cells.capacity() > kKeptCells)
        std::vector<Cell>().swap(m_cells);
    m_cells.clear();
    if (m_quoted.capacity() > kKeptCells)
        std::vector<size_t>().swap(m_quoted);
    m_quoted.clear();
    m_ascii = true;
    fault = Fault::None;
    firstLine = lastLine = 0;
}

bool CsvRecord::blank() const
{
    for (const Cell &c : m_cells)
        if (c.size > 0)
            return false;
    return true;
}

void CsvRecord::take(const char *bytes, qsizetype size)
{
    m_bytes.resize(size);
    std::memcpy(m_bytes.data(), bytes, size_t(size));
    unsigned char high = 0;
    for (qsizetype i = 0; i < size; ++i)
        high |= static_cast<unsigned char>(bytes[i]);
    m_ascii = high < 0x80;
    if (!m_cells.empty() && m_cells.back().offset + m_cells.back().size > size) {
        // Cut short: no cell reaches beyond the bytes kept.
        for (Cell &c : m_cells) {
            c.offset = qint32(std::min<qsizetype>(c.offset, size));
            c.size = qint32(std::clamp<qsizetype>(c.size, 0, size - c.offset));
        }
    }
    char *data = m_bytes.data();
    for (size_t i : m_quoted) {
        Cell &c = m_cells[i];
        // Inside the quotes "" stands for one quote; the closing quote ends them, and what may
        // follow it (a fault of the record) is taken as it stands.
        char *from = data + c.offset;
        char *const end = from + c.size;
        char *to = from;
        while (from < end) {
            if (*from != '"') {
                *to++ = *from++;
            } else if (from + 1 < end && from[1] == '"') {
                *to++ = '"';
                from += 2;
            } else {
                ++from;
                while (from < end)
                    *to++ = *from++;
            }
        }
        c.size = qint32(to - (data + c.offset));
    }
    m_quoted.clear();
}

namespace {

constexpr qsizetype kReadSize = 64 * 1024;

} // namespace

char detectSeparator(QByteArrayView line)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool inQuotes = false;
    for (char c : line) {
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '\n' || c == '\r')
            break;
        else if (inQuotes)
            continue;
        else if (c == ',')
            ++comma;
        else if (c == ';')
            ++semicolon;
        else if (c == '\t')
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return ';';
    if (tab > comma && tab > semicolon)
        return '\t';
    return ',';
}

QString likelyEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    qsizetype high = 0, letters = 0;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80)
            continue;
        ++high;
        if (u >= 0xC0 || u == 0xA8 || u == 0xB8)
            ++letters;
    }
    return high > 0 && letters * 4 >= high * 3 ? QStringLiteral("cp1251") : QString();
}

CsvReader::CsvReader(QIODevice &in, qsizetype maxRecordBytes)
    : m_in(in)
    , m_max(std::clamp<qsizetype>(maxRecordBytes, 1, kMaxRecordBytes))
{
}

void CsvReader::setSeparator(char separator)
{
    m_findSeparator = separator == 0;
    m_separator = separator == 0 ? ',' : separator;
}

void CsvReader::setEncoding(InputEncoding encoding)
{
    m_encoding = encoding;
    if (encoding == InputEncoding::Cp1251)
        m_decoder = QStringDecoder("windows-1251");
}

qint64 CsvReader::readInput(char *to, qint64 size)
{
    if (m_encoding == InputEncoding::Utf8)
        return m_in.read(to, size);
    // A cp1251 byte is at most three bytes of UTF-8: a third of the room is read.
    m_raw.resize(std::max<qint64>(size / 3, 1));
    const qint64 got = m_in.read(m_raw.data(), m_raw.size());
    if (got <= 0)
        return got;
    if (m_rawUtf8 == RawText::Ascii) {
        const QByteArrayView raw(m_raw.constData(), got);
        auto high = [](char b) { return static_cast<unsigned char>(b) >= 0x80; };
        if (std::any_of(raw.begin(), raw.end(), high)) {
            // The last sequence is left out: the block may cut it.
            qsizetype end = raw.size();
            while (end > 0 && raw.size() - end < 3
                   && (static_cast<unsigned char>(raw.at(end - 1)) & 0xC0) == 0x80)
                --end;
            if (end > 0 && static_cast<unsigned char>(raw.at(end - 1)) >= 0xC0)
                --end;
            else
                end = raw.size();
            const QByteArrayView whole = raw.first(end);
            m_rawUtf8 = std::any_of(whole.begin(), whole.end(), high) && isUtf8(whole) ? RawText::Utf8
                                                                                       : RawText::Other;
        }
    }
    const QByteArray utf8 = QString(m_decoder.decode(QByteArrayView(m_raw.constData(), got))).toUtf8();
    std::memcpy(to, utf8.constData(), size_t(utf8.size()));
    return utf8.size();
}

void CsvReader::findSeparator()
{
    m_findSeparator = false;
    // The first line, however long it is, up to the longest record kept.
    for (;;) {
        const QByteArrayView read(m_buffer.constData() + m_pos, m_end - m_pos);
        if (read.contains('\n') || read.contains('\r') || read.size() > m_max || !more())
            break;
    }
    setSeparator(detectSeparator(QByteArrayView(m_buffer.constData() + m_pos, m_end - m_pos)));
}

bool CsvReader::more()
{
    if (m_ended)
        return false;
    if (m_start > 0) {
        const qsizetype kept = m_end - m_start;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(kept));
        m_pos -= m_start;
        m_end = kept;
        m_start = 0;
    }
    if (m_buffer.size() < m_end + kReadSize)
        m_buffer.resize(m_end + kReadSize);
    const qint64 got = readInput(m_buffer.data() + m_end, kReadSize);
    if (got <= 0) {
        m_ended = true;
        m_readFailed = got < 0;
        return false;
    }
    m_end += qsizetype(got);
    return true;
}

void CsvReader::skipLine()
{
    for (;;) {
        m_start = m_pos; // nothing of the skipped part is kept
        if (m_pos == m_end && !more())
            return;
        const char c = m_buffer[m_pos++];
        if (c == '\n' || c == '\r') {
            char n;
            if (c == '\r' && peek(n) && n == '\n')
                ++m_pos;
            ++m_line;
            return;
        }
    }
}

bool CsvReader::next(CsvRecord &r)
{
    r.clear();
    m_start = m_pos;
    // A byte order mark at the start of a record is the file's own, or one left where files were
    // put one after another: no part of the identifier.
    for (;;) {
        while (m_end - m_pos < 3 && more()) {}
        if (m_end - m_pos < 3 || QByteArrayView(m_buffer.constData() + m_pos, 3) != "\xEF\xBB\xBF")
            break;
        m_pos += 3;
        m_start = m_pos;
    }
    if (m_findSeparator)
        findSeparator();
    char c;
    if (!peek(c))
        return false;
    r.firstLine = m_line;

    // Positions are kept from the record's start: reading more moves the buffer.
    auto at = [this] { return m_pos - m_start; };
    enum class State { CellStart, Unquoted, Quoted, AfterQuote } state = State::CellStart;
    qsizetype cellFrom = 0;
    bool quoted = false;
    // The first line break inside a quoted cell: where the record is cut if the quote never closes.
    qsizetype breakFrom = -1; // where the line break starts
    qsizetype breakEnd = 0;   // just past it
    size_t breakCells = 0;
    qint64 breakLine = 0;

    auto endCell = [&](qsizetype end) {
        if (quoted)
            r.m_quoted.push_back(r.m_cells.size());
        r.m_cells.push_back({qint32(cellFrom), qint32(end - cellFrom)});
    };
    auto finish = [&](qsizetype end) {
        r.take(m_buffer.constData() + m_start, end);
        return true;
    };
    auto cutAtBreak = [&] {
        r.m_cells.resize(breakCells);
        while (!r.m_quoted.empty() && r.m_quoted.back() >= breakCells)
            r.m_quoted.pop_back();
        endCell(breakFrom);
        r.fault = CsvRecord::Fault::QuoteNotClosed;
        r.lastLine = breakLine;
        finish(breakFrom);
        m_pos = m_start + breakEnd;
        m_line = breakLine + 1;
        return true;
    };
    // Consumes a line end (CR LF, LF or CR) at m_pos.
    auto lineEnd = [&] {
        const char first = m_buffer[m_pos++];
        char n;
        if (first == '\r' && peek(n) && n == '\n')
            ++m_pos;
        ++m_line;
    };
    auto endRecord = [&] {
        const qsizetype end = at();
        endCell(end);
        r.lastLine = m_line;
        finish(end);
        lineEnd();
        return true;
    };

    for (;;) {
        if (at() > m_max) {
            if (state == State::Quoted && breakFrom >= 0)
                return cutAtBreak();
            cellFrom = std::min(cellFrom, m_max); // a separator may stand just past the cut
            endCell(m_max);
            r.fault = CsvRecord::Fault::TooLong;
            r.lastLine = m_line;
            finish(m_max);
            skipLine();
            return true;
        }
        if (m_pos == m_end && !more()) {
            if (state == State::Quoted && breakFrom >= 0)
                return cutAtBreak();
            if (state == State::Quoted)
                r.fault = CsvRecord::Fault::QuoteNotClosed;
            endCell(at());
            r.lastLine = m_line;
            return finish(at());
        }
        // Scanning stops at the end of what is read, and one byte past the longest record.
        const qsizetype stop = std::min(m_end, m_start + m_max + 1);
        const char *const buffer = m_buffer.constData();
        c = buffer[m_pos];
        switch (state) {
        case State::CellStart:
            cellFrom = at();
            quoted = c == '"';
            if (quoted) {
                ++m_pos;
                cellFrom = at();
                state = State::Quoted;
                break;
            }
            state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            // Unquoted cells one after another without leaving the loop: tala score reads on one
            // thread, and a step of the loop above for every byte made a million rows take 2.1 s
            // instead of 1.6 s (bench/score). A quote here is a character like any other; after the
            // closing quote of a quoted cell it is kept as it stands.
            const char *p = buffer + m_pos;
            const char *const last = buffer + stop;
            const char *const base = buffer + m_start;
            bool atCellStart = false;
            while (p < last && *p != '\n' && *p != '\r') {
                if (*p != m_separator) {
                    ++p;
                    continue;
                }
                if (quoted)
                    r.m_quoted.push_back(r.m_cells.size());
                r.m_cells.push_back({qint32(cellFrom), qint32((p - base) - cellFrom)});
                ++p;
                cellFrom = p - base;
                quoted = false;
                if (p == last || *p == '"') {
                    atCellStart = true; // a new cell may open with a quote: CellStart decides
                    break;
                }
            }
            m_pos = p - buffer;
            if (atCellStart)
                state = State::CellStart;
            else if (p < last)
                return endRecord();
            break;
        }
        case State::Quoted:
            while (m_pos < stop && buffer[m_pos] != '"' && buffer[m_pos] != '\n' && buffer[m_pos] != '\r')
                ++m_pos;
            if (m_pos == stop)
                break;
            if (buffer[m_pos] == '"') {
                ++m_pos;
                state = State::AfterQuote;
                break;
            }
            if (breakFrom < 0) {
                breakFrom = at();
                breakCells = r.m_cells.size();
                breakLine = m_line;
            }
            lineEnd();
            if (breakEnd == 0)
                breakEnd = at();
            break;
        case State::AfterQuote:
            if (c == '"') {
                ++m_pos;
                state = State::Quoted;
            } else if (c == m_separator || c == '\n' || c == '\r') {
                state = State::Unquoted; // ends the cell at once
            } else {
                if (r.fault == CsvRecord::Fault::None)
                    r.fault = CsvRecord::Fault::TextAfterQuote;
                state = State::Unquoted;
            }
            break;
        }
    }
}

QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

namespace {

bool needsQuotes(QByteArrayView utf8, char separator)
{
    // A byte order mark at the start of a record is skipped as it is read: a cell that begins with
    // one keeps it only inside quotes.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return true;
    for (char c : utf8)
        if (c == separator || c == '"' || c == '\n' || c == '\r')
            return true;
    return false;
}

} // namespace

void appendCsvCell(QByteArray &line, QByteArrayView utf8, char separator)
{
    if (!needsQuotes(utf8, separator)) {
        line.append(utf8.data(), utf8.size());
        return;
    }
    line.append('"');
    for (char c : utf8) {
        if (c == '"')
            line.append('"');
        line.append(c);
    }
    line.append('"');
}

void appendCsvCell(QByteArray &line, QStringView text, char separator)
{
    // Value texts are nearly always ASCII with nothing to quote: copied as they are, without the
    // conversion that cost 13,700 instructions a Leary row, 3,200 without (bench/score
    // --instructions).
    const bool plain = std::all_of(text.begin(), text.end(), [separator](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 && u != char16_t(separator) && u != u'"' && u != u'\n' && u != u'\r';
    });
    if (!plain) {
        appendCsvCell(line, QByteArrayView(text.toUtf8()), separator);
        return;
    }
    const qsizetype from = line.size();
    line.resize(from + text.size());
    std::transform(text.begin(), text.end(), line.data() + from, [](QChar c) { return char(c.unicode()); });
}

} // namespace tala::batch
