/*
 * Checks the export's conversion functions one by one, then compares two ways of inserting into
 * the mobile database. The first half is pure input and output, without a database. The second
 * writes one row with the text-building insert and one with the prepared InsercaoMobile, and reads
 * both back with SQLite's typeof and quote. A last test covers the values and field types that
 * InsercaoMobile refuses with an exception.
 */
#include "base/Erro.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"
#include "export/InsercaoMobile.h"
#include "fixtures/ModeloMobileTeste.h"
#include "mobile/RegrasExportacao.h"
#include "sql/Construtores.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The value rules of the export, and the prepared mobile insert against the statement the
// column-by-column builder writes: both must leave the same value of the same type.
class TstRegras : public QObject
{
    Q_OBJECT

private slots:
    void filtroCartaoSus_data();
    void filtroCartaoSus();
    void tipoLogradouro_data();
    void tipoLogradouro();
    void valoresConvertidos();
    void insercaoIgualAoConstrutor_data();
    void insercaoIgualAoConstrutor();
    void decimalInvalido();
};

// Option letters are decoded in filtroCartaoSus; an empty string means that no option is set, and
// then nobody passes.
void TstRegras::filtroCartaoSus_data()
{
    QTest::addColumn<QString>("cartao");
    QTest::addColumn<QString>("opcoes"); // T todos, 7, 8, B branco
    QTest::addColumn<bool>("passa");

    const QString c7 = u"700000000000001"_s;
    const QString c8 = u"800000000000001"_s;
    QTest::newRow("todos deixa qualquer um") << u"xyz"_s << u"T"_s << true;
    QTest::newRow("todos deixa o vazio") << QString() << u"T"_s << true;
    QTest::newRow("nenhuma opção: ninguém") << c7 << QString() << false;
    QTest::newRow("só 7: cartão 7") << c7 << u"7"_s << true;
    QTest::newRow("só 7: cartão 8") << c8 << u"7"_s << false;
    QTest::newRow("só 8: cartão 8") << c8 << u"8"_s << true;
    // Only the first character counts for option 7: ten digits are accepted although a full card
    // has fifteen.
    QTest::newRow("7 decide pelo primeiro caractere") << u"7123456789"_s << u"7"_s << true;
    QTest::newRow("só 7: vazio") << QString() << u"7"_s << false;
    QTest::newRow("branco: vazio") << QString() << u"B"_s << true;
    QTest::newRow("branco: 15 zeros") << u"000000000000000"_s << u"B"_s << true;
    QTest::newRow("branco: 14 dígitos") << u"12345678901234"_s << u"B"_s << true;
    // Length alone does not make a card: fifteen characters without digits count as blank, as
    // fifteen zeros do.
    QTest::newRow("branco: 15 caracteres sem dígitos") << u"---------------"_s << u"B"_s << true;
    QTest::newRow("branco: cartão válido 1") << u"123456789012345"_s << u"B"_s << false;
    // A proper 7 card is not blank, so the blank option by itself does not let it through.
    QTest::newRow("branco: cartão 7 sem a opção 7") << c7 << u"B"_s << false;
    QTest::newRow("branco e 7: cartão 7") << c7 << u"B7"_s << true;
    QTest::newRow("sem branco: 7 curto passa pelo 7") << u"7"_s << u"7"_s << true;
    QTest::newRow("sem branco: zeros não passam") << u"000000000000000"_s << u"78"_s << false;
}

void TstRegras::filtroCartaoSus()
{
    QFETCH(QString, cartao);
    QFETCH(QString, opcoes);
    QFETCH(bool, passa);
    QCOMPARE(PassaFiltroCartaoSus(cartao, opcoes.contains(u'T'), opcoes.contains(u'7'),
                                  opcoes.contains(u'8'), opcoes.contains(u'B')),
             passa);
}

// The type is found anywhere in the address, ignoring case, and returned in capitals. "rua" wins
// over "avenida" even when it comes later, and RUA is also the answer when nothing is found.
void TstRegras::tipoLogradouro_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("rua") << u"Rua das Flores"_s << u"RUA"_s;
    QTest::newRow("av. com ponto") << u"Av. Brasil, 10"_s << u"AV."_s;
    QTest::newRow("av sem ponto") << u"av Brasil"_s << u"AV"_s;
    // The longer word must win over its own beginning, or this would give "AV".
    QTest::newRow("avenida") << u"Avenida Paulista"_s << u"AVENIDA"_s;
    QTest::newRow("rua no meio vence") << u"Travessa da Rua Nova"_s << u"RUA"_s;
    QTest::newRow("rua antes de avenida") << u"Avenida da rua velha"_s << u"RUA"_s;
    QTest::newRow("nenhum: rua") << u"Praça XV"_s << u"RUA"_s;
    QTest::newRow("vazio: rua") << QString() << u"RUA"_s;
    QTest::newRow("rua sem espaço depois") << u"Rua"_s << u"RUA"_s;
}

void TstRegras::tipoLogradouro()
{
    QFETCH(QString, endereco);
    QFETCH(QString, tipo);
    QCOMPARE(TipoLogradouro(endereco), tipo);
}

// Covers the small conversions in one go, with the odd inputs beside the ordinary ones.
void TstRegras::valoresConvertidos()
{
    // Input is day/month/year: 05/03/1980 turns into 1980/03/05. An empty date becomes a fixed one
    // instead of an empty string.
    QCOMPARE(DataMobile(u"05/03/1980"_s), u"1980/03/05"_s);
    QCOMPARE(DataMobile(QString()), u"1899/12/30"_s);

    QCOMPARE(SexoMobile(u"feminino"_s), u"Feminino"_s);
    QCOMPARE(SexoMobile(u"FEMININO"_s), u"Feminino"_s);
    // Just the full word, in either case, gives Feminino; the abbreviation falls to the default.
    QCOMPARE(SexoMobile(u"F"_s), u"Masculino"_s);
    QCOMPARE(SexoMobile(QString()), u"Masculino"_s);

    const QStringList racas{u"Branca"_s, u"Preta"_s, u"Parda"_s, u"Amarela"_s, u"Indígena"_s};
    // Index 0 is tested as code "01", up to "05". The leading zero is part of the code, as the "1"
    // below shows.
    for (int i = 0; i < racas.size(); ++i)
        QCOMPARE(CorRacaMobile(u"0%1"_s.arg(i + 1)), racas.at(i));
    QCOMPARE(CorRacaMobile(u"1"_s), u"Sem Informação"_s);
    QCOMPARE(CorRacaMobile(u"06"_s), u"Sem Informação"_s);

    QCOMPARE(UfMobile(u" SP/ "_s), u"SP"_s);
    QCOMPARE(UfMobile(u"M"_s), u"M"_s);
    // Slashes are removed before the cut to two letters; the other way round "R/J" would end as
    // "R".
    QCOMPARE(UfMobile(u"R/J"_s), u"RJ"_s);
    QCOMPARE(UfMobile(u"MGX"_s), u"MG"_s);

    QCOMPARE(CepMobile(u"01310-100"_s), u"01310100"_s);
    QCOMPARE(CepMobile(u"01310100"_s), u"01310100"_s);
    // Text that is no postal code comes back unchanged, without an error.
    QCOMPARE(CepMobile(u"sem"_s), u"sem"_s);
}

// Crosses 12 column and type pairs with 13 values. Five values are skipped for each of the three
// Decimal pairs, leaving 141 rows.
void TstRegras::insercaoIgualAoConstrutor_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");

    // A column of each kind the template has (INTEGER, TEXT, REAL) and one without a type.
    using enum TipoCampo;
    // The same column appears under several field types on purpose: SQLite converts by the
    // column's declared type, so the stored result depends on the pair and not on TipoCampo alone.
    const struct
    {
        const char16_t *tabela, *coluna;
        TipoCampo tipo;
    } colunas[] = {
        {u"faa", u"CodPessoa", Inteiro}, {u"cep", u"CodCep", Inteiro},  {u"faa", u"Peso", Inteiro},
        {u"faa", u"Peso", Decimal},      {u"faa", u"Motivo", Decimal},  {u"faa", u"Hora", Hora},
        {u"faa", u"CodUnidade", Texto},  {u"faa", u"CodPessoa", Texto}, {u"solta", u"v", Inteiro},
        {u"solta", u"v", Decimal},       {u"solta", u"v", Hora},        {u"solta", u"v", Texto}};
    // Values where conversions tend to part ways: "007" loses its zeros as a number, "72,0" may
    // end as an integer or a real, and twenty nines exceed a 64-bit integer.
    const QStringList valores{u""_s,
                              u"12"_s,
                              u"007"_s,
                              u"0"_s,
                              u"abc"_s,
                              u" 5 "_s,
                              u"72,5"_s,
                              u"72,0"_s,
                              u"-1,25"_s,
                              u"10:20:00"_s,
                              u"  :  "_s,
                              u"x'y"_s,
                              u"99999999999999999999"_s};
    for (const auto &c : colunas) {
        for (const QString &v : valores) {
            const TipoCampo tipo = c.tipo;
            // Decimal literals the builder refuses are checked on their own.
            if (tipo == Decimal && !v.isEmpty() && v != u"12" && v != u"007" && v != u"0" &&
                v != u"72,5" && v != u"72,0" && v != u"-1,25" && v != u"99999999999999999999")
                continue;
            // The brackets keep empty values and outer spaces visible in the test name.
            QTest::addRow("%s.%s %s [%s]", qPrintable(QString::fromUtf16(c.tabela)),
                          qPrintable(QString::fromUtf16(c.coluna)),
                          qPrintable(CodigoTipoCampo(tipo)), qPrintable(v))
                << QString::fromUtf16(c.tabela) << QString::fromUtf16(c.coluna) << tipo << v;
        }
    }
}

// Inserts the same value twice, as key 1 through the builder and as key 2 through the prepared
// insert. The builder's row is the reference.
void TstRegras::insercaoIgualAoConstrutor()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);

    // Declared before the connection so that it is destroyed after it, and the database file
    // outlasts its user.
    ModeloMobileTeste modelo;
    MobileConnection conexao;
    conexao.setParam(u"Database"_s, modelo.caminho());
    conexao.open();
    // A column without a declared type keeps what it is given, exposing differences that a typed
    // column would even out.
    conexao.executaDireto("create table solta (Lancamento integer, v)");
    const QString chave = tabela == u"cep" ? u"CodLocalidade"_s : u"Lancamento"_s;

    MobileQuery q(&conexao);
    q.sql() << u"insert into "_s + tabela + u'(' << u"values("_s;
    bool adicionado = false;
    AdicionaCampoInsertMobile(q, adicionado, chave, u"1"_s, TipoCampo::Inteiro);
    AdicionaCampoInsertMobile(q, adicionado, coluna, valor, tipo);
    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;
    q.execSql();

    // Values are matched to fields by position, so insere must receive them in the order of this
    // list.
    InsercaoMobile insercao(conexao, tabela, {{chave, TipoCampo::Inteiro}, {coluna, tipo}});
    insercao.insere({u"2"_s, valor});

    q.close();
    q.clearSql();
    q.sql() << u"select %1 as chave, typeof(%2) as tipo, quote(%2) as valor from %3 order by %1"_s
                   .arg(chave, coluna, tabela);
    q.open();
    // The reference is copied before next(), since fieldByName reads the current row.
    const QString tipoEsperado = q.fieldByName(u"tipo"_s);
    const QString valorEsperado = q.fieldByName(u"valor"_s);
    q.next();
    // Proves that the cursor moved; otherwise the first row would be compared with itself and
    // always match.
    QCOMPARE(q.fieldByName(u"chave"_s), u"2"_s);
    QCOMPARE(q.fieldByName(u"tipo"_s), tipoEsperado);
    QCOMPARE(q.fieldByName(u"valor"_s), valorEsperado);
}

// Each refused value must raise Erro with a message naming the field and quoting the value as
// given. The same InsercaoMobile is used again after each refusal.
void TstRegras::decimalInvalido()
{
    ModeloMobileTeste modelo;
    MobileConnection conexao;
    conexao.setParam(u"Database"_s, modelo.caminho());
    conexao.open();
    InsercaoMobile insercao(
        conexao, u"faa"_s,
        {{u"Lancamento"_s, TipoCampo::Inteiro}, {u"Peso"_s, TipoCampo::Decimal}});
    for (const QString &v : {u"7a"_s, u"1,2,3"_s, u"1);drop table faa;--"_s}) {
        try {
            insercao.insere({u"1"_s, v});
            // Reached when no exception was thrown, which would mean that the value had been
            // accepted.
            QFAIL("a decimal that is not a number must be refused");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), u"Valor inválido para o campo Peso: \"%1\""_s.arg(v));
        }
    }
    // The types the insert builder writes as dates or not at all are not taken.
    for (const TipoCampo tipo : {TipoCampo::Data, TipoCampo::DataHora, TipoCampo::TextoOuNulo})
        QVERIFY_THROWS_EXCEPTION(Erro, InsercaoMobile(conexao, u"faa"_s, {{u"Peso"_s, tipo}}));
}

QTEST_GUILESS_MAIN(TstRegras)
#include "tst_regras.moc"
