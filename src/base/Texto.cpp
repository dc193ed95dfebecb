/*
 * Checks, pads, cuts and folds short texts and reads numbers from them, keeping no state between
 * calls. One test of what a digit is serves the validation and the digit readers, so they agree on
 * what counts. The phonetic key is built in a fixed order: capitals, accents folded, similar
 * letters merged, repeats dropped.
 */
#include "base/Texto.h"

#include "base/Erro.h"

#include <algorithm>
#include <limits>

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Only ASCII digits pass, unlike QChar::isDigit, which takes other scripts' digits too; digitsOf
// relies on this when it subtracts u'0'.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString withZeros(const QString &numero, int largura)
{
    if (numero.size() >= largura)
        return numero;
    return QString(largura - numero.size(), u'0') + numero;
}

template <typename T> T digitsOf(const QString &texto)
{
    T valor = 0;
    for (const QChar c : texto) {
        if (!isDigit(c))
            continue;
        const auto digito = static_cast<T>(c.unicode() - u'0');
        // Tested before multiplying, so the value never overflows. For qint32, 214748364 followed
        // by 7 passes and gives 2147483647; followed by 8 the bound is 214748363, so the result is
        // 0.
        if (valor > (std::numeric_limits<T>::max() - digito) / 10)
            return 0; // more digits only make it larger
        valor = static_cast<T>(valor * 10 + digito);
    }
    return valor;
}

// Blanks as the regional conversions trim them: spaces and control characters.
QString trimBlanks(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= u' ')
        ++inicio;
    // On an all-blank text the first loop has already brought inicio up to fim, so this one stops
    // at once and the result is empty.
    while (fim > inicio && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace

QString ZerosEsquerda(const QString &texto, int largura)
{
    if (texto.isEmpty())
        return {};
    bool ok = false;
    // Going through a number drops zeros already there: "007" at width 2 becomes 7, then "07".
    const qint64 valor = texto.toLongLong(&ok, 10);
    if (!ok)
        throw Erro(u"'%1' não é um valor inteiro válido."_s.arg(texto));
    return withZeros(QString::number(valor), largura);
}

QString ZerosEsquerdaInt(qint32 valor, int largura)
{
    return withZeros(QString::number(valor), largura);
}

int MesDaData(const QDate &data)
{
    return data.month();
}

QString AnoDaData(const QDate &data)
{
    return QString::number(data.year());
}

QString PalavraN(const QString &texto, int n)
{
    QString palavra;
    for (const QChar c : texto) {
        if (c == u' ') {
            // Each space ends a word and counts n down: in "a b c" with n = 2 the second space
            // returns "b". Two spaces in a row enclose an empty word, which counts too.
            if (--n == 0)
                return palavra;
            palavra.clear();
        } else {
            palavra.append(c);
        }
    }
    return palavra;
}

QString TrocaCaractere(const QString &texto, const QString &caractere, const QString &troca)
{
    if (caractere.size() != 1)
        return texto;
    QString resultado = texto;
    resultado.replace(caractere[0], troca);
    return resultado;
}

bool EhNumero(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

double TextoParaFloat(const QString &texto, double padrao)
{
    const QString numero = trimBlanks(texto);
    // A sign or a decimal separator fails this test, so "-3" and "1,5" both give padrao.
    if (!EhNumero(numero))
        return padrao;
    bool ok = false;
    const double valor = QLocale::c().toDouble(numero, &ok);
    return ok ? valor : padrao;
}

qint32 SoNumeros(const QString &texto)
{
    return digitsOf<qint32>(texto);
}

qint64 SoNumeros64(const QString &texto)
{
    return digitsOf<qint64>(texto);
}

QString RemoveAcentos(const QString &texto)
{
    // The two tables pair letters by position, so a letter added to one needs its plain form at
    // the same index in the other.
    static constexpr QStringView comAcento = u"àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ";
    static constexpr QStringView semAcento = u"aaeouaoaeioucunyAAEOUAOAEIOUCUNY";
    QString resultado = texto;
    for (QChar &c : resultado) {
        const qsizetype posicao = comAcento.indexOf(c);
        if (posicao >= 0)
            c = semAcento[posicao];
    }
    return resultado;
}

QString NormalizaTexto(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Capitals come first because the replacements below name only capitals; accents go before
    // them so that "Ç" becomes C and then S.
    QString fonetico = RemoveAcentos(brasil.toUpper(texto));
    // Letters that sound alike in a name become one letter.
    fonetico.replace(u'C', u'S')
        .replace(u'Z', u'S')
        .replace(u'X', u'S')
        .replace(u'W', u'V')
        .replace(u'Y', u'I')
        .remove(u'H')
        .replace(u'E', u'I')
        .replace(u'O', u'U')
        .replace(u'G', u'J')
        .replace(u'N', u'M');

    // Each run of one repeated character becomes one character.
    QString chave;
    chave.reserve(fonetico.size());
    for (qsizetype i = 0; i < fonetico.size(); ++i) {
        // Comparing after the merging also joins letters that only now match: "Souza" becomes
        // SUUSA and then SUSA, the same key as "Sousa".
        if (i == 0 || fonetico[i] != fonetico[i - 1])
            chave.append(fonetico[i]);
    }
    return chave;
}

bool SoAscii(QByteArrayView bytes)
{
    // Where char is signed, a byte of 0x80 or more is negative and would pass without the cast.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
