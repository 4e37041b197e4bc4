#pragma once

// What the fuzz targets share: the fuzzer's bytes read as a stream of small numbers, and a loud
// stop when an invariant does not hold (libFuzzer keeps the input that caused it).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// The input read from the front, so that a seed file reads in the order it was written. Once
// the input is used up every read gives 0.
class Input {
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_at >= m_size; }

    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }

    uint16_t u16() { return uint16_t(byte() | byte() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
    uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }

    // A number in [0, n); 0 for n == 0. Up to 256 choices take one byte.
    size_t below(size_t n)
    {
        if (n == 0)
            return 0;
        return n <= 256 ? byte() % n : u32() % n;
    }

    bool flag() { return byte() & 1; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

[[noreturn]] inline void fail(const char *target, const QString &what)
{
    std::fprintf(stderr, "%s: invariant broken: %s\n", target, what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// A text shown in a message: quoted, with every character outside printable ASCII as \x{…}.
inline QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') && c != QLatin1Char('\\'))
            out += c;
        else
            out += QStringLiteral("\\x{%1}").arg(uint(c.unicode()), 0, 16);
    }
    return out + QLatin1Char('"');
}

} // namespace fuzzing
