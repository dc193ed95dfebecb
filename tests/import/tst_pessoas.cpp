/*
 * Seeds a host database, writes people into a tablet file, runs the import and compares the host
 * tables, the panel log and the audit rows with exact text. A test builds its own ImportacaoTeste
 * over the one shared ServidorFtp, adds host rows with executa, fills the tablet through a
 * TrabalhoTablet in an inner block, and only then calls importa. Seeding must come before the
 * import, because matching and new codes depend on the rows already there. Tests with a _data
 * partner run once per row of that table.
 */
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"

#include <memory>

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Texts that must reach the host exactly as the tablet wrote them.
const QString NomeMaeDificil = u"Joana D'Arc; drop table pessoas; -- 100% \"ação\" 😀"_s;

// Day and month are both valid as months, so a swap would show: the host must read this back as
// 05/03/2024.
const QString Lanc = u"2024/03/05"_s;

} // namespace

// The people step: matching a tablet person to a host person, new codes, the columns
// written on insert and on update, the death block, titular, education, deficiency, the
// transmission mark, the health conditions and the audit line.
class TstPessoas : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the tests can dereference m_servidor without a check.
    // They share this server and must not reset it.
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }

    // Qt Test pairs a _data slot with its test by name and runs the slots in declaration order.
    // Renaming one of a pair without the other leaves the test without its columns, and QFETCH
    // then fails.
    void arquivoAntigoNaoApagaColunas_data();
    void arquivoAntigoNaoApagaColunas();
    void encontraPessoaDoHost_data();
    void encontraPessoaDoHost();
    void codigosNovosAPartirDeZero();
    void inclusaoGravaCadaColuna();
    void alteracaoMantemOQueNaoVeio();
    void obito_data();
    void obito();
    void deficiencia_data();
    void deficiencia();
    void titularNovoDepoisDoDependente();
    void marcaDeTransmissao();
    void condicoesDeSaude();

private:
    // Null until initTestCase and again after cleanupTestCase; the test object owns it, and the
    // fixtures receive only a reference.
    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstPessoas::encontraPessoaDoHost_data()
{
    QTest::addColumn<QString>("cartao");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("nascimento");
    // The host code the person is written under, and the log line.
    QTest::addColumn<QString>("codigo");
    // The log carries the name as the tablet wrote it, not the host's: person 10 matched by card
    // is logged as Zé, not JOSÉ DA SILVA.
    QTest::addColumn<QString>("linha");

    // Host: 10 JOSÉ DA SILVA, card 898001, born 17/05/1980; 11 ANA SOUZA, no card, 01/02/1990.
    QTest::newRow("pelo cartão, nome e data diferentes")
        << u"898001"_s << u"Zé"_s << u"2000/01/01"_s << u"10"_s << u"atualiza pessoa Zé"_s;
    // The upper-casing has to cover accented letters: José da Silva must become JOSÉ DA SILVA to
    // meet person 10.
    QTest::newRow("pelo nome em maiúsculas e nascimento, sem cartão")
        << QString() << u"José da Silva"_s << u"1980/05/17"_s << u"10"_s
        << u"atualiza pessoa José da Silva"_s;
    // A card that no host person has does not make the person new; the name and birth date are
    // still tried, and they find 11.
    QTest::newRow("pelo nome e nascimento, cartão desconhecido")
        << u"898999"_s << u"ana souza"_s << u"1990/02/01"_s << u"11"_s
        << u"atualiza pessoa ana souza"_s;
    // One day's difference in the birth date is enough for a new person, who takes the highest
    // code plus one: 11 + 1 = 12.
    QTest::newRow("mesmo nome, outro nascimento") << QString() << u"Ana Souza"_s << u"1990/02/02"_s
                                                  << u"12"_s << u"insere pessoa Ana Souza"_s;
    // Two host rows qualify here, 10 by card and 11 by name and birth date. The expected result is
    // 10, which is then renamed to ANA SOUZA while 11 stays as it was.
    QTest::newRow("cartão de um, nome e nascimento do outro: vale a primeira linha")
        << u"898001"_s << u"ANA SOUZA"_s << u"1990/02/01"_s << u"10"_s
        << u"atualiza pessoa ANA SOUZA"_s;
}

void TstPessoas::encontraPessoaDoHost()
{
    QFETCH(QString, cartao);
    QFETCH(QString, nome);
    QFETCH(QString, nascimento);
    QFETCH(QString, codigo);
    QFETCH(QString, linha);

    // Built anew for each data row: codes 10 and 11 are inserted every time, and the counts below
    // assume no other people in the host.
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento) "
              "values (10, 'JOSÉ DA SILVA', '898001', '1980-05-17')"_s);
    // The card column is left out, so person 11 can be found only by name and birth date.
    t.executa(u"insert into pessoas (codigo, nome, dtnascimento) "
              "values (11, 'ANA SOUZA', '1990-02-01')"_s);
    {
        // The inner block ends this object's life before the import starts. Keep importa outside
        // the block, so that the tablet is no longer being written when it is read.
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa(
            {{u"cartaosus"_s, cartao}, {u"nome"_s, nome}, {u"DtNascimentoT"_s, nascimento}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // The whole log is compared, so a second line, such as an insert after the update, would fail
    // the test too.
    QCOMPARE(t.painel.log, QStringList{linha});
    QCOMPARE(t.valorHost(u"select nome from pessoas where codigo = "_s + codigo), nome);
    // Code 12 is the one case that adds a person, giving 3 rows; a match must leave the 2 seeded
    // ones.
    QCOMPARE(t.conta(u"pessoas"_s), codigo == u"12" ? 3 : 2);
    QCOMPARE(t.linhasHost(u"select situacao, outrasinfo from logs"_s),
             QStringList{(codigo == u"12" ? u"I|"_s : u"U|"_s) + codigo + u'-' + nome});
}

// With no people in the host there is no highest code to add one to. The first person must then
// get 0, and the second 1, in the order the tablet wrote them.
void TstPessoas::codigosNovosAPartirDeZero()
{
    ImportacaoTeste t(*m_servidor);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, u"PRIMEIRA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        tablet.pessoa({{u"nome"_s, u"SEGUNDA"_s}, {u"DtNascimentoT"_s, u"1990/01/02"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(t.linhasHost(u"select codigo, nome from pessoas order by codigo"_s),
             (QStringList{u"0|PRIMEIRA"_s, u"1|SEGUNDA"_s}));
    QCOMPARE(t.painel.log, (QStringList{u"insere pessoa PRIMEIRA"_s, u"insere pessoa SEGUNDA"_s}));
}

void TstPessoas::inclusaoGravaCadaColuna()
{
    ImportacaoTeste t(*m_servidor);
    // This row does two jobs: its card is the one the new person names as responsible, and its
    // code 40 makes the new code 41.
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (40, 'TITULAR', '898040')"_s);
    t.executa(u"insert into grausinstrucao (codigo, descricao) values (6, 'Ensino médio')"_s);
    // The two numbers differ on purpose of the check: the person must end up with codigo 3, not
    // with codigoesus 13.
    t.executa(u"insert into deficiencias (codigo, codigoesus) values (3, '13')"_s);
    // Longer than both limits checked below: the person row keeps 40 characters and the audit row
    // 20.
    const QString nome = u"Maria Aparecida dos Santos Oliveira Pereira Lima"_s; // 48
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        // The card is one digit over the 20 that are kept, so its final 7 is dropped. MicroArea
        // and CartaoSusResponsavel are given as numbers, and 898040 must still match the text card
        // of person 40.
        tablet.pessoa({{u"cartaosus"_s, u"898000000000001234567"_s}, // 21
                       {u"nome"_s, nome},
                       {u"DtNascimentoT"_s, u"1985/12/31"_s},
                       {u"DataLanc"_s, Lanc},
                       {u"fone"_s, u"(11) 5555-0000"_s},
                       {u"cpf"_s, u"123.456.789-00"_s},
                       {u"identidade"_s, u"12.345.678-9"_s},
                       {u"Area"_s, u"07"_s},
                       {u"MicroArea"_s, 2},
                       {u"Sexo"_s, u"Feminino"_s},
                       {u"CartaoSusResponsavel"_s, 898040},
                       {u"CorRaca"_s, u"Indígena"_s},
                       {u"Nis"_s, u"12345678901"_s},
                       {u"Mae"_s, NomeMaeDificil},
                       {u"Pai"_s, QString()},
                       {u"Nacionalidade"_s, u"Brasileira"_s},
                       {u"MunicipioNascimento"_s, u"São Paulo"_s},
                       {u"CepNascimento"_s, QString()},
                       {u"UfNascimento"_s, u" S/P "_s},
                       {u"Email"_s, u"maria@exemplo.com.br"_s},
                       {u"gpsinsert"_s, u"-23.55 -46.63"_s},
                       {u"gpsupdate"_s, QString()},
                       {u"ParentescoTitular"_s, u"Cônjuge"_s},
                       {u"Ocupacao"_s, u"Costureira"_s},
                       {u"FrequentaEscola"_s, u"Sim"_s},
                       {u"CursoEscolar"_s, u"Ensino médio"_s},
                       {u"DeficienciaVisual"_s, u"Sim"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // Paired with esperado by position. A column added, removed or moved here needs the same
    // change there.
    const QStringList colunas = {
        u"codigo"_s,         u"cartaosus"_s,
        u"nome"_s,           u"tipocadastro"_s,
        u"fone"_s,           u"cpf"_s,
        u"identidade"_s,     u"area"_s,
        u"microarea"_s,      u"dtatualizacao"_s,
        u"dtnascimento"_s,   u"dtobito"_s,
        u"datadesativado"_s, u"motivodesativado"_s,
        u"sexo"_s,           u"codtitular"_s,
        u"raca"_s,           u"nis"_s,
        u"nomemae"_s,        u"nomepai"_s,
        u"nacionalidade"_s,  u"naturalidade"_s,
        u"cepmunicnasc"_s,   u"ufnaturalidade"_s,
        u"email"_s,          u"profissionalresponsavel"_s,
        u"dtcadastro"_s,     u"gpsinsert"_s,
        u"gpsupdate"_s,      u"parentesco"_s,
        u"profissao"_s,      u"frequentaescola"_s,
        u"grauinstrucao"_s,  u"coddeficiencia"_s,
    };
    // Several values are converted on the way: area 07 becomes 7, Feminino becomes FEMININO,
    // Indígena becomes 05, Brasileira becomes 010, " S/P " loses its spaces and slash, and Sim
    // becomes S. DataLanc fills both dtatualizacao and dtcadastro, and the titular's card becomes
    // the titular's code, 40.
    const QStringList esperado = {
        u"41"_s,
        u"89800000000000123456"_s,
        nome.left(40),
        u"Pessoa"_s,
        u"(11) 5555-0000"_s,
        u"123.456.789-00"_s,
        u"12.345.678-9"_s,
        u"7"_s,
        u"2"_s,
        u"05/03/2024"_s,
        u"31/12/1985"_s,
        QString(),
        QString(),
        QString(),
        u"FEMININO"_s,
        u"40"_s,
        u"05"_s,
        u"12345678901"_s,
        NomeMaeDificil,
        QString(),
        u"010"_s,
        u"São Paulo"_s,
        QString(),
        u"SP"_s,
        u"maria@exemplo.com.br"_s,
        ImportacaoTeste::CodProfissional(),
        u"05/03/2024"_s,
        u"-23.55 -46.63"_s,
        QString(),
        u"Cônjuge"_s,
        u"Costureira"_s,
        u"S"_s,
        u"6"_s,
        u"3"_s,
    };
    // The row comes back as one text joined with '|', so no expected value may contain that
    // character. The split keeps empty parts, which holds later columns in place after an empty
    // one.
    QCOMPARE(
        t.valorHost(u"select "_s + colunas.join(u", "_s) + u" from pessoas where codigo = 41"_s)
            .split(u'|'),
        esperado);
    // An empty text is stored as empty, not as null.
    QCOMPARE(
        t.valorHost(u"select count(*) from pessoas where nomepai = '' and cepmunicnasc = ''"_s),
        u"1"_s);
    // The first 20 characters of the name end in the space after "dos", and that space is expected
    // in the audit text.
    QCOMPARE(t.linhasHost(u"select usuario, tabela, situacao, outrasinfo from logs"_s),
             QStringList{TrabalhoTablet::usuario() + u"|Pessoas|I|41-"_s + nome.left(20)});
}

// An update writes some columns as they come and keeps others when the tablet value is empty or
// gives no code. This test holds both kinds in one row.
void TstPessoas::alteracaoMantemOQueNaoVeio()
{
    ImportacaoTeste t(*m_servidor);
    // These values differ from what the tablet sends, so the final row shows column by column
    // which side won.
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento, raca, nacionalidade, "
              "cepmunicnasc, codtitular, grauinstrucao, coddeficiencia, dtcadastro, "
              "dtatualizacao, area) values (20, 'PEDRO', '898020', '1970-01-01', '02', '045', "
              "'01001000', 99, 4, 2, '2001-01-01', '2001-01-01', '9')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        // Name, birth date and the empty Area replace the host's values. The empty CepNascimento,
        // the lower-case branca, Estrangeira, the unknown card 123 and the unknown course must
        // leave 02, 045, 01001000, 99 and 4 in place. FrequentaEscola in lower case is not Sim and
        // gives N.
        tablet.pessoa({{u"cartaosus"_s, u"898020"_s},
                       {u"nome"_s, u"Pedro Alves"_s},
                       {u"DtNascimentoT"_s, u"1971/06/06"_s},
                       {u"DataLanc"_s, Lanc},
                       {u"Area"_s, QString()},
                       {u"CorRaca"_s, u"branca"_s},
                       {u"Nacionalidade"_s, u"Estrangeira"_s},
                       {u"CepNascimento"_s, QString()},
                       {u"CartaoSusResponsavel"_s, 123},
                       {u"CursoEscolar"_s, u"Nenhum conhecido"_s},
                       {u"FrequentaEscola"_s, u"sim"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // coddeficiencia stays 2 because no deficiency was sent. dtcadastro keeps its 2001 date while
    // dtatualizacao moves to DataLanc, so an update never looks like a new registration.
    QCOMPARE(
        t.linhasHost(u"select nome, dtnascimento, raca, nacionalidade, cepmunicnasc, codtitular, "
                     "grauinstrucao, coddeficiencia, dtcadastro, dtatualizacao, area, "
                     "frequentaescola, profissionalresponsavel from pessoas"_s),
        QStringList{u"Pedro Alves|06/06/1971|02|045|01001000|99|4|2|01/01/2001|05/03/2024||N|"_s +
                    ImportacaoTeste::CodProfissional()});
    QCOMPARE(t.painel.log, QStringList{u"atualiza pessoa Pedro Alves"_s});
    // The two columns are joined without a separator, so U and 20-Pedro Alves read as one text.
    QCOMPARE(t.valorHost(u"select situacao || outrasinfo from logs"_s), u"U20-Pedro Alves"_s);
}

void TstPessoas::obito_data()
{
    // The host person before the import (none: the person is new), the tablet's DtObito, and
    // dtobito, datadesativado and motivodesativado afterwards.
    QTest::addColumn<QString>("host");
    // May be empty; the test still sends the DtObito column then.
    QTest::addColumn<QString>("obito");
    QTest::addColumn<QString>("depois");

    // A piece of SQL, not plain data: three values in the order dtobito, datadesativado,
    // motivodesativado, which the test pastes at the end of its insert. This person has a death
    // date but is not deactivated.
    const QString ativo = u"'2000-01-01', null, null"_s;
    const QString desativado = u"'2000-01-01', '2000-01-02', 'Mudou-se'"_s;
    QTest::newRow("nova, sem óbito") << QString() << QString() << u"||"_s;
    QTest::newRow("nova, data que não é óbito") << QString() << u"2018/01/19"_s << u"||"_s;
    QTest::newRow("nova, óbito") << QString() << u"2024/02/10"_s
                                 << u"10/02/2024|10/02/2024|Óbito"_s;
    // With datadesativado null the tablet decides, so the old 01/01/2000 is cleared.
    QTest::newRow("ativa, sem óbito: limpa o óbito") << ativo << QString() << u"||"_s;
    QTest::newRow("ativa, data que não é óbito: limpa o óbito")
        << ativo << u"2018/01/19"_s << u"||"_s;
    // The tablet's date replaces the old one and also becomes the deactivation date, with Óbito as
    // the reason.
    QTest::newRow("ativa, óbito: desativa")
        << ativo << u"2024/02/10"_s << u"10/02/2024|10/02/2024|Óbito"_s;
    // Once datadesativado is filled, the three columns are kept as a block: neither a new death
    // date nor the lack of one may touch them.
    QTest::newRow("já desativada: óbito ignorado")
        << desativado << u"2024/02/10"_s << u"01/01/2000|02/01/2000|Mudou-se"_s;
    QTest::newRow("já desativada, sem óbito: nada muda")
        << desativado << QString() << u"01/01/2000|02/01/2000|Mudou-se"_s;
}

void TstPessoas::obito()
{
    QFETCH(QString, host);
    QFETCH(QString, obito);
    QFETCH(QString, depois);

    ImportacaoTeste t(*m_servidor);
    // An empty host text means no seeded person, so the same tablet row goes through the insert
    // path; otherwise card 898005 leads it to the update path.
    if (!host.isEmpty())
        t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtobito, datadesativado, "
                  "motivodesativado) values (5, 'RUTE', '898005', "_s +
                  host + u')');
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"cartaosus"_s, u"898005"_s},
                       {u"nome"_s, u"RUTE"_s},
                       {u"DtNascimentoT"_s, u"1940/01/01"_s},
                       {u"DtObito"_s, obito}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // Three empty columns read as "||". There is no where clause, so a duplicate person would also
    // fail the comparison.
    QCOMPARE(t.linhasHost(u"select dtobito, datadesativado, motivodesativado from pessoas"_s),
             QStringList{depois});
}

void TstPessoas::deficiencia_data()
{
    // Names of the tablet columns set to Sim; the order inside the list has no effect, since the
    // test only asks whether a name is in it.
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<QString>("codigo");

    QTest::newRow("nenhuma") << QStringList() << QString();
    QTest::newRow("auditiva") << QStringList{u"DeficienciaAuditiva"_s} << u"1"_s;
    // One person holds a single deficiency code, so with two flags the later one overwrites the
    // earlier: 5 here, not 2.
    QTest::newRow("visual e outra: vale a última")
        << QStringList{u"DeficienciaVisual"_s, u"DeficienciaOutra"_s} << u"5"_s;
    // The list names Fisica first, yet 4 is expected: the import's own order decides, not the
    // order given here.
    QTest::newRow("intelectual e física")
        << QStringList{u"DeficienciaFisica"_s, u"DeficienciaIntelectual"_s} << u"4"_s;
}

void TstPessoas::deficiencia()
{
    QFETCH(QStringList, sim);
    QFETCH(QString, codigo);

    ImportacaoTeste t(*m_servidor);
    // Gives codes 1 to 5 the codigoesus values 12 to 16. The ranges do not overlap, so storing
    // codigoesus by mistake would show.
    for (int i = 1; i <= 5; ++i)
        t.executa(u"insert into deficiencias (codigo, codigoesus) values (%1, '%2')"_s.arg(i).arg(
            i + 11));
    TrabalhoTablet::Valores colunas{{u"nome"_s, u"LIA"_s}, {u"DtNascimentoT"_s, u"2010/01/01"_s}};
    // The flags not chosen hold "sim" rather than nothing. If letter case were ignored, even the
    // row with no deficiency would end with code 5.
    for (const QString &flag :
         {u"DeficienciaAuditiva"_s, u"DeficienciaVisual"_s, u"DeficienciaIntelectual"_s,
          u"DeficienciaFisica"_s, u"DeficienciaOutra"_s})
        // Only "Sim" exactly counts.
        colunas.insert(flag, sim.contains(flag) ? u"Sim"_s : u"sim"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa(colunas);
    }

    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(t.valorHost(u"select coddeficiencia from pessoas"_s), codigo);
}

// People are written in tablet order and the titular is looked up at that moment. FILHO gets 0 and
// finds nobody, MAE gets 1, and FILHA, with the same card as FILHO, finds 1.
void TstPessoas::titularNovoDepoisDoDependente()
{
    ImportacaoTeste t(*m_servidor);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, u"FILHO"_s},
                       {u"DtNascimentoT"_s, u"2015/01/01"_s},
                       {u"CartaoSusResponsavel"_s, 898777}});
        tablet.pessoa({{u"nome"_s, u"MAE"_s},
                       {u"DtNascimentoT"_s, u"1985/01/01"_s},
                       {u"cartaosus"_s, u"898777"_s}});
        tablet.pessoa({{u"nome"_s, u"FILHA"_s},
                       {u"DtNascimentoT"_s, u"2016/01/01"_s},
                       {u"CartaoSusResponsavel"_s, 898777}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // The titular was not yet in the host when the first dependant was written.
    QCOMPARE(t.linhasHost(u"select nome, codtitular from pessoas order by codigo"_s),
             (QStringList{u"FILHO|"_s, u"MAE|"_s, u"FILHA|1"_s}));
}

void TstPessoas::marcaDeTransmissao()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(
        u"insert into pessoas (codigo, nome, cartaosus) values (3, 'JA MARCADA', '898003')"_s);
    // The values have no column names, so they rely on the table's column order: person code,
    // mark, professional. The mark starts as Não under another professional, so both must change.
    t.executa(u"insert into pessoastransmissao values (3, 'Não', '99')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"cartaosus"_s, u"898003"_s},
                       {u"nome"_s, u"JA MARCADA"_s},
                       {u"DtNascimentoT"_s, u"1960/01/01"_s}});
        tablet.pessoa({{u"nome"_s, u"NOVA"_s}, {u"DtNascimentoT"_s, u"1961/01/01"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    const QString p = ImportacaoTeste::CodProfissional();
    // Person 3 must still have exactly one row, now with the new mark and professional, and the
    // new person 4 must have gained one.
    QCOMPARE(t.linhasHost(u"select * from pessoastransmissao order by codigo"_s),
             (QStringList{u"3|Sim|"_s + p, u"4|Sim|"_s + p}));
}

void TstPessoas::condicoesDeSaude()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (1, 'COM', '898001')"_s);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (2, 'SEM', '898002')"_s);
    t.executa(
        u"insert into pessoascondsaude (codigo, fumante, diabetes) values (1, 'Sim', 'Sim')"_s);
    t.executa(
        u"insert into pessoascondsaude (codigo, fumante, diabetes) values (2, 'Sim', 'Sim')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        // The returned number ties the conditions row to its person inside the tablet file; the
        // host codes are found by the import.
        const int com = tablet.pessoa({{u"cartaosus"_s, u"898001"_s},
                                       {u"nome"_s, u"COM"_s},
                                       {u"DtNascimentoT"_s, u"1960/01/01"_s}});
        // Diabetes is left out although the host has Sim, so the expected row shows it emptied
        // instead of kept. The quotes and the semicolon in the free text must arrive unchanged.
        tablet.condicoesSaude(com,
                              {{u"FUMANTE"_s, u"Não"_s},
                               {u"GESTANTE"_s, u"Sim"_s},
                               {u"CONDICOESSAUDE3"_s, u"Asma leve; usa bombinha 'às vezes'"_s}});
        // The returned number is not needed, because this person gets no conditions row.
        tablet.pessoa({{u"cartaosus"_s, u"898002"_s},
                       {u"nome"_s, u"SEM"_s},
                       {u"DtNascimentoT"_s, u"1960/01/01"_s}});
        // A new person takes code 3 here, and the conditions must be stored under that code
        // although it did not exist when the tablet was written.
        const int nova =
            tablet.pessoa({{u"nome"_s, u"NOVA"_s}, {u"DtNascimentoT"_s, u"1999/01/01"_s}});
        tablet.condicoesSaude(nova, {{u"HIPERTENSO"_s, u"Sim"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // A tablet row replaces all the person's conditions; no row leaves the host's alone.
    QCOMPARE(
        t.linhasHost(u"select codigo, fumante, diabetes, gestante, hipertenso, condicoessaude3 "
                     "from pessoascondsaude order by codigo"_s),
        (QStringList{u"1|Não||Sim||Asma leve; usa bombinha 'às vezes'"_s, u"2|Sim|Sim|||"_s,
                     u"3||||Sim|"_s}));
}

void TstPessoas::arquivoAntigoNaoApagaColunas_data()
{
    QTest::addColumn<int>("versao");
    // The two versions lie on either side of 124, where the three address columns begin to exist
    // in the file.
    QTest::newRow("versão 123") << 123;
    QTest::newRow("versão 125") << 125;
}

// A tablet still on an older file: the columns the upgrade adds to it are empty, and that is no
// change of the agent's. Only what the agent changed is written; the host keeps the rest.
void TstPessoas::arquivoAntigoNaoApagaColunas()
{
    QFETCH(int, versao);
    ImportacaoTeste t(*m_servidor);
    // The tablet changes only the phone among these; the other values must come through the import
    // as they are.
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento, fone, cepmunicnasc, "
              "ufnaturalidade, complementoendereco, pontoreferencia, stsemnumero) values (30, "
              "'ANA', '898030', '1990-01-01', '1111', '30110000', 'MG', 'Casa 2', 'Praça', "
              "'Não')"_s);
    t.executa(u"insert into familias (codigo, destinolixo) values (30, 'Coletado')"_s);
    ModeloMobileTeste antigo(versao);
    {
        TrabalhoTablet tablet(antigo.caminho());
        tablet.pessoa({{u"codigo"_s, 30},
                       {u"cartaosus"_s, u"898030"_s},
                       {u"nome"_s, u"ANA"_s},
                       {u"DtNascimentoT"_s, u"1990/01/01"_s},
                       {u"fone"_s, u"2222"_s}});
        // The columns the file has hold what it was given.
        TrabalhoTablet::Valores domicilio{{u"Lixo"_s, u"Queimado"_s}};
        // Below 124 the file has no such columns, so writing them would not work. From 124 on they
        // repeat the host's values, as in a tablet where the agent left them alone.
        if (versao >= 124)
            domicilio.insert({{u"ComplementoEndereco"_s, u"Casa 2"_s},
                              {u"PontoReferencia"_s, u"Praça"_s},
                              {u"StSemNumero"_s, u"Não"_s}});
        tablet.domicilio(30, domicilio);
    }
    // Read after the block above has ended, so the bytes are those of the finished tablet file.
    // They are handed to importa directly, in place of the fixture's own tablet file.
    QFile f(antigo.caminho());
    QVERIFY(f.open(QIODevice::ReadOnly));

    QCOMPARE(t.importa(f.readAll()), u"ok"_s);
    // Only fone moves, from 1111 to 2222. Both versions must give the same row, although in
    // version 123 three of these columns were absent from the file.
    QCOMPARE(t.linhasHost(u"select fone, cepmunicnasc, ufnaturalidade, complementoendereco, "
                          "pontoreferencia, stsemnumero from pessoas where codigo = 30"_s),
             QStringList{u"2222|30110000|MG|Casa 2|Praça|Não"_s});
    // Shows that keeping old values does not block real changes: Lixo was written by the agent and
    // must replace Coletado.
    QCOMPARE(t.valorHost(u"select destinolixo from familias where codigo = 30"_s), u"Queimado"_s);
}

// Supplies a main without a GUI application, so the tests need no display. The moc include after
// it is required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstPessoas)
#include "tst_pessoas.moc"
