/*
 * Writes UTF-16 text as UTF-8 straight into the caller's buffer: the leading ASCII is copied unit
 * by unit, and the rest goes through the encoder, or through a temporary toUtf8 array when it
 * holds a surrogate.
 */
#include "db/Utf8.h"

#include <cstring>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

char *EscreveUtf8(char *saida, QStringView texto)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto[i].unicode() < 0x80)
        *saida++ = static_cast<char>(texto[i++].unicode());
    if (i == n)
        return saida;
    const QStringView resto = texto.mid(i);
    for (const QChar c : resto) {
        // Valid pairs take this path too, since isSurrogate is true for either half.
        if (c.isSurrogate()) {
            // The encoder would write U+FFFD for a lone one where toUtf8 writes "?".
            const QByteArray bytes = resto.toUtf8();
            std::memcpy(saida, bytes.constData(), static_cast<size_t>(bytes.size()));
            return saida + bytes.size();
        }
    }
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    return utf8.appendToBuffer(saida, resto);
}
