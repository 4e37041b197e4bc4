// A sheet's box texts and values as the journal keeps them, and read back.
#include "journal/sheettext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace tala::journal {

namespace {

// JSON by hand rather than through QJsonDocument: `tala score --save` writes one of these a row,
// and building a document of a hundred strings a row would cost more than scoring it.
void appendString(QString &out, QStringView text)
{
    static const char16_t hex[] = u"0123456789abcdef";
    out += QLatin1Char('"');
    // The characters between two that need escaping appended as one run: a character at a time,
    // the texts of a save of many sheets cost more than the rest of its scoring.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        const bool quoted = u == u'"' || u == u'\\';
        // Control characters, and a surrogate without its pair (which UTF-8 cannot carry), as
        // escapes: the text stays exactly what was typed.
        const bool escaped = u < 0x20
            || (c.isSurrogate()
                && !(c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                && !(c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()));
        if (!quoted && !escaped)
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        if (quoted) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QChar(hex[(u >> shift) & 0xF]);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += QLatin1Char('"');
}

QString gridName(int number)
{
    return QStringLiteral("Text%1").arg(number);
}

} // namespace

QString answersText(const EntryWindowDecl &entry, const AnswerSheet &answers)
{
    QString out;
    out.reserve(16 + 8 * qsizetype(entry.entryOrder.size()));
    out += QLatin1Char('{');
    bool first = true;
    for (const GridDecl &g : entry.grids) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        appendString(out, gridName(g.number));
        out += QLatin1Char(':');
        const std::span<const QString> texts = answers.grid(g.number);
        const bool oneEach = texts.size() == g.boxes.size()
            && std::all_of(texts.begin(), texts.end(),
                           [](const QString &t) { return t.size() == 1 && !t.at(0).isSurrogate(); });
        if (oneEach && texts.size() > 1) {
            // A character a box, as most sheets are: the grid as one text.
            QString all(qsizetype(texts.size()), Qt::Uninitialized);
            QChar *to = all.data();
            for (const QString &t : texts)
                *to++ = t.at(0);
            appendString(out, all);
            continue;
        }
        out += QLatin1Char('[');
        for (size_t i = 0; i < g.boxes.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            appendString(out, answers.text(g.number, int(i)));
        }
        out += QLatin1Char(']');
    }
    if (entry.minutesBox) {
        if (!first)
            out += QLatin1Char(',');
        appendString(out, entry.minutesBox->name);
        out += QLatin1Char(':');
        appendString(out, answers.field(entry.minutesBox->name));
    }
    out += QLatin1Char('}');
    return out;
}

std::optional<AnswerSheet> answersFromText(const EntryWindowDecl &entry, const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    qsizetype known = 0;
    std::map<int, std::vector<QString>> grids;
    for (const GridDecl &g : entry.grids) {
        // A missing name gives an undefined value, neither string nor array, and so ends in
        // nullopt below.
        const QJsonValue v = object.value(gridName(g.number));
        std::vector<QString> &texts = grids[g.number];
        if (v.isString()) {
            const QString all = v.toString();
            // One UTF-16 unit a box: '0110' fits only a grid of four boxes.
            if (size_t(all.size()) != g.boxes.size() || g.boxes.size() < 2)
                return std::nullopt;
            for (QChar c : all) {
                if (c.isSurrogate())
                    return std::nullopt;
                texts.emplace_back(c);
            }
            ++known;
            continue;
        }
        if (!v.isArray() || size_t(v.toArray().size()) != g.boxes.size())
            return std::nullopt;
        for (const QJsonValue &t : v.toArray()) {
            if (!t.isString())
                return std::nullopt;
            texts.push_back(t.toString());
        }
        ++known;
    }
    std::map<QString, QString> fields;
    if (entry.minutesBox) {
        const QJsonValue v = object.value(entry.minutesBox->name);
        if (!v.isString())
            return std::nullopt;
        fields[entry.minutesBox->name] = v.toString();
        ++known;
    }
    // Each expected name was found by now, so a larger object holds a name the window lacks. With
    // two grids and a time box known is 3, and an object of 4 names is refused.
    if (object.size() != known)
        return std::nullopt;
    return AnswerSheet(std::move(grids), std::move(fields));
}

// Keeps the order given. Label names need to be distinct, since the reader's QJsonObject holds one
// value per name.
QString valuesText(const LabelTexts &values)
{
    QString out;
    out.reserve(16 + 20 * qsizetype(values.size()));
    out += QLatin1Char('{');
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        appendString(out, values[i].label);
        out += QLatin1Char(':');
        appendString(out, values[i].text);
    }
    out += QLatin1Char('}');
    return out;
}

// An empty object gives an empty list, not nullopt; a value that is not a string rejects the whole
// text.
std::optional<LabelTexts> valuesFromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    LabelTexts values;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        values.push_back({it.key(), it.value().toString()});
    }
    // Compares names as plain strings, not by number: Label10 comes before Label2. The order
    // valuesText was given is not restored.
    std::sort(values.begin(), values.end(),
              [](const LabelText &a, const LabelText &b) { return a.label < b.label; });
    return values;
}

namespace {

// A record's stored values ({"Label10":" 36",…}, as valuesText() writes them) read straight from
// their UTF-8 bytes, each value's bytes to its label's column (empty for a label it lacks); false
// for any text this plain reader does not take (blanks between the parts, an escape other than
// \" \\ or of a character below U+0080, a value that is no text). Through a JSON document, the
// values were most of an export's time.
bool plainValueTexts(QByteArrayView json, const QHash<QByteArray, qsizetype> &columnOf,
                     std::vector<QByteArray> &texts)
{
    texts.assign(size_t(columnOf.size()), QByteArray());
    qsizetype i = 0;
    const qsizetype n = json.size();
    QByteArray key, value;
    const auto string = [&](QByteArray &out) {
        if (i >= n || json[i] != '"')
            return false;
        ++i;
        out.clear();
        while (i < n) {
            const char c = json[i++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= n)
                return false;
            const char e = json[i++];
            if (e == '"' || e == '\\') {
                out += e;
            } else if (e == 'u' && i + 4 <= n) {
                bool ok = false;
                const uint u = QByteArray(json.sliced(i, 4).data(), 4).toUInt(&ok, 16);
                if (!ok || u >= 0x80)
                    return false;
                out += char(u);
                i += 4;
            } else
                return false;
        }
        return false;
    };
    if (n < 2 || json[0] != '{')
        return false;
    i = 1;
    if (json[i] == '}')
        return i + 1 == n;
    while (true) {
        if (!string(key) || i >= n || json[i++] != ':' || !string(value) || i >= n)
            return false;
        if (const auto at = columnOf.constFind(key); at != columnOf.cend())
            texts[size_t(*at)] = value;
        const char next = json[i++];
        if (next == '}')
            return i == n;
        if (next != ',')
            return false;
    }
}

} // namespace

QHash<QByteArray, qsizetype> labelColumns(const QStringList &labels)
{
    QHash<QByteArray, qsizetype> columns;
    for (qsizetype c = 0; c < labels.size(); ++c)
        columns.insert(labels.at(c).toUtf8(), c);
    return columns;
}

bool valueTextsOf(QByteArrayView stored, const QHash<QByteArray, qsizetype> &columnOf,
                  std::vector<QByteArray> &texts)
{
    if (plainValueTexts(stored, columnOf, texts))
        return true;
    // What the plain reader does not take, the JSON reader does.
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    const QJsonObject object = document.object();
    if (!document.isObject())
        return false;
    for (auto v = object.constBegin(); v != object.constEnd(); ++v)
        if (!v.value().isString())
            return false;
    texts.assign(size_t(columnOf.size()), QByteArray());
    for (auto c = columnOf.constBegin(); c != columnOf.constEnd(); ++c)
        texts[size_t(c.value())] = object.value(QString::fromUtf8(c.key())).toString().toUtf8();
    return true;
}

StoredValuePairs::StoredValuePairs(QByteArrayView stored)
    : m_stored(stored)
{
    if (stored.size() < 2 || stored.front() != '{')
        m_plain = false;
    else if (stored[1] == '}') {
        m_done = true;
        m_plain = stored.size() == 2;
    }
}

bool StoredValuePairs::string(QByteArrayView &out, QByteArrayView expected)
{
    const qsizetype n = m_stored.size();
    if (m_at >= n || m_stored[m_at] != '"')
        return false;
    const qsizetype begin = ++m_at;
    if (!expected.isEmpty() && begin + expected.size() < n && m_stored[begin + expected.size()] == '"'
        && std::memcmp(m_stored.data() + begin, expected.data(), size_t(expected.size())) == 0) {
        out = m_stored.sliced(begin, expected.size());
        m_at = begin + expected.size() + 1;
        return true;
    }
    for (; m_at < n; ++m_at) {
        const char c = m_stored[m_at];
        if (c == '\\')
            return false;
        if (c == '"') {
            out = m_stored.sliced(begin, m_at++ - begin);
            return true;
        }
    }
    return false;
}

bool StoredValuePairs::next(QByteArrayView &label, QByteArrayView &text, QByteArrayView expected)
{
    if (m_done || !m_plain)
        return false;
    if (!string(label, expected) || m_at >= m_stored.size() || m_stored[m_at++] != ':' || !string(text)
        || m_at >= m_stored.size()) {
        m_plain = false;
        return false;
    }
    const char after = m_stored[m_at++];
    if (after == '}')
        m_done = true;
    if ((after == '}' && m_at != m_stored.size()) || (after != '}' && after != ',')) {
        m_plain = false;
        return false;
    }
    return true;
}

void appendUtf8(QByteArray &bytes, QStringView text)
{
    // Encoded into the bytes in place: toUtf8() and the array it makes for each text took a twentieth
    // of a save of many sheets. A text the encoder finds fault with (a surrogate without its pair)
    // goes through toUtf8(), whose bytes for it are the ones stored.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = bytes.size();
    bytes.resize(start + encoder.requiredSpace(text.size()));
    const char *const end = encoder.appendToBuffer(bytes.data() + start, text);
    if (encoder.hasError()) {
        bytes.truncate(start);
        bytes += text.toUtf8();
        return;
    }
    bytes.truncate(end - bytes.constData());
}

} // namespace tala::journal
