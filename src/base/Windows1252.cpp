/*
 * Converts between UTF-16 text and Windows-1252 bytes, one unit at a time. Only 0x80-0x9F needs
 * the table; elsewhere byte and character have the same number. Encoding and the test for whether
 * a character fits use the same reverse lookup, so they agree.
 */
#include "base/Windows1252.h"

namespace {

// 0x80-0x9F; 0 marks the five bytes the code page leaves undefined (read as themselves).
constexpr char16_t Faixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of the character in the code page, or -1 when it has none.
int byteWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        // The second test brings an undefined byte back unchanged: 0x81 is read as U+0081 and
        // found at i = 1. U+0080 gives -1, its slot being the euro sign's.
        if (Faixa80[i] == u || (Faixa80[i] == 0 && u == 0x80 + i))
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString deWindows1252(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *saida = texto.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t u = (b >= 0x80 && b <= 0x9F && Faixa80[b - 0x80]) ? Faixa80[b - 0x80] : b;
        *saida++ = QChar(u);
    }
    return texto;
}

QByteArray paraWindows1252(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const int b = byteWindows1252(c);
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

bool cabeEmWindows1252(QChar c)
{
    return byteWindows1252(c) >= 0;
}
