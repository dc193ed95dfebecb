/*
 * Imports tablet visits into a host database and checks what the visit step leaves behind. Each
 * test seeds the host with SQL, builds a tablet file through a TrabalhoTablet in an inner block
 * that ends before the import, runs the import, and then compares the host rows, the panel's log
 * and the numbers written back into the received file. The tests share one FTP server, while the
 * host data and tablet file belong to each test's own ImportacaoTeste. Expected numbers come from
 * numero() and so from today's month, except where a test hands the import its own clock.
 */
#include "base/Relogio.h"
#include "context/DM.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "import/ImportaDoMobile.h"

#include <memory>

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The number of the n-th visit of this month.
QString numero(int n)
{
    // Year and month, then n padded with zeros to five digits: in March 2024, n = 41 gives
    // 20240300041. The date is read at each call, so the expected numbers hold only while the test
    // and the import see the same month.
    return QDate::currentDate().toString(u"yyyyMM"_s) + u"%1"_s.arg(n, 5, 10, QChar(u'0'));
}

} // namespace

// The visit step: numbering, the person match, the duplicate test, the four host tables,
// the audit line and the number written back into the received file.
class TstVisitas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the tests share a single server instead of
    // starting one each.
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }

    void gravaAsQuatroTabelas();
    void numeracaoSaltaAsNaoGravadas();
    void importarDeNovoNaoDuplica();
    void numeracaoPeloRelogioDaImportacao();
    void numeroTomadoNoMeioDaImportacao();

private:
    std::unique_ptr<ServidorFtp> m_servidor;
};

// One import with two visits for the same person, one filled in and one nearly bare, so that each
// host table is seen both with values and with the blanks a bare visit leaves.
void TstVisitas::gravaAsQuatroTabelas()
{
    ImportacaoTeste t(*m_servidor);
    // Same card, name and birth date as the tablet's Ana, so her visits must land on host code 30
    // whatever code the tablet gave her.
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento) "
              "values (30, 'ANA', '898030', '1990-01-01')"_s);
    // Of this month, another person: the sequence goes on from it.
    t.executa(
        u"insert into faa (numfaa, codunidade, codpessoa) values ('%1', 2, 99)"_s.arg(numero(41)));
    // Declared outside the block because the visit's key is needed again at the end, after the
    // tablet file is closed, to find its reasons in the received file.
    int lancamento = 0;
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana = tablet.pessoa({{u"cartaosus"_s, u"898030"_s},
                                       {u"nome"_s, u"ANA"_s},
                                       {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                       {u"DataLanc"_s, QVariant()}});
        // The values take the forms that need converting: dates with slashes, a weight as text
        // with a comma, a height as a real number. The semicolon and quotes in Motivo must reach
        // the host unchanged. The last argument, {3, 17}, gives the reason codes.
        lancamento = tablet.visita(ana,
                                   {{u"CodUnidade"_s, u"2"_s},
                                    {u"Data"_s, u"2024/03/04"_s},
                                    {u"Hora"_s, u"14:05"_s},
                                    {u"EspecieAtend"_s, u"VISITA"_s},
                                    {u"Motivo"_s, u"Acompanhamento; 'rotina'"_s},
                                    {u"TipoConsulta"_s, u"Domiciliar"_s},
                                    {u"CodProfissional"_s, 12},
                                    {u"Atendido"_s, u"Sim"_s},
                                    {u"DesfechoVisita"_s, u"Visita realizada"_s},
                                    {u"DataLanc"_s, u"2024/03/05"_s},
                                    {u"gpsinsert"_s, u"-23.5 -46.6"_s},
                                    {u"gpsupdate"_s, u"-23.6 -46.7"_s},
                                    {u"Peso"_s, u"61,5"_s},
                                    {u"Altura"_s, 1.62}},
                                   {3, 17});
        // No reasons, no measurements.
        tablet.visita(ana, {{u"CodUnidade"_s, u"2"_s},
                            {u"Data"_s, u"2024/03/06"_s},
                            {u"DataLanc"_s, u"2024/03/07"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // The seeded row holds sequence 41, so the two visits get 42 and 43 in the order they were
    // recorded.
    const QString n1 = numero(42), n2 = numero(43);
    // The order matters: a visit's reasons are logged right after it and before the next visit.
    // The second visit has no reasons and adds a single line.
    QCOMPARE(t.painel.log,
             (QStringList{u"insere faa "_s + n1, u"insere faamotvisitas motivo = 3"_s,
                          u"insere faamotvisitas motivo = 17"_s, u"insere faa "_s + n2}));
    // Filtering on person 30 leaves out the seeded visit of person 99. A null column shows as
    // nothing between the bars. The 09:30 and professional 1 of the second row were not given
    // above: they are what the fixture fills in by itself.
    QCOMPARE(
        t.linhasHost(u"select codunidade, numfaa, codpessoa, especieatend, data, hora, motivo, "
                     "tipoconsulta, codprofissional, atendido, desfechovisita, usuario, "
                     "datalanc, gpsinsert, gpsupdate from faa where codpessoa = 30 "
                     "order by numfaa"_s),
        (QStringList{u"2|"_s + n1 +
                         u"|30|VISITA|04/03/2024|14:05:00|Acompanhamento; 'rotina'|"
                         "Domiciliar|12|Sim|Visita realizada|"_s +
                         TrabalhoTablet::usuario() + u"|05/03/2024|-23.5 -46.6|-23.6 -46.7"_s,
                     u"2|"_s + n2 + u"|30|VISITA|06/03/2024|09:30:00|||1|||"_s +
                         TrabalhoTablet::usuario() + u"|07/03/2024||"_s}));
    // The procedure of the professional who recorded it, the visit's own professional code.
    QCOMPARE(t.linhasHost(u"select numfaa, codunidade, data, codprofissional, codprocedunif, "
                          "quantidade from faaproced order by numfaa"_s),
             (QStringList{n1 + u"|2|04/03/2024|12|"_s + ImportacaoTeste::Procedimento() + u"|1"_s,
                          n2 + u"|2|06/03/2024|1|"_s + ImportacaoTeste::Procedimento() + u"|1"_s}));
    // The visit without measurements still gets its row, with weight and height blank. The text
    // 61,5 and the number 1.62 both read back with a comma.
    QCOMPARE(t.linhasHost(u"select numfaa, data, peso, altura, codunidade, codpessoa from triagens "
                          "order by numfaa"_s),
             (QStringList{n1 + u"|04/03/2024|61,5|1,62|2|30"_s, n2 + u"|06/03/2024|||2|30"_s}));
    // Sorted by the third column, codmotivo, as a number: 3 comes before 17.
    QCOMPARE(t.linhasHost(u"select codunidade, numfaa, codmotivo from faamotvisitas order by 3"_s),
             (QStringList{u"2|"_s + n1 + u"|3"_s, u"2|"_s + n1 + u"|17"_s}));
    // One audit line for each imported visit, with the person's host code in outrasinfo. The rows
    // seeded by plain SQL leave none.
    QCOMPARE(t.linhasHost(u"select tabela, situacao, outrasinfo from logs"_s),
             (QStringList{u"faa|I|30"_s, u"faa|I|30"_s}));
    // Positions: tested by the visit's login, written with the visit's professional.
    QCOMPARE(t.linhasHost(u"select codprofissional, codpessoa, data, tipo, operacao, posicao "
                          "from gps order by operacao"_s),
             (QStringList{u"12|30|05/03/2024|Visita Domiciliar|Atualização|-23.6 -46.7"_s,
                          u"12|30|05/03/2024|Visita Domiciliar|Inserção|-23.5 -46.6"_s}));

    // The received file knows the numbers now, on the visits and on their reasons.
    ArquivoSqlite recebido(t.arquivoRecebido());
    QCOMPARE(recebido.valores(u"select NumFaa from faa order by Lancamento"_s),
             (QStringList{n1, n2}));
    // Two rows for the one visit, one for each reason, and both carry the visit's number.
    QCOMPARE(
        recebido.valores(u"select NumFaa from FaaMotVisitas where LancFaa = %1"_s.arg(lancamento)),
        (QStringList{n1, n1}));
}

// A number is used up only by a visit that is really written. Six visits are sent and two are
// stored, so the stored ones must be 1 and 2 with no gap for those turned away in between.
void TstVisitas::numeracaoSaltaAsNaoGravadas()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento) "
              "values (30, 'ANA', '898030', '1990-01-01')"_s);
    // Thirteen characters, not eleven, so this number does not count for the sequence, which still
    // starts at 1. Its unit, person and date do count: they make Ana's visit of 2024/03/01 a
    // duplicate.
    t.executa(u"insert into faa (numfaa, codunidade, codpessoa, data) "
              "values ('2019010000007', 1, 30, '2024-03-01')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana = tablet.pessoa({{u"cartaosus"_s, u"898030"_s},
                                       {u"nome"_s, u"ANA"_s},
                                       {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                       {u"DataLanc"_s, QVariant()}});
        // No such person is in the host, and with a null DataLanc this import does not add her
        // either, so her visit finds nobody to belong to.
        const int ze = tablet.pessoa({{u"cartaosus"_s, u"898031"_s},
                                      {u"nome"_s, u"ZÉ"_s},
                                      {u"DtNascimentoT"_s, u"1991/01/01"_s},
                                      {u"DataLanc"_s, QVariant()}});
        tablet.visita(ze, {{u"Data"_s, u"2024/03/02"_s}});
        // The host has one already (another number form, same unit, person and date).
        tablet.visita(ana, {{u"Data"_s, u"2024/03/01"_s}});
        // The first visit to be written. It gets number 1, which the two before it were offered
        // and did not use.
        tablet.visita(ana, {{u"Data"_s, u"2024/03/02"_s}});
        // The same unit, person and date as the one just written.
        tablet.visita(ana, {{u"Data"_s, u"2024/03/02"_s}});
        // Another unit the same day is another visit; a null number is a new one too.
        tablet.visita(
            ana,
            {{u"Data"_s, u"2024/03/02"_s}, {u"CodUnidade"_s, u"2"_s}, {u"NumFaa"_s, QVariant()}});
        // For a person the file does not hold.
        tablet.visita(777, {});
    }

    // ZÉ's visit is set aside, never dropped: it waits for the host to know her.
    QCOMPARE(t.importa(), u"ok, 1 registro separado (veja a lista de problemas)"_s);

    const QString n1 = numero(1), n2 = numero(2);
    // The log names a number before the outcome is known, so numbers repeat: 1 is offered to
    // visits 1, 2 and 3 and kept by the third, 2 is offered to visits 4 and 5 and kept by the
    // fifth. Visit 6 is refused before any number is offered, so it has no "insere faa" line.
    QCOMPARE(t.painel.log,
             (QStringList{u"insere faa "_s + n1, u"Pessoa não encontrada: 898031  -  ZÉ"_s,
                          u"insere faa "_s + n1, u"Faa já lançada para a pessoa: 898030  -  ANA"_s,
                          u"insere faa "_s + n1, u"insere faa "_s + n2,
                          u"Faa já lançada para a pessoa: 898030  -  ANA"_s, u"insere faa "_s + n2,
                          u"Faa não importada, pessoa ausente do tablet: lançamento 6"_s}));
    // numero(0).left(6) is the year and month alone, which keeps the seeded 2019 row out of the
    // result.
    QCOMPARE(
        t.linhasHost(u"select numfaa, codunidade, data from faa where numfaa starting with '%1' "
                     "order by numfaa"_s.arg(numero(0).left(6))),
        (QStringList{n1 + u"|1|02/03/2024"_s, n2 + u"|2|02/03/2024"_s}));
    ArquivoSqlite recebido(t.arquivoRecebido());
    // The coalesce tells null from empty: a null would show as '-'. The four visits not written
    // keep an empty number, and the fifth, sent with a null one, now holds 2.
    QCOMPARE(recebido.valores(u"select coalesce(NumFaa, '-') from faa order by Lancamento"_s),
             (QStringList{QString(), QString(), n1, QString(), n2, QString()}));
}

void TstVisitas::importarDeNovoNaoDuplica()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento) "
              "values (30, 'ANA', '898030', '1990-01-01')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        // DataLanc is not set to null here, unlike in the other tests, so the person is received
        // as a record of her own. She and her visit are the 2 records that the second import
        // reports as known.
        const int ana = tablet.pessoa({{u"cartaosus"_s, u"898030"_s},
                                       {u"nome"_s, u"ANA"_s},
                                       {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                       {u"gpsinsert"_s, u"-23.4 -46.5"_s}});
        tablet.visita(ana, {{u"gpsinsert"_s, u"-23.5 -46.6"_s}}, {4});
    }
    QCOMPARE(t.importa(), u"ok"_s);

    // The tablet sends the same work again (it never saw the number): known as received.
    QCOMPARE(t.importa(), u"ok"_s);

    // Only lines of the second import are here. With no "insere faa" among them, the visit was
    // recognised before a number was offered, and the message quotes the number that the first
    // import gave.
    QCOMPARE(t.painel.log,
             (QStringList{u"Faa já recebida deste tablet: lançamento 1 (faa "_s + numero(1) + u')',
                          u"2 registro(s) deste tablet já tinham sido recebidos e não mudaram "
                          u"desde então: o Quelo ficou como está."_s}));
    // The person and the visit each record a position in gps, so that table is counted once for
    // each kind. A count of 2 anywhere would mean that the second import wrote again.
    for (const QString &tabela :
         {u"faa"_s, u"faaproced"_s, u"triagens"_s, u"faamotvisitas"_s,
          u"gps where tipo = 'Visita Domiciliar'"_s, u"gps where tipo = 'Cad. Pessoa'"_s})
        QCOMPARE(t.conta(tabela), 1);
}

// The numbers follow the run's clock: the month's last number, the month used up (the visit
// stops the run, and the step's visits are undone with it), and the next month's first, as one
// import sees them.
void TstVisitas::numeracaoPeloRelogioDaImportacao()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento) "
              "values (30, 'ANA', '898030', '1990-01-01')"_s);
    // Sequence 99998 in March leaves one number, 99999, for two visits.
    t.executa(u"insert into faa (numfaa, codunidade, codpessoa, data) "
              "values ('20240399998', 1, 30, '2024-02-01')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana = tablet.pessoa({{u"cartaosus"_s, u"898030"_s},
                                       {u"nome"_s, u"ANA"_s},
                                       {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                       {u"DataLanc"_s, QVariant()}});
        tablet.visita(ana, {{u"Data"_s, u"2024/03/02"_s}});
        tablet.visita(ana, {{u"Data"_s, u"2024/03/03"_s}});
    }
    // Both runs work on this one copy, so the second finds the file just as the failed first run
    // left it.
    const QString recebido = t.ambiente().arquivo(u"recebido_pelo_relogio.db"_s);
    QVERIFY(QFile::copy(t.arquivoTablet(), recebido));

    QDateTime agora(QDate(2024, 3, 31), QTime(23, 50));
    // Captures agora by reference, so assigning a new value to it moves the clock for the next
    // run.
    const Relogio relogio = [&agora] { return agora; };
    // Does by hand what t.importa() does for the other tests, because this test must choose both
    // the clock and the received file.
    const auto importa = [&] {
        TDM &dm = t.dm();
        dm.FDConnection1.close();
        dm.FDConnection1.setParam(u"Database"_s, recebido);
        dm.FDConnection1.open();
        const QString resultado = ImportaArquivoRecebido(dm, t.painel, ImportacaoTeste::Cns(),
                                                         ImportacaoTeste::NomeArquivo(), relogio)
                                      .texto();
        // Ends a transaction that the run may have left open, so the next run and the checks below
        // do not start inside it.
        if (dm.IBTransaction.inTransaction())
            dm.IBTransaction.commit();
        dm.FDConnection1.close();
        return resultado;
    };

    // The first visit can take 99999 and the second finds nothing left. The run answers with this
    // message instead of "ok".
    QCOMPARE(importa(), u"A numeração de atendimentos do mês 03/2024 chegou ao limite (99999)."_s);
    agora = QDateTime(QDate(2024, 4, 1), QTime(0, 10));
    QCOMPARE(importa(), u"ok"_s);

    // No 20240399999 is left, so the first visit of the stopped run was undone. The new numbers
    // are of April although the visits are dated March: the clock decides the month, not the
    // visit's date.
    QCOMPARE(t.linhasHost(u"select numfaa, data from faa order by numfaa"_s),
             (QStringList{u"20240399998|01/02/2024"_s, u"20240400001|02/03/2024"_s,
                          u"20240400002|03/03/2024"_s}));
    ArquivoSqlite arquivo(recebido);
    QCOMPARE(arquivo.valores(u"select NumFaa from faa order by Lancamento"_s),
             (QStringList{u"20240400001"_s, u"20240400002"_s}));
}

// The host's own users give visit numbers too, without waiting for the import: a number taken
// between the import's look-up and its insert gives the next one, and the visit is not set aside.
void TstVisitas::numeroTomadoNoMeioDaImportacao()
{
    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome, cartaosus, dtnascimento) "
              "values (30, 'ANA', '898030', '1990-01-01')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana = tablet.pessoa({{u"cartaosus"_s, u"898030"_s},
                                       {u"nome"_s, u"ANA"_s},
                                       {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                       {u"DataLanc"_s, QVariant()}});
        tablet.visita(ana, {{u"Data"_s, u"2024/03/02"_s}}, {3});
    }
    PainelGravado painel;
    painel.conta = t.painel.conta;
    // Lets the hook below act once, and shows afterwards that it acted at all.
    bool tomado = false;
    // The log line comes after the number is chosen and before the row is inserted, so a row
    // written from this hook takes the number exactly in between.
    painel.aoRegistrar = [&](const QString &linha) {
        if (!tomado && linha == u"insere faa "_s + numero(1)) {
            tomado = true;
            // Same unit and person, but dated January while the visit is of March, so the row
            // clashes by number alone and does not make the visit a duplicate.
            t.executa(u"insert into faa (numfaa, codunidade, codpessoa, data) values ('%1', 1, 30, "
                      "'2024-01-01')"_s.arg(numero(1)));
        }
    };

    QCOMPARE(t.importa(painel), u"ok"_s);
    QVERIFY(tomado);
    QCOMPARE(t.linhasHost(u"select numfaa, data from faa order by numfaa"_s),
             (QStringList{numero(1) + u"|01/01/2024"_s, numero(2) + u"|02/03/2024"_s}));
    // The reason must follow the visit to its final number, not stay with the one first offered.
    QCOMPARE(
        t.valorHost(u"select count(*) from faamotvisitas where numfaa = '%1'"_s.arg(numero(2))),
        u"1"_s);
    ArquivoSqlite recebido(t.arquivoRecebido());
    QCOMPARE(recebido.valores(u"select NumFaa from faa"_s), QStringList{numero(2)});
}

QTEST_GUILESS_MAIN(TstVisitas)
#include "tst_visitas.moc"
