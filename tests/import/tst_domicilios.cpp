/*
 * Checks how an import turns the households of a tablet file into host rows. Each test builds its
 * own ImportacaoTeste on the shared FTP server, puts people and other rows in the host with SQL,
 * fills the tablet file through TrabalhoTablet, calls importa() and compares the host tables, and
 * in some tests the panel's log. Expected rows usually cover the whole table, so an extra row
 * fails a test just as a missing one does. The order is fixed: host rows and tablet work must both
 * be in place before importa().
 */
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"

#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tablet dates put the year first; dtcadastro reads back as 05/03/2024. Day and month differ, so
// swapping them would show.
const QString Lanc = u"2024/03/05"_s;

// The tablet's person for a host person of that card, as the export wrote it (no DataLanc).
int pessoaExportada(TrabalhoTablet &tablet, const QString &cartao, const QString &nome)
{
    // The host people these tests insert have no birth date, so finding them cannot depend on the
    // one given here. With DataLanc null the person adds no log line or audit row, which leaves
    // the expected logs with household entries only.
    return tablet.pessoa({{u"cartaosus"_s, cartao},
                          {u"nome"_s, nome},
                          {u"DtNascimentoT"_s, u"1970/01/01"_s},
                          {u"DataLanc"_s, QVariant()}});
}

} // namespace

// The household step: a household found through its responsible person, inserted or
// updated, its address copied onto its people, the neighbourhood found or created, the
// street, and households the host cannot place.
class TstDomicilios : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the first test function, so all tests and data rows use the
    // same server.
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }

    void inclusaoEAlteracao();
    void enderecoDoResponsavelEDependentes();
    // QTest pairs the two slots by the _data suffix and runs bairro() once for each row added
    // here; renaming one without the other breaks the pair.
    void bairro_data();
    void bairro();
    void bairroCriadoUmaVezPorImportacao();
    void logradouro_data();
    void logradouro();
    void domicilioSemResponsavelNoHost();

private:
    // Must outlive every ImportacaoTeste; those are locals of the test functions, so none is left
    // when cleanupTestCase() resets it.
    std::unique_ptr<ServidorFtp> m_servidor;
};

// Sends the same household values for two people: 10 already has a familias row and takes the
// update path, 11 has none and takes the insert path. The stored columns must then agree except
// for the professional.
void TstDomicilios::inclusaoEAlteracao()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (10, 'COM CASA', '898010')"_s);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (11, 'SEM CASA', '898011')"_s);
    // The old values differ from what the tablet sends (temgato Sim against Não, professional 99,
    // a 2001 date), so a column the update skipped would show.
    t.executa(u"insert into familias (codigo, temgato, profissionalresponsavel, dtcadastro) "
              "values (10, 'Sim', '99', '2001-01-01')"_s);
    // Cachorro is the only animal marked Sim, which exposes a mix-up between it and another animal
    // column. PropriedadeRural is empty on purpose, and gpsupdate holds a word instead of
    // coordinates.
    const TrabalhoTablet::Valores casa{{u"DataLanc"_s, Lanc},
                                       {u"AnimaisNumero"_s, u"2"_s},
                                       {u"AnimaisGato"_s, u"Não"_s},
                                       {u"AnimaisCachorro"_s, u"Sim"_s},
                                       {u"AnimaisPassaro"_s, u"Não"_s},
                                       {u"AnimaisCriacao"_s, u"Não"_s},
                                       {u"AnimaisOutros"_s, u"Não"_s},
                                       {u"Propriedade"_s, u"Próprio"_s},
                                       {u"Localizacao"_s, u"Urbana"_s},
                                       {u"TipoDomicilio"_s, u"Casa"_s},
                                       {u"NumeroMoradores"_s, u"4"_s},
                                       {u"NumeroComodos"_s, u"5"_s},
                                       {u"PropriedadeRural"_s, QString()},
                                       {u"TipoAcesso"_s, u"Pavimento"_s},
                                       {u"Eletrica"_s, u"Sim"_s},
                                       {u"MaterialPredominante"_s, u"Alvenaria com revestimento"_s},
                                       {u"AbastecimentoAgua"_s, u"Rede encanada"_s},
                                       {u"TratamentoAgua"_s, u"Filtração"_s},
                                       {u"Esgoto"_s, u"Rede coletora"_s},
                                       {u"Lixo"_s, u"Coletado"_s},
                                       {u"gpsinsert"_s, u"-23.1 -46.1"_s},
                                       {u"gpsupdate"_s, u"Localização"_s}};
    {
        // The inner block ends the tablet object's life before importa() reads the file.
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.domicilio(pessoaExportada(tablet, u"898010"_s, u"COM CASA"_s), casa);
        tablet.domicilio(pessoaExportada(tablet, u"898011"_s, u"SEM CASA"_s), casa);
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // Households are handled in the order they were added to the tablet, and the wording tells
    // which path each one took.
    QCOMPARE(t.painel.log,
             (QStringList{u"atualiza domicilios COM CASA"_s, u"inserindo domicilios SEM CASA"_s}));
    // Must stay in step with valores below, position by position; the empty field there, between 5
    // and Pavimento, is propriterreno.
    const QString colunas = u"quantosanimais, temgato, temcachorro, tempassaro, temcriacao, "
                            "temoutros, casapropria, sedeterreno, tipodomicilio, qtdpessoas, "
                            "numpecas, propriterreno, logradourofrontal, luzeletrica, "
                            "tipohabitacao, abastecimentoagua, tratamentoagua, destinofezes, "
                            "destinolixo, dtcadastro, gpsinsert, gpsupdate"_s;
    const QString valores = u"2|Não|Sim|Não|Não|Não|Próprio|Urbana|Casa|4|5||Pavimento|Sim|"
                            "Alvenaria com revestimento|Rede encanada|Filtração|Rede coletora|"
                            "Coletado|05/03/2024|-23.1 -46.1|Localização"_s;
    // Only an update names the professional in the household.
    QCOMPARE(t.linhasHost(u"select codigo, profissionalresponsavel, "_s + colunas +
                          u" from familias order by codigo"_s),
             (QStringList{u"10|"_s + ImportacaoTeste::CodProfissional() + u'|' + valores,
                          u"11||"_s + valores}));
    const QString p = ImportacaoTeste::CodProfissional();
    // Insert and update alike leave one transmission row per household, with the professional's
    // code in both.
    QCOMPARE(t.linhasHost(u"select * from familiastransmissao order by codigo"_s),
             (QStringList{u"10|Sim|"_s + p, u"11|Sim|"_s + p}));
    // Person 11 gets the professional too, although her new familias row leaves it blank.
    QCOMPARE(t.linhasHost(u"select profissionalresponsavel from pessoas order by codigo"_s),
             (QStringList{p, p}));
    // Column 4 is outrasinfo, the household code, so the update of 10 comes before the insert of
    // 11.
    QCOMPARE(t.linhasHost(u"select usuario, tabela, situacao, outrasinfo from logs order by 4"_s),
             (QStringList{TrabalhoTablet::usuario() + u"|Domicilios|U|10"_s,
                          TrabalhoTablet::usuario() + u"|Domicilios|I|11"_s}));
    // Each household yields one row per position. The word Localização becomes "-- --" here, while
    // familias keeps it as text.
    QCOMPARE(t.linhasHost(u"select codpessoa, tipo, operacao, posicao from gps "
                          "order by codpessoa, operacao"_s),
             (QStringList{u"10|Cad. Domiciliar|Atualização|-- --"_s,
                          u"10|Cad. Domiciliar|Inserção|-23.1 -46.1"_s,
                          u"11|Cad. Domiciliar|Atualização|-- --"_s,
                          u"11|Cad. Domiciliar|Inserção|-23.1 -46.1"_s}));
}

// The address must reach the responsible person and whoever has her code in codtitular, and nobody
// else.
void TstDomicilios::enderecoDoResponsavelEDependentes()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into bairros (codigo, nome) values (3, 'Centro')"_s);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (10, 'RESP', '898010')"_s);
    // FILHO is not in the tablet file; only codtitular 10 in the host links him to the household.
    t.executa(u"insert into pessoas (codigo, nome, codtitular) values (12, 'FILHO', 10)"_s);
    // The control: his titular is 99, so his own street and area must survive.
    t.executa(u"insert into pessoas (codigo, nome, codtitular, endereco, area) "
              "values (13, 'VIZINHO', 99, 'RUA B', '4')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.domicilio(pessoaExportada(tablet, u"898010"_s, u"RESP"_s),
                         {{u"DataLanc"_s, Lanc},
                          {u"area"_s, u"01"_s},
                          {u"Microarea"_s, u"02"_s},
                          {u"cep"_s, u"01001-000"_s},
                          {u"Numero"_s, u"12-A"_s},
                          {u"StSemNumero"_s, u"Não"_s},
                          {u"ComplementoEndereco"_s, u"fundos, casa 2"_s},
                          {u"PontoReferencia"_s, u"perto da 'padaria'"_s},
                          {u"bairro"_s, u"3"_s},
                          {u"Tipologradouro"_s, u"Rua"_s},
                          {u"Nomelogradouro"_s, u"São João"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // The nine-character CEP 01001-000 is expected as its first eight characters, 01001-00. Type
    // and name join into one upper-case street, while the comma and the quotes in the other texts
    // come through unchanged.
    const QString endereco = u"01|02|01001-00|12-A|Não|fundos, casa 2|perto da 'padaria'|3|"
                             "RUA SÃO JOÃO|"_s +
                             ImportacaoTeste::CodProfissional() + u"|05/03/2024"_s;
    QCOMPARE(t.linhasHost(u"select codigo, area, microarea, cepresidencia, endnum, stsemnumero, "
                          "complementoendereco, pontoreferencia, codbairro, endereco, "
                          "profissionalresponsavel, dtcadastro from pessoas order by codigo"_s),
             (QStringList{u"10|"_s + endereco, u"12|"_s + endereco, u"13|4||||||||RUA B||"_s}));
}

void TstDomicilios::bairro_data()
{
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<QString>("codbairro");
    QTest::addColumn<QStringList>("bairros");

    // Host: 3 Centro, 8 Vila Rica; the person has neighbourhood 8 before the import.
    const QStringList antes{u"3|Centro"_s, u"8|Vila Rica"_s};
    QTest::newRow("código existente") << u"3"_s << u"3"_s << antes;
    // A number that matches no code is not taken as a name: no neighbourhood called 77 appears,
    // and the person keeps 8.
    QTest::newRow("código desconhecido: nada muda") << u"77"_s << u"8"_s << antes;
    // Names match whatever their case, and the host's spelling stays Centro.
    QTest::newRow("nome em outra caixa") << u"cEnTrO"_s << u"3"_s << antes;
    // The new code is one above the highest, 8 + 1 = 9; the gap after 3 is not filled.
    QTest::newRow("nome novo: criado com o texto como veio")
        << u"Jardim São José"_s << u"9"_s << (QStringList(antes) << u"9|Jardim São José"_s);
    // Digits inside a text do not make it a code.
    QTest::newRow("nome com algarismos é nome")
        << u"Jardim 1º de Maio"_s << u"9"_s << (QStringList(antes) << u"9|Jardim 1º de Maio"_s);
    QTest::newRow("em branco: nada muda") << QString() << u"8"_s << antes;
}

// The person starts in 8, so a neighbourhood left alone (8) can be told from one found (3) or
// created (9).
void TstDomicilios::bairro()
{
    QFETCH(QString, bairro);
    QFETCH(QString, codbairro);
    QFETCH(QStringList, bairros);

    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into bairros (codigo, nome) values (3, 'Centro')"_s);
    t.executa(u"insert into bairros (codigo, nome) values (8, 'Vila Rica')"_s);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, codbairro) "
              "values (10, 'RESP', '898010', 8)"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.domicilio(pessoaExportada(tablet, u"898010"_s, u"RESP"_s), {{u"bairro"_s, bairro}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(t.valorHost(u"select codbairro from pessoas"_s), codbairro);
    QCOMPARE(t.linhasHost(u"select codigo, nome from bairros order by codigo"_s), bairros);
}

// Three households spell one new neighbourhood in different cases. The first creates it, and the
// other two must find that row within the same run.
void TstDomicilios::bairroCriadoUmaVezPorImportacao()
{
    ImportacaoTeste t(*m_servidor);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        int n = 0;
        for (const QString &bairro : {u"Vila Nova"_s, u"VILA NOVA"_s, u"vila nova"_s}) {
            // Unlike pessoaExportada(), this does not null DataLanc: the host starts without these
            // people, and the import itself registers them.
            const int p = tablet.pessoa(
                {{u"nome"_s, u"RESP %1"_s.arg(++n)}, {u"DtNascimentoT"_s, u"1970/01/01"_s}});
            tablet.domicilio(p, {{u"bairro"_s, bairro}});
        }
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // With no neighbourhood in the host the first code is 1, and the name keeps the spelling of
    // the first household.
    QCOMPARE(t.linhasHost(u"select codigo, nome from bairros"_s), QStringList{u"1|Vila Nova"_s});
    QCOMPARE(t.linhasHost(u"select codbairro from pessoas"_s),
             (QStringList{u"1"_s, u"1"_s, u"1"_s}));
}

void TstDomicilios::logradouro_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("endereco");

    QTest::newRow("tipo antes do nome") << u"Rua"_s << u"das Flores"_s << u"RUA DAS FLORES"_s;
    // The type is not repeated when the name already begins with it in another case: not RUA RUA
    // DAS FLORES.
    QTest::newRow("nome que já tem o tipo")
        << u"rua"_s << u"Rua das Flores"_s << u"RUA DAS FLORES"_s;
    QTest::newRow("tipo acentuado") << u"Travessa"_s << u"Ângelo"_s << u"TRAVESSA ÂNGELO"_s;
    // The joining space stays when one part is empty, hence the leading blank here and the
    // trailing one in the next row.
    QTest::newRow("sem tipo") << QString() << u"Beco"_s << u" BECO"_s;
    QTest::newRow("sem nome") << u"Av"_s << QString() << u"AV "_s;
}

void TstDomicilios::logradouro()
{
    QFETCH(QString, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, endereco);

    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (10, 'RESP', '898010')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.domicilio(pessoaExportada(tablet, u"898010"_s, u"RESP"_s),
                         {{u"Tipologradouro"_s, tipo}, {u"Nomelogradouro"_s, nome}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(t.valorHost(u"select endereco from pessoas"_s), endereco);
}

// Two of the three households have nobody in the host to belong to. Each is skipped with its own
// log line, and importa() still answers ok.
void TstDomicilios::domicilioSemResponsavelNoHost()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus) values (10, 'RESP', '898010')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        // A person the export sent that the host has since lost, and one the tablet file no
        // longer holds at all.
        tablet.domicilio(pessoaExportada(tablet, u"898999"_s, u"SUMIDA"_s), {});
        // Placed between the two that fail, to show that the run carries on after a skipped
        // household.
        tablet.domicilio(pessoaExportada(tablet, u"898010"_s, u"RESP"_s), {});
        // 500 is a person code with no row in the tablet file, so the log can give only the code,
        // not a card or name.
        tablet.domicilio(500, {});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(
        t.painel.log,
        (QStringList{u"Domicílio não importado, responsável não encontrado: 898999  -  SUMIDA"_s,
                     u"inserindo domicilios RESP"_s,
                     u"Domicílio não importado, sem pessoa responsável no tablet: código 500"_s}));
    QCOMPARE(t.linhasHost(u"select codigo from familias"_s), QStringList{u"10"_s});
    // The single transmission row and audit row belong to RESP; skipped households leave neither.
    QCOMPARE(t.conta(u"familiastransmissao"_s), 1);
    QCOMPARE(t.conta(u"logs"_s), 1);
}

// Supplies main() without needing a display. The .moc include that follows is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstDomicilios)
#include "tst_domicilios.moc"
