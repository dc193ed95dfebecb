/*
 * Checks helpers for text, numbers, dates and a reversible scrambling, through tables of inputs
 * and expected results. The tests share no data except the default locale, set once before the
 * first of them. Some conversions are also run back: scrambling twice must restore the text, a
 * number must survive being written and read, and a parsed date and time is formatted again.
 */
#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Texto.h"

#include <limits>

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Several slots bear the name of the free function they test, and inside the class the plain name
// finds the slot. Those calls need the leading ::, as in ::textoParaData.
class TstTexto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void zerosEsquerda_data();
    void zerosEsquerda();
    void zerosEsquerdaRecusaTextoNaoInteiro_data();
    void zerosEsquerdaRecusaTextoNaoInteiro();
    void zerosEsquerdaInt_data();
    void zerosEsquerdaInt();
    void partesDaData();
    void palavraN_data();
    void palavraN();
    void trocaCaractere_data();
    void trocaCaractere();
    void ehNumeroETextoParaFloat_data();
    void ehNumeroETextoParaFloat();
    void soNumeros_data();
    void soNumeros();
    void removeAcentos_data();
    void removeAcentos();
    void normalizaTexto_data();
    void normalizaTexto();

    void criptografaDesfazSeAplicadaDuasVezes_data();
    void criptografaDesfazSeAplicadaDuasVezes();
    void criptografaUsaAChaveCiclicamente();
    void criptografaRecusaChaveVazia();

    void textoParaData_data();
    void textoParaData();
    void textoParaDataHora_data();
    void textoParaDataHora();
    void dataParaTexto();
    void numeroParaTexto_data();
    void numeroParaTexto();
    void textoParaNumero_data();
    void textoParaNumero();
};

// Qt Test calls this once, before the first test. This locale puts the month first and uses a
// decimal point, so a helper that fell back on the default locale would take 05/03/2024 for May 3
// and fail below.
void TstTexto::initTestCase()
{
    // The regional helpers must not follow the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The text is read as a 64-bit integer and the number is padded, not the text: "0007" becomes 7
// and then "07" at width 2. Empty text is passed through instead of being refused.
void TstTexto::zerosEsquerda_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("mes") << u"7"_s << 2 << u"07"_s;
    QTest::newRow("maior nao corta") << u"123"_s << 2 << u"123"_s;
    QTest::newRow("vazio") << QString() << 5 << QString();
    QTest::newRow("zeros lidos fora") << u"0007"_s << 2 << u"07"_s;
    // The sign counts toward the width and the zeros go in front of it: "-5" has two characters,
    // so width 3 adds one zero.
    QTest::newRow("negativo") << u"-5"_s << 3 << u"0-5"_s;
    QTest::newRow("64 bits") << u"9223372036854775807"_s << 20 << u"09223372036854775807"_s;
}

void TstTexto::zerosEsquerda()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(ZerosEsquerda(texto, largura), esperado);
}

void TstTexto::zerosEsquerdaRecusaTextoNaoInteiro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("letras") << u"abc"_s;
    QTest::newRow("decimal") << u"1,5"_s;
    QTest::newRow("digito e letra") << u"12a"_s;
    // This is one above the largest signed 64-bit value. It has to be refused, not wrapped round
    // to a negative number.
    QTest::newRow("acima de 64 bits") << u"9223372036854775808"_s;
}

void TstTexto::zerosEsquerdaRecusaTextoNaoInteiro()
{
    QFETCH(QString, texto);
    try {
        ZerosEsquerda(texto, 2);
        QFAIL("no error for a text that is not a whole number");
    } catch (const Erro &erro) {
        QCOMPARE(erro.mensagem(), u"'%1' não é um valor inteiro válido."_s.arg(texto));
    }
}

void TstTexto::zerosEsquerdaInt_data()
{
    QTest::addColumn<qint32>("valor");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sequencia") << 42 << 5 << u"00042"_s;
    QTest::newRow("maior nao corta") << 100000 << 5 << u"100000"_s;
    // Width 0 still leaves the digit of the number itself, so zero does not turn into empty text.
    QTest::newRow("zero") << 0 << 0 << u"0"_s;
    QTest::newRow("negativo") << -7 << 3 << u"0-7"_s;
}

void TstTexto::zerosEsquerdaInt()
{
    QFETCH(qint32, valor);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(ZerosEsquerdaInt(valor, largura), esperado);
}

void TstTexto::partesDaData()
{
    QCOMPARE(MesDaData(QDate(2024, 2, 29)), 2);
    QCOMPARE(MesDaData(QDate(2023, 12, 31)), 12);
    QCOMPARE(AnoDaData(QDate(2024, 2, 29)), u"2024"_s);
    QCOMPARE(AnoDaData(QDate(987, 1, 1)), u"987"_s);
}

// Each space ends a word, so neighbouring spaces enclose an empty one: "a  b" has the words "a",
// "" and "b". Counting starts at 1, and a number with no word of its own, be it 0, negative or too
// high, gives the last word.
void TstTexto::palavraN_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("primeira") << u"-23.5 -46.6"_s << 1 << u"-23.5"_s;
    QTest::newRow("segunda") << u"-23.5 -46.6"_s << 2 << u"-46.6"_s;
    QTest::newRow("alem da ultima") << u"-23.5 -46.6"_s << 3 << u"-46.6"_s;
    QTest::newRow("zero da a ultima") << u"a b c"_s << 0 << u"c"_s;
    QTest::newRow("negativo da a ultima") << u"a b c"_s << -1 << u"c"_s;
    QTest::newRow("comeca com espaco") << u" abc"_s << 1 << QString();
    QTest::newRow("dois espacos seguidos") << u"a  b"_s << 2 << QString();
    QTest::newRow("depois de dois espacos") << u"a  b"_s << 3 << u"b"_s;
    QTest::newRow("termina com espaco") << u"abc "_s << 2 << QString();
    QTest::newRow("sem espaco") << u"abc"_s << 2 << u"abc"_s;
    QTest::newRow("vazio") << QString() << 1 << QString();
}

void TstTexto::palavraN()
{
    QFETCH(QString, texto);
    QFETCH(int, n);
    QFETCH(QString, esperado);
    QCOMPARE(PalavraN(texto, n), esperado);
}

void TstTexto::trocaCaractere_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("caractere");
    QTest::addColumn<QString>("troca");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("remove") << u"12.345.678/0001"_s << u"."_s << QString() << u"12345678/0001"_s;
    QTest::newRow("barra invertida")
        << u"c:/dados/quelo.db"_s << u"/"_s << u"\\"_s << u"c:\\dados\\quelo.db"_s;
    // Inserted text is not searched again: each a of aXa turns into aa once, giving aaXaa.
    QTest::newRow("troca mais longa sem reler") << u"aXa"_s << u"a"_s << u"aa"_s << u"aaXaa"_s;
    // Single characters of the text are compared with the whole of caractere, so a search text of
    // two characters, or of none, matches nowhere and the text stays as it was.
    QTest::newRow("dois caracteres nunca casam") << u"a..b"_s << u".."_s << u"x"_s << u"a..b"_s;
    QTest::newRow("caractere vazio nunca casa") << u"ab"_s << QString() << u"x"_s << u"ab"_s;
    QTest::newRow("texto vazio") << QString() << u"."_s << u"x"_s << QString();
}

void TstTexto::trocaCaractere()
{
    QFETCH(QString, texto);
    QFETCH(QString, caractere);
    QFETCH(QString, troca);
    QFETCH(QString, esperado);
    QCOMPARE(TrocaCaractere(texto, caractere, troca), esperado);
}

// EhNumero wants at least one character and nothing but the digits 0 to 9. TextoParaFloat also
// allows blanks around them, hence false together with 12 for " 12"; the other texts give the
// default. For "-3" the result -1 shows that the sign was refused, since a parsed one would give
// -3.
void TstTexto::ehNumeroETextoParaFloat_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ehNumero");
    QTest::addColumn<double>("valor"); // TextoParaFloat with default -1
    QTest::newRow("digitos") << u"0012"_s << true << 12.0;
    QTest::newRow("vazio") << QString() << false << -1.0;
    QTest::newRow("espaco antes") << u" 12"_s << false << 12.0;
    QTest::newRow("espaco depois") << u"12 "_s << false << 12.0;
    QTest::newRow("decimal") << u"12,5"_s << false << -1.0;
    QTest::newRow("ponto") << u"12.5"_s << false << -1.0;
    QTest::newRow("sinal") << u"-3"_s << false << -1.0;
    QTest::newRow("so espacos") << u"   "_s << false << -1.0;
    // Unicode counts these characters as numbers, and QChar::isNumber accepts them, so the check
    // has to be against the ASCII digits.
    QTest::newRow("digitos arabicos") << u"\u0661\u0662"_s << false << -1.0;
    QTest::newRow("sobrescrito") << u"\u00B2"_s << false << -1.0;
}

void TstTexto::ehNumeroETextoParaFloat()
{
    QFETCH(QString, texto);
    QFETCH(bool, ehNumero);
    QFETCH(double, valor);
    QCOMPARE(EhNumero(texto), ehNumero);
    QCOMPARE(TextoParaFloat(texto, -1), valor);
}

// The digits are gathered from the whole text and read as one number. A result too large for the
// type becomes 0, judged for each type on its own: 2147483648 gives 0 in 32 bits and itself in 64.
void TstTexto::soNumeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint32>("valor32");
    QTest::addColumn<qint64>("valor64");
    const qint64 max64 = std::numeric_limits<qint64>::max();
    // Qt Test requires the streamed type to match the column, and a plain 0 is an int, hence the
    // cast.
    QTest::newRow("sem digitos") << u"abc"_s << 0 << qint64(0);
    QTest::newRow("cpf") << u"123.456.78"_s << 12345678 << qint64(12345678);
    QTest::newRow("limite 32") << u"2147483647"_s << 2147483647 << qint64(2147483647);
    QTest::newRow("acima de 32") << u"2147483648"_s << 0 << qint64(2147483648);
    QTest::newRow("cns") << u"898 0012 3456 7890"_s << 0 << qint64(898001234567890);
    QTest::newRow("limite 64") << u"9223372036854775807"_s << 0 << max64;
    QTest::newRow("acima de 64") << u"9223372036854775808"_s << 0 << qint64(0);
    // Overflow depends on the value, not on the number of digits: this text is longer than the
    // largest 64-bit number and still means 42.
    QTest::newRow("zeros a esquerda longos")
        << u"0000000000000000000000000042"_s << 42 << qint64(42);
    QTest::newRow("sinal ignorado") << u"-15"_s << 15 << qint64(15);
    QTest::newRow("texto longo") << QString(300, u'x') + u"1"_s + QString(300, u'-') + u"23"_s
                                 << 123 << qint64(123);
    QTest::newRow("digito depois do 255o") << QString(260, u' ') + u"7"_s << 7 << qint64(7);
}

void TstTexto::soNumeros()
{
    QFETCH(QString, texto);
    QFETCH(qint32, valor32);
    QFETCH(qint64, valor64);
    QCOMPARE(SoNumeros(texto), valor32);
    QCOMPARE(SoNumeros64(texto), valor64);
}

void TstTexto::removeAcentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("todos") << u"àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ"_s
                           << u"aaeouaoaeioucunyAAEOUAOAEIOUCUNY"_s;
    QTest::newRow("nome") << u"São João"_s << u"Sao Joao"_s;
    // Replacement follows a fixed set of letters that these are not in, so stripping accents by
    // Unicode decomposition would change too much.
    QTest::newRow("fora da lista ficam") << u"èòäöÈÿ"_s << u"èòäöÈÿ"_s;
}

void TstTexto::removeAcentos()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(RemoveAcentos(texto), esperado);
}

void TstTexto::normalizaTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("Luiz") << u"Luiz"_s << u"LUIS"_s;
    QTest::newRow("Luís") << u"Luís"_s << u"LUIS"_s;
    QTest::newRow("Thereza") << u"Thereza"_s << u"TIRISA"_s;
    QTest::newRow("Conceição") << u"Conceição"_s << u"SUMSISAU"_s;
    QTest::newRow("Hugo") << u"Hugo"_s << u"UJU"_s;
    QTest::newRow("Ýgor") << u"Ýgor"_s << u"IJUR"_s;
    QTest::newRow("Wagner") << u"Wagner"_s << u"VAJMIR"_s;
    QTest::newRow("Anna e espacos") << u"Anna  Maria"_s << u"AMA MARIA"_s;
    QTest::newRow("uma letra") << u"é"_s << u"I"_s;
    QTest::newRow("h") << u"h"_s << QString();
    QTest::newRow("vazio") << QString() << QString();
}

void TstTexto::normalizaTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(NormalizaTexto(texto), esperado);
}

void TstTexto::criptografaDesfazSeAplicadaDuasVezes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("chave");
    QTest::newRow("senha") << u"senha123"_s << u"k#9"_s;
    QTest::newRow("chave nas suas posicoes") << u"k#9k#9k"_s << u"k#9"_s;
    // A character equal to the key character at its position is kept, where the exclusive or would
    // give a null. The second run meets the same pair and keeps it again. Here the key repeats as
    // k#9k#9, so just the fourth character, k, is kept.
    QTest::newRow("chave misturada") << u"xk#k9x"_s << u"k#9"_s;
    QTest::newRow("fora do latin") << u"€ção\u4E2D"_s << u"\u00FFz\u2122"_s;
    QTest::newRow("vazio") << QString() << u"k#9"_s;
}

void TstTexto::criptografaDesfazSeAplicadaDuasVezes()
{
    QFETCH(QString, texto);
    QFETCH(QString, chave);
    const QString embaralhado = Criptografa(texto, chave);
    QCOMPARE(embaralhado.size(), texto.size());
    QCOMPARE(Criptografa(embaralhado, chave), texto);
}

// In numbers, 0x61 xor 0x62 is 3, and 0x20AC xor 0x00FF is 0x2053, where the high byte 0x20 passes
// through unchanged.
void TstTexto::criptografaUsaAChaveCiclicamente()
{
    // Key "ab": positions 1, 3, 5 use "a" (equal, so kept), positions 2, 4 use "b".
    QCOMPARE(Criptografa(u"aaaaa"_s, u"ab"_s), u"a\u0003a\u0003a"_s);
    // The exclusive or is of the whole 16-bit unit.
    QCOMPARE(Criptografa(u"\u20AC"_s, u"\u00FF"_s), u"\u2053"_s);
}

// An empty key has no character to repeat along the text, so it is refused, while empty text with
// a key is accepted.
void TstTexto::criptografaRecusaChaveVazia()
{
    QVERIFY_THROWS_EXCEPTION(Erro, Criptografa(u"senha"_s, QString()));
}

// Failure is an invalid QDate, not an exception. Day and month may have one digit, but the year
// needs four, so 05/03/24 is refused instead of being placed in some century. A day outside its
// month is not rolled over: 29/02 is valid in 2024 and not in 2023.
void TstTexto::textoParaData_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("esperado");
    QTest::newRow("dd/mm/yyyy") << u"05/03/2024"_s << QDate(2024, 3, 5);
    QTest::newRow("d/m/yyyy") << u"5/3/2024"_s << QDate(2024, 3, 5);
    QTest::newRow("espacos em volta") << u" 29/02/2024 "_s << QDate(2024, 2, 29);
    QTest::newRow("dia inexistente") << u"29/02/2023"_s << QDate();
    QTest::newRow("mascara vazia") << u"  /  /    "_s << QDate();
    QTest::newRow("ano com dois digitos") << u"05/03/24"_s << QDate();
    QTest::newRow("ano primeiro") << u"2024/03/05"_s << QDate();
    QTest::newRow("com hora") << u"05/03/2024 10:00"_s << QDate();
    QTest::newRow("vazio") << QString() << QDate();
}

void TstTexto::textoParaData()
{
    QFETCH(QString, texto);
    QFETCH(QDate, esperado);
    QCOMPARE(::textoParaData(texto), esperado);
}

// The column deVolta holds the text made from the parsed value. Digits are padded and seconds
// added, so 5/3/2024 7:05 returns as 05/03/2024 07:05:00, while midnight returns as the date
// alone.
void TstTexto::textoParaDataHora_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDateTime>("esperado");
    QTest::addColumn<QString>("deVolta");
    const QDate dia(2024, 3, 5);
    QTest::newRow("so data") << u"05/03/2024"_s << QDateTime(dia, QTime(0, 0)) << u"05/03/2024"_s;
    QTest::newRow("hh:mm") << u"5/3/2024 7:05"_s << QDateTime(dia, QTime(7, 5))
                           << u"05/03/2024 07:05:00"_s;
    QTest::newRow("hh:mm:ss") << u"05/03/2024 23:59:58"_s << QDateTime(dia, QTime(23, 59, 58))
                              << u"05/03/2024 23:59:58"_s;
    // 24:00 is not taken as midnight of the next day; like a missing minute part, it makes the
    // whole value invalid and its text empty.
    QTest::newRow("hora invalida") << u"05/03/2024 24:00"_s << QDateTime() << QString();
    QTest::newRow("data invalida") << u"32/03/2024 10:00"_s << QDateTime() << QString();
    QTest::newRow("sem minutos") << u"05/03/2024 10"_s << QDateTime() << QString();
}

void TstTexto::textoParaDataHora()
{
    QFETCH(QString, texto);
    QFETCH(QDateTime, esperado);
    QFETCH(QString, deVolta);
    const QDateTime lido = ::textoParaDataHora(texto);
    QCOMPARE(lido, esperado);
    QCOMPARE(dataHoraParaTexto(lido), deVolta);
}

void TstTexto::dataParaTexto()
{
    QCOMPARE(::dataParaTexto(QDate(2024, 3, 5)), u"05/03/2024"_s);
    QCOMPARE(::dataParaTexto(QDate()), QString());
}

// The text has the fewest digits that read back as the same double, so 0.1 is written 0,1. It has
// no thousands separators, which textoParaNumero would refuse.
void TstTexto::numeroParaTexto_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("decimal") << 12.5 << u"12,5"_s;
    QTest::newRow("sem separador de milhar") << 1234567.25 << u"1234567,25"_s;
    QTest::newRow("inteiro") << -3.0 << u"-3"_s;
    QTest::newRow("mais curto exato") << 0.1 << u"0,1"_s;
    QTest::newRow("sem expoente") << 1e20 << u"100000000000000000000"_s;
    // Zero and minus zero compare as equal, so the comparison after reading back holds although
    // the sign is gone.
    QTest::newRow("zero negativo") << -0.0 << u"0"_s;
}

void TstTexto::numeroParaTexto()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(::numeroParaTexto(valor), esperado);
    double deVolta = 0;
    QVERIFY(::textoParaNumero(esperado, &deVolta));
    QCOMPARE(deVolta, valor);
}

void TstTexto::textoParaNumero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("esperado");
    QTest::newRow("virgula") << u"12,5"_s << true << 12.5;
    QTest::newRow("sinal e espacos") << u" -0,25 "_s << true << -0.25;
    QTest::newRow("sem parte inteira") << u",5"_s << true << 0.5;
    QTest::newRow("expoente") << u"1,5E3"_s << true << 1500.0;
    // A point is refused, not skipped as a thousands separator, which would turn 12.5 into 125
    // without notice.
    QTest::newRow("ponto decimal") << u"12.5"_s << false << 0.0;
    QTest::newRow("milhar") << u"1.234,5"_s << false << 0.0;
    QTest::newRow("vazio") << QString() << false << 0.0;
    QTest::newRow("letras") << u"12a"_s << false << 0.0;
}

void TstTexto::textoParaNumero()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(double, esperado);
    double valor = 0;
    QCOMPARE(::textoParaNumero(texto, &valor), ok);
    QCOMPARE(valor, esperado);
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below it. The generated main creates a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TstTexto)
#include "tst_texto.moc"
