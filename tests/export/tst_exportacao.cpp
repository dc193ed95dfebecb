/*
 * Runs the export from a host database through a SQLite template to an FTP server, and checks what
 * each stage leaves behind. A test fills the scenario, runs the export, then compares the
 * template's rows with the texts and log that the panel recorded and with the server's copy.
 * Changes to the template or to the server's behaviour have to come before the run. Each test gets
 * its own scenario, while the mark of a running operation is shared by the whole process and so is
 * checked after every test.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "export/ExportaParaMobile.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/ServidorFtp.h"

#include <functional>
#include <memory>

#include <QFile>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What another agent's export left in the template: one row in every table.
void sujaModelo(const QString &modelo)
{
    // The keys 999, 99 and 99999999 belong to no row that the tests put in the host database, so
    // paradas can tell a leftover row from a refilled one by its key.
    ArquivoSqlite a(modelo);
    a.executa(u"insert into FaaMotVisitas (Lancamento, LancFaa) values (1, 1);"
              u"insert into Faa (Lancamento, NumFaa) values (1, 'velha');"
              u"insert into pessoas (codigo, nome) values (999, 'Velha');"
              u"insert into pessoasCondSaude (codigo) values (999);"
              u"insert into pessoasSitRua (codigo) values (999);"
              u"insert into pessoasSocioDem (codigo) values (999);"
              u"insert into domicilios (codigo) values (999);"
              u"insert into bairros (codigo, nome) values (99, 'Velho');"
              u"insert into usuarios (usuario) values ('OUTRO');"
              u"insert into log (Lancamento) values (1);"
              u"insert into unidades (codigo, nome) values (99, 'Velha');"
              u"insert into localidade (codigo, nome) values (99, 'Velha');"
              u"insert into cep (CodCep, Descricao) values ('99999999', 'Velho');"_s);
}

// paradas walks this list and expects each table to be leftover, refilled or empty; a table
// missing here would go unchecked.
const QStringList Tabelas = {
    u"FaaMotVisitas"_s,    u"Faa"_s,           u"pessoas"_s,
    u"pessoasCondSaude"_s, u"pessoasSitRua"_s, u"pessoasSocioDem"_s,
    u"domicilios"_s,       u"profissionais"_s, u"bairros"_s,
    u"usuarios"_s,         u"log"_s,           u"unidades"_s,
    u"localidade"_s,       u"cep"_s,
};

} // namespace

// The frame of the export run against an embedded host database, a real template and an
// FTP server on loopback: the four stops and what the template holds after each, the
// professional, login, unit and reference rows, the upload, errors and re-entry.
class TstExportacao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paradas_data();
    void paradas();
    void profissionalUsuarioEUnidade();
    void areaZeroFicaNula();
    void sondaAcrescentaColunaQueFalta();
    void tabelasDeReferencia();
    void exportacaoCompletaChegaAoServidor();
    void prefeituraVazia();
    void falhaNoEnvio();
    void conexaoRecusada();
    void erroNoMeioGuardaOQueFoiGravado_data();
    void erroNoMeioGuardaOQueFoiGravado();
    void segundaOperacaoRecusadaDuranteAExportacao();
    void dentroDeOperacaoQueJaTemAMarca();

private:
    std::unique_ptr<CenarioExportacao> m_c;
};

void TstExportacao::init()
{
    m_c = std::make_unique<CenarioExportacao>();
}

void TstExportacao::cleanup()
{
    m_c.reset();
    // Also runs after tests whose export threw. A mark left behind would make the next test's
    // export be refused, so the leak is caught in the test that caused it.
    QVERIFY(!OperacaoEmAndamento::ativa());
}

// The rows follow the order of the run's own checks, so antigas shrinks from three tables to none
// while novas grows from none to six. A table in neither list has to be empty at that stop.
void TstExportacao::paradas_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    // Tables holding the previous agent's rows still; the others were emptied or refilled.
    QTest::addColumn<QStringList>("antigas");
    // Tables refilled for this agent before the stop, with their row counts.
    QTest::addColumn<QStringList>("novas");

    // These three are cleared later than the other tables. At the missing unit stop, unidades is
    // in neither list because it has been emptied but not refilled, while localidade and cep still
    // hold their old rows.
    const QStringList referencias{u"unidades"_s, u"localidade"_s, u"cep"_s};
    QTest::newRow("profissional inexistente")
        << 0 << u"Atenção! Profissional não encontrado! Processo cancelado!"_s << referencias
        << QStringList{};
    QTest::newRow("sem usuário do Quelo")
        << 1
        << u"Atenção, o Profissional acima não possui um usuário do QUELO vinculado em seu "
           u"cadastro!"_s
        << referencias << QStringList{u"profissionais=1"_s};
    QTest::newRow("sem unidade")
        << 2
        << u"Atenção! Não há nenhuma unidade de saúde vinculada a esse profissional! Processo "
           u"cancelado!"_s
        << QStringList{u"localidade"_s, u"cep"_s}
        << QStringList{u"profissionais=1"_s, u"usuarios=1"_s};
    // The last stop comes after the reference tables are filled, which is why bairros=2 appears
    // here and not in the earlier cases.
    QTest::newRow("ninguém no território")
        << 3
        << u"Atenção! Não há nenhuma pessoa vinculada a area e microarea do profissional! "
           u"Processo cancelado!"_s
        << QStringList{} << QStringList{u"profissionais=1"_s, u"usuarios=1"_s,   u"unidades=1"_s,
                                        u"bairros=2"_s,       u"localidade=1"_s, u"cep=1"_s};
}

// The host data is the same for all four cases, with rows for every reference table, so a count of
// zero means the run had not yet reached that table.
void TstExportacao::paradas()
{
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, antigas);
    QFETCH(QStringList, novas);

    m_c->municipio();
    m_c->insere(u"bairros"_s, {{u"codigo"_s, u"1"_s}, {u"nome"_s, u"Centro"_s}});
    m_c->insere(u"bairros"_s, {{u"codigo"_s, u"2"_s}, {u"nome"_s, u"Vila"_s}});
    m_c->insere(u"localidade"_s, {{u"codigo"_s, u"1"_s}, {u"nome"_s, u"Cidade"_s}});
    m_c->insere(u"cep"_s, {{u"codcep"_s, u"12345678"_s}, {u"codlocalidade"_s, u"1"_s}});
    // Someone outside the territory, so the select finds nobody.
    m_c->pessoa(1, u"Fora"_s, {{u"area"_s, u"9"_s}});
    // Each case breaks one link in the chain of professional, login and unit, so the earlier
    // checks pass and the run stops at the one under test. Case 3 breaks none and goes on to the
    // search for people.
    switch (caso) {
    case 0:
        m_c->executa(u"delete from profissionais"_s);
        break;
    case 1:
        m_c->executa(u"update profissionais set usuario = 'SEMCADASTRO'"_s);
        break;
    case 2:
        m_c->executa(u"update profissionais set codunidade = 77"_s);
        break;
    default:
        break;
    }
    sujaModelo(m_c->modelo());

    // The stop carries what the operator was told, for the lists that name each agent.
    QCOMPARE(m_c->exporta(), mensagem);

    QCOMPARE(m_c->painel.mensagens.size(), 1);
    QCOMPARE(m_c->painel.mensagens.first().texto, mensagem);
    QVERIFY(!m_c->enviado());
    // A stop leaves the program's connection open on the template, as a finished run does.
    QVERIFY(m_c->dm().FDConnection1.connected());
    QCOMPARE(m_c->dm().FDConnection1.param(u"Database"_s), m_c->modelo());
    // No FTP status text at all means that the upload step was never entered.
    QVERIFY(m_c->painel.lftp.isEmpty());
    // Read from outside the program: everything written before the stop was committed.
    const QMap<QString, QString> chaveAntiga{
        {u"unidades"_s, u"99"_s}, {u"localidade"_s, u"99"_s}, {u"cep"_s, u"99999999"_s}};
    for (const QString &tabela : Tabelas) {
        // valoresModelo gives one value per row, here the first column, so the list serves both as
        // the keys and as the row count.
        const QStringList chaves = m_c->valoresModelo(u"select * from "_s + tabela);
        // Compared as a whole list: the old row has to be there still, and no new row may have
        // joined it.
        if (antigas.contains(tabela)) {
            QVERIFY2(chaves == QStringList{chaveAntiga.value(tabela)}, qPrintable(tabela));
            continue;
        }
        // Zero stands unless novas names the table. An entry such as "bairros=2" is split at the
        // equals sign into the table name and the expected count.
        QString esperado = u"0"_s;
        for (const QString &n : novas) {
            if (n.section(u'=', 0, 0) == tabela)
                esperado = n.section(u'=', 1);
        }
        QVERIFY2(
            QString::number(chaves.size()) == esperado,
            qPrintable(
                u"%1: %2 linhas, esperadas %3"_s.arg(tabela).arg(chaves.size()).arg(esperado)));
        // The count alone is not enough: unidades=1 would also be met by the old row 99. Tables
        // without an entry in the map are checked against 999.
        QVERIFY2(!chaves.contains(chaveAntiga.value(tabela, u"999"_s)), qPrintable(tabela));
    }
}

void TstExportacao::profissionalUsuarioEUnidade()
{
    m_c->municipio();
    m_c->pessoa(1, u"Alguém"_s);
    OpcoesExportacao o;
    o.CartaoSus7 = true;
    o.CartaoSusBranco = true;
    // The two flags the tablet alone uses, set apart so that a swap shows.
    o.CartaoSusBloqInc = true;
    o.CartaoSusBloqAlt = false;
    QCOMPARE(m_c->exporta(o), u"ok"_s);

    // The whole row is compared in column order, so a value written to the wrong column fails.
    // Text appears in quotes, which keeps the closing NULL distinct from an empty string.
    QCOMPARE(m_c->linhasModelo(u"profissionais"_s),
             QStringList{u"10|'Ana Agente'|5|'AGENTE'|1|2|'700000000000001'|'12.345.678/0001-90'|"
                         u"'quelo.exemplo'|'3050'|'AGENTE'|'Não'|'Sim'|'Não'|'Sim'|'Sim'|'Não'|"
                         u"NULL"_s});
    // The password ends in an apostrophe, shown doubled by SQL quoting, so this also proves that
    // such a character survives the insert. The postal code keeps its leading zero here, unlike in
    // the cep table.
    QCOMPARE(m_c->linhasModelo(u"usuarios"_s), QStringList{u"'AGENTE'|'#s3nh@'''|'01310100'"_s});
    QCOMPARE(m_c->linhasModelo(u"unidades"_s), QStringList{u"5|'UBS Centro'"_s});
    QCOMPARE(m_c->linhasModelo(u"log"_s), QStringList{});
    QCOMPARE(m_c->painel.logsLimpos, 1);
}

void TstExportacao::areaZeroFicaNula()
{
    m_c->municipio();
    // An area and microarea of zero mean none is set, and they have to reach the template as NULL
    // rather than as 0.
    m_c->executa(u"update profissionais set area = '0', microarea = '0'"_s);
    // This person has a blank area, yet the run has to select them: with nobody found it would
    // stop with a message instead of returning "ok".
    m_c->pessoa(1, u"Sem área"_s, {{u"area"_s, u""_s}, {u"microarea"_s, u"7"_s}});
    QCOMPARE(m_c->exporta(), u"ok"_s);
    // quote() turns NULL into the text NULL. Without it, joining two NULLs would give NULL again
    // and the comparison would have no text to look at.
    QCOMPARE(m_c->valorModelo(u"select quote(Area) || quote(MicroArea) from profissionais"_s),
             u"NULLNULL"_s);
}

void TstExportacao::sondaAcrescentaColunaQueFalta()
{
    m_c->municipio();
    m_c->pessoa(1, u"Alguém"_s);
    // A template at the current version that lacks a column all the same: the upgrade
    // leaves it alone, the export's own probe adds it.
    ArquivoSqlite(m_c->modelo()).executa(u"alter table profissionais drop column Chave"_s);
    QCOMPARE(m_c->exporta(), u"ok"_s);
    // The comparison with name is case sensitive, so the added column has to be spelled in lower
    // case. The later select of Chave still works because SQLite ignores case in column names.
    QCOMPARE(m_c->valorModelo(u"select type from pragma_table_info('profissionais') "
                              u"where name = 'chave'"_s)
                 .toLower(),
             u"text"_s);
    QCOMPARE(m_c->valorModelo(u"select Chave from profissionais"_s), u"AGENTE"_s);
}

void TstExportacao::tabelasDeReferencia()
{
    m_c->municipio();
    m_c->pessoa(1, u"Alguém"_s);
    m_c->insere(u"bairros"_s, {{u"codigo"_s, u"3"_s}, {u"nome"_s, u"Jardim Émile"_s}});
    // The state code is stored with spaces and a slash around it and has to come out as the two
    // letters, while the accents in the name are kept.
    m_c->insere(u"localidade"_s, {{u"codigo"_s, u"1"_s},
                                  {u"nome"_s, u"São Paulo"_s},
                                  {u"codibge"_s, u"3550308"_s},
                                  {u"dne"_s, u"96"_s},
                                  {u"uf"_s, u" SP/ "_s}});
    // This row leaves out codibge and dne: the text column comes out as an empty string and the
    // numeric one as NULL. A state code of one letter passes unchanged.
    m_c->insere(u"localidade"_s,
                {{u"codigo"_s, u"2"_s}, {u"nome"_s, u"Vila"_s}, {u"uf"_s, u"M"_s}});
    // Descriptions in cep lose their accents, "Ação" becoming "Acao", though names in bairros and
    // localidade keep theirs.
    m_c->insere(u"cep"_s, {{u"codcep"_s, u"01310100"_s},
                           {u"codlocalidade"_s, u"1"_s},
                           {u"descricao"_s, u"Avenida Paulista, São João, Ação"_s}});
    // With the hyphen removed, 01310-200 becomes 01310200, and as a number 1310200.
    m_c->insere(u"cep"_s, {{u"codcep"_s, u"01310-200"_s},
                           {u"codlocalidade"_s, u"1"_s},
                           {u"descricao"_s, u"Praça"_s}});
    QCOMPARE(m_c->exporta(), u"ok"_s);

    QCOMPARE(m_c->linhasModelo(u"bairros"_s), QStringList{u"3|'Jardim Émile'"_s});
    QCOMPARE(m_c->linhasModelo(u"localidade"_s),
             (QStringList{u"1|'São Paulo'|'3550308'|96|'SP'"_s, u"2|'Vila'|''|NULL|'M'"_s}));
    // Postal codes go as the numbers the tablets know (no leading zero), punctuated or not.
    QCOMPARE(m_c->linhasModelo(u"cep"_s),
             (QStringList{u"'1310100'|1|'Avenida Paulista, Sao Joao, Acao'"_s,
                          u"'1310200'|1|'Praca'"_s}));
}

void TstExportacao::exportacaoCompletaChegaAoServidor()
{
    m_c->municipio();
    // Both people have codtitular 1, so they share one household and domicilios has to end with a
    // single row for the two.
    m_c->pessoa(1, u"Bruno"_s, {{u"codtitular"_s, u"1"_s}});
    m_c->pessoa(2, u"Ana"_s, {{u"codtitular"_s, u"1"_s}});
    m_c->insere(u"familias"_s, {{u"codigo"_s, u"1"_s}, {u"qtdpessoas"_s, u"2"_s}});
    m_c->visita(u"20240100001"_s, 2, u"2024-01-10"_s);
    m_c->insere(
        u"faamotvisitas"_s,
        {{u"numfaa"_s, u"20240100001"_s}, {u"codunidade"_s, u"5"_s}, {u"codmotivo"_s, u"3"_s}});
    sujaModelo(m_c->modelo());

    QCOMPARE(m_c->exporta(), u"ok"_s);

    QVERIFY(m_c->enviado());
    // Compared byte for byte after the run has ended, so everything has to be in the file before
    // it is sent and nothing may be written to it afterwards.
    QCOMPARE(m_c->servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)),
             conteudo(m_c->modelo()));
    QVERIFY(m_c->painel.mensagens.isEmpty());
    // The closing empty string clears the status text once the transfer is over.
    QCOMPARE(m_c->painel.lftp,
             (QStringList{u"Conectando site FTP"_s, u"Copiando arquivo para FTP"_s, QString()}));
    QVERIFY(m_c->dm().FDConnection1.connected());
    // People are written by name, not by code, so Ana with code 2 comes before Bruno with code 1.
    // Visits follow the people, and the reasons for a visit follow the visit.
    QCOMPARE(m_c->painel.log,
             (QStringList{u"insere pessoa 2 - Ana"_s, u"insere pessoa 1 - Bruno"_s,
                          u"insere faa 20240100001"_s, u"insere faamotvisitas 20240100001"_s}));

    // Exactly this agent's data: nothing of the previous one is left.
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoas order by codigo"_s),
             (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(m_c->valoresModelo(u"select codigo from domicilios"_s), QStringList{u"1"_s});
    QCOMPARE(m_c->valoresModelo(u"select NumFaa from faa"_s), QStringList{u"20240100001"_s});
    QCOMPARE(m_c->valoresModelo(u"select CodMotivo from FaaMotVisitas"_s), QStringList{u"3"_s});
    QCOMPARE(m_c->valoresModelo(u"select usuario from usuarios"_s), QStringList{u"AGENTE"_s});
    QCOMPARE(m_c->valoresModelo(u"select codigo from unidades"_s), QStringList{u"5"_s});
    // The host has no rows for bairros, localidade and cep, so zero shows that the old rows are
    // deleted even when nothing replaces them.
    QCOMPARE(m_c->valoresModelo(u"select count(*) from bairros"_s), QStringList{u"0"_s});
    QCOMPARE(m_c->valoresModelo(u"select count(*) from log"_s), QStringList{u"0"_s});
    QCOMPARE(m_c->valoresModelo(u"select count(*) from localidade"_s), QStringList{u"0"_s});
    QCOMPARE(m_c->valoresModelo(u"select count(*) from cep"_s), QStringList{u"0"_s});
    QCOMPARE(m_c->valoresModelo(u"select count(*) from profissionais"_s), QStringList{u"1"_s});
}

void TstExportacao::prefeituraVazia()
{
    m_c->municipio();
    // Without this row the run has neither a registration number nor a postal code. It still has
    // to finish, storing empty strings and not NULL in both columns.
    m_c->executa(u"delete from prefeitura"_s);
    m_c->pessoa(1, u"Alguém"_s);
    QCOMPARE(m_c->exporta(), u"ok"_s);
    QCOMPARE(m_c->valorModelo(u"select quote(Cnpj) from profissionais"_s), u"''"_s);
    QCOMPARE(m_c->valorModelo(u"select quote(cep) from usuarios"_s), u"''"_s);
    // The name on the server is built from "_" and the card number here, since the row that
    // describes the municipality is gone.
    QVERIFY(QFile::exists(m_c->servidor().caminho(ServidorFtp::naPastaAgentes(u"_"_s) +
                                                  CenarioExportacao::Cns + u".db"_s)));
}

void TstExportacao::falhaNoEnvio()
{
    m_c->municipio();
    m_c->pessoa(1, u"Alguém"_s);
    // The server accepts the connection and then refuses the change of folder, so the failure
    // happens inside an open session. That kind is returned as a text and shown to the operator,
    // whereas a refused connection is thrown.
    m_c->usaServidor({ServidorFtp::responde(u"CWD"_s, u"550 No such directory."_s)});
    QCOMPARE(m_c->exporta(), u"problemas ao enviar base de dados"_s);
    QCOMPARE(m_c->painel.mensagens.size(), 1);
    QCOMPARE(m_c->painel.mensagens.first().texto, u"Problemas ao enviar Base de Dados!"_s);
    QVERIFY(m_c->dm().FDConnection1.connected());
    // A failed upload does not undo the export: the rows stay in the template.
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoas"_s), QStringList{u"1"_s});
}

void TstExportacao::conexaoRecusada()
{
    m_c->municipio();
    m_c->pessoa(1, u"Alguém"_s);
    m_c->usaServidor({ServidorFtp::recusaConexao()});
    // No session is ever opened, and the error leaves the export as an exception instead of a
    // returned text.
    QVERIFY_THROWS_EXCEPTION(Erro, m_c->exporta());
    // The database connection stays closed on this path, unlike after a failed transfer, so
    // whoever catches the error cannot count on it being open.
    QVERIFY(!m_c->dm().FDConnection1.connected());
    QVERIFY(!m_c->enviado());
    // The exception also skips the step that clears the status, so the first text is the last one
    // recorded.
    QCOMPARE(m_c->painel.lftp, QStringList{u"Conectando site FTP"_s});
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoas"_s), QStringList{u"1"_s});
}

// The two cases fail at different depths: the first while people are being inserted, the second
// after all of them are written, when the invalid start date is put to use.
void TstExportacao::erroNoMeioGuardaOQueFoiGravado_data()
{
    QTest::addColumn<bool>("noModelo");
    QTest::newRow("inclusão recusada pelo modelo") << true;
    QTest::newRow("data inválida no banco do Quelo") << false;
}

void TstExportacao::erroNoMeioGuardaOQueFoiGravado()
{
    QFETCH(bool, noModelo);
    m_c->municipio();
    m_c->insere(u"bairros"_s, {{u"codigo"_s, u"1"_s}, {u"nome"_s, u"Centro"_s}});
    // The names are in the same alphabetical order as the codes, so the insert order is 1, 2, 3, 4
    // and a failure at 3 leaves exactly two people written.
    m_c->pessoa(1, u"Ana"_s);
    m_c->pessoa(2, u"Bia"_s);
    m_c->pessoa(3, u"Caio"_s);
    m_c->pessoa(4, u"Davi"_s);
    // In SQLite, raise(abort) undoes the failing statement alone and keeps the earlier changes of
    // the transaction, so rows 1 and 2 can still be committed.
    if (noModelo)
        ArquivoSqlite(m_c->modelo())
            .executa(u"create trigger falha before insert on pessoas when new.codigo = 3 "
                     u"begin select raise(abort, 'falha de teste'); end"_s);

    try {
        m_c->exporta(CenarioExportacao::todosOsCartoes(),
                     noModelo ? u"01/01/2024"_s : u"31/02/2024"_s);
        QFAIL("the run should have ended with an error");
    } catch (const Erro &e) {
        // The text is checked because other failures also arrive as Erro: the first case has to
        // carry the trigger's message, the second the name of the date parameter.
        QVERIFY2(e.mensagem().contains(noModelo ? u"falha de teste"_s : u"pdatai"_s),
                 qPrintable(e.mensagem()));
    }
    // The rows written before the error are in the file, as another program sees it.
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoas order by codigo"_s),
             noModelo ? (QStringList{u"1"_s, u"2"_s})
                      : (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // One row per person written: the refused person 3 leaves nothing in the companion table
    // either, so the count is 2 and not 3.
    QCOMPARE(m_c->valoresModelo(u"select count(*) from pessoasSitRua"_s).first(),
             noModelo ? u"2"_s : u"4"_s);
    QCOMPARE(m_c->valoresModelo(u"select nome from bairros"_s), QStringList{u"Centro"_s});
    QCOMPARE(m_c->valoresModelo(u"select count(*) from profissionais"_s), QStringList{u"1"_s});
    QVERIFY(!m_c->enviado());
    // The exception is the one report of the error; the panel gets no message of its own, so the
    // caller has to show it.
    QVERIFY(m_c->painel.mensagens.isEmpty());
}

void TstExportacao::segundaOperacaoRecusadaDuranteAExportacao()
{
    m_c->municipio();
    m_c->pessoa(1, u"Ana"_s);
    m_c->pessoa(2, u"Bia"_s);
    auto painel = std::make_unique<PainelGravado>();
    // ExportaParaMobile is called directly here, not through the scenario's exporta, so the test
    // hands the panel the FTP account itself.
    painel->conta = m_c->servidor().conta();
    QString recusa;
    // Stays false if the hook never runs, so the later check proves both that the hook was called
    // and that the mark was set at that moment.
    bool marcada = false;
    // The hook is called while the first export is under way, as when an operator starts another
    // from the same window. The nested call uses the same data module and panel, so if it were let
    // in it would rewrite the template being filled.
    painel->aoProcessarEventos = UmaVez([&] {
        marcada = OperacaoEmAndamento::ativa();
        // The refusal has to be caught inside the hook; otherwise it would travel up through the
        // first export and end that one too.
        try {
            ExportaParaMobile(m_c->dm(), *painel, u"10"_s, CenarioExportacao::Cns, u"01/01/2024"_s,
                              u"31/01/2024"_s, CenarioExportacao::todosOsCartoes());
        } catch (const Erro &e) {
            recusa = e.mensagem();
        }
    });
    QCOMPARE(ExportaParaMobile(m_c->dm(), *painel, u"10"_s, CenarioExportacao::Cns, u"01/01/2024"_s,
                               u"31/01/2024"_s, CenarioExportacao::todosOsCartoes())
                 .texto(),
             u"ok"_s);
    QVERIFY(marcada);
    // The text in brackets describes the operation that holds the mark, here the first export.
    QCOMPARE(recusa, u"Aguarde: já há uma operação em andamento (exportação)."_s);
    // The refused one touched nothing: the first run went on to its end.
    QCOMPARE(painel->log, (QStringList{u"insere pessoa 1 - Ana"_s, u"insere pessoa 2 - Bia"_s}));
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoas order by codigo"_s),
             (QStringList{u"1"_s, u"2"_s}));
    // The mark has to be free once the first run returns, whatever happened to the attempt made
    // within it.
    QVERIFY(!OperacaoEmAndamento::ativa());
}

void TstExportacao::dentroDeOperacaoQueJaTemAMarca()
{
    m_c->municipio();
    m_c->pessoa(1, u"Ana"_s);
    m_c->painel.conta = m_c->servidor().conta();
    // The caller sets the mark for a longer operation and passes it in, which lets the export run
    // under it instead of being refused.
    const OperacaoEmAndamento lote(u"sincronização"_s);
    QCOMPARE(ExportaParaMobile(m_c->dm(), m_c->painel, u"10"_s, CenarioExportacao::Cns,
                               u"01/01/2024"_s, u"31/01/2024"_s,
                               CenarioExportacao::todosOsCartoes(), lote)
                 .texto(),
             u"ok"_s);
    // The outer description is still in place, so the export neither replaced nor released a mark
    // it did not set. It goes when lote leaves scope, before cleanup looks for it.
    QCOMPARE(OperacaoEmAndamento::descricao(), u"sincronização"_s);
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstExportacao)
#include "tst_exportacao.moc"
