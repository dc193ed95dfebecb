#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QtGlobal>

// Small stateless text, number and date helpers shared by the whole program.
// "Character" means one UTF-16 unit; word positions count from 1.

// The whole number in the text with leading zeros up to the width; a longer number is
// not cut. Throws Erro when the text is not a whole number; an empty text gives "".
QString ZerosEsquerda(const QString &texto, int largura);
QString ZerosEsquerdaInt(qint32 valor, int largura);

int MesDaData(const QDate &data);
QString AnoDaData(const QDate &data);

// The n-th word between single spaces; an n beyond the last word (or below 1) gives the
// last word.
QString PalavraN(const QString &texto, int n);

// Replaces every occurrence of the one-character text `caractere` by `troca` (which may
// be empty or longer); a `caractere` of any other length never matches.
QString TrocaCaractere(const QString &texto, const QString &caractere, const QString &troca);

// True for a non-empty text of the digits 0-9 only.
bool EhNumero(const QString &texto);

// The unsigned whole number the trimmed text holds, otherwise `padrao`.
double TextoParaFloat(const QString &texto, double padrao);

// The number made of all the digits of the text, 0 when there are none or it does not fit.
qint32 SoNumeros(const QString &texto);
qint64 SoNumeros64(const QString &texto);

// Folds the accents of Portuguese letters only; other accented letters stay.
QString RemoveAcentos(const QString &texto);

// The phonetic search key of a person's name.
QString NormalizaTexto(const QString &texto);

// Whether every byte is below 0x80: plain ASCII, which reads the same in every character set
// the program speaks and needs no decoder.
bool SoAscii(QByteArrayView bytes);

// Writes `valor` (0 or more) as `largura` decimal digits at `p`, zeros in front, and moves `p`
// past them: dates and times put together digit by digit, where every row needs one.
inline void EscreveDigitos(char16_t *&p, int valor, int largura)
{
    for (int k = largura - 1; k >= 0; --k) {
        p[k] = static_cast<char16_t>(u'0' + valor % 10);
        valor /= 10;
    }
    p += largura;
}
