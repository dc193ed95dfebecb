/*
 * Brings mobile SQLite files of several schema versions up to the current one and checks that they
 * end with the template's columns and the mark 128 while their rows stay. A typical test makes a
 * file with ModeloMobileTeste, prepares it through a short-lived ArquivoSqlite, opens it in a
 * Modulo, runs AtualizaEstruturaMobile and reads the result through a fresh ArquivoSqlite.
 * initTestCase runs first and stores the template's columns, which later tests compare against.
 * The remaining tests cover the generation stamp, files that are not mobile databases and the
 * creation of the template itself.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/TrabalhoTablet.h"
#include "mobile/AtualizaEstrutura.h"
#include "mobile/GeracaoMobile.h"
#include "mobile/ModeloMobile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The template mobile database and the schema upgrade that brings older files to it.
class TstEstrutura : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void atualizaAteAVersaoAtual_data();
    void atualizaAteAVersaoAtual();
    void soOMarcadorMuda_data();
    void soOMarcadorMuda();
    void versaoLidaUmaVezSo();
    void localidadeDeOutroFormatoFica();
    void nadaPassaDeUmArquivoAoOutro();
    void arquivoQueNaoEhMobileEhErro_data();
    void arquivoQueNaoEhMobileEhErro();
    void marcaDoEnvioSobreviveAoTablet_data();
    void marcaDoEnvioSobreviveAoTablet();

    void modeloNaoSobrescreveArquivo();
    void modeloEmPastaInexistenteEhErro();

private:
    // A data module on its own folder, its mobile connection open on `caminho`.
    struct Modulo
    {
        explicit Modulo(const QString &caminho) : dm(Configuracao(pasta.path())) { abre(caminho); }
        // Closes before changing the path, so the same module can move on to a second file, as
        // nadaPassaDeUmArquivoAoOutro() does.
        void abre(const QString &caminho)
        {
            dm.FDConnection1.close();
            dm.FDConnection1.setParam(u"Database"_s, caminho);
            dm.FDConnection1.open();
        }
        // Must stay above dm: members are built in the order declared, and dm needs the folder's
        // path. They are destroyed in reverse, so dm is gone before its folder is removed.
        QTemporaryDir pasta;
        TDM dm;
    };

    // Table name to column list of a new template, filled by initTestCase() and only read
    // afterwards. The names in it are in lower case.
    QMap<QString, QStringList> m_colunasModelo;
};

// If a check fails here, Qt Test runs none of the tests, which would otherwise compare against a
// wrong template.
void TstEstrutura::initTestCase()
{
    ModeloMobileTeste modelo;
    ArquivoSqlite arquivo(modelo.caminho());
    m_colunasModelo = arquivo.colunas();
    // The tables the export fills and the import reads.
    for (const char16_t *t : {u"profissionais", u"usuarios", u"unidades", u"bairros", u"localidade",
                              u"cep", u"pessoas", u"pessoassociodem", u"pessoascondsaude",
                              u"pessoassitrua", u"domicilios", u"faa", u"faamotvisitas", u"log"})
        QVERIFY2(m_colunasModelo.contains(QString::fromUtf16(t)),
                 qPrintable(QString::fromUtf16(t)));
    QCOMPARE(arquivo.valores(u"select VersaoBancoMovel from profissionais"_s),
             QStringList{u"128"_s});
}

void TstEstrutura::atualizaAteAVersaoAtual_data()
{
    QTest::addColumn<int>("versao");
    for (int v : ModeloMobileTeste::versoes())
        QTest::addRow("%d", v) << v;
}

// Runs once for each version the fixture can build. Version 0 stands for a file without the marker
// column.
void TstEstrutura::atualizaAteAVersaoAtual()
{
    QFETCH(int, versao);
    ModeloMobileTeste arquivo(versao);
    {
        ArquivoSqlite a(arquivo.caminho());
        // Work of an agent, which the upgrade must keep, and a second professional row,
        // marked like the first: every row gets the new mark.
        a.executa(
            u"insert into profissionais (codigo, nome, Cns) values (7, 'Ana', '700000000000001');"
            "insert into pessoas (codigo, nome, cartaosus, DataLanc, usuario) "
            "  values (1, 'José', '012345678901234', '2024/03/01', 'ana');"
            "insert into domicilios (codigo, Cep, DataLanc) values (1, '01310100', '2024/03/01');"
            "insert into faa (Lancamento, NumFaa, CodPessoa, Data, Peso)"
            "  values (1, '00000000042', 1, '2024/03/01', 72.5);"_s);
        // A file of version 0 has no VersaoBancoMovel to set. For the others the update has no
        // where clause, so the new professional gets the same mark as the fixture's own row.
        if (versao > 0)
            a.executa(u"update profissionais set VersaoBancoMovel = %1"_s.arg(versao));
    }
    Modulo m(arquivo.caminho());
    AtualizaEstruturaMobile(m.dm);
    // The query belongs to the data module and others use it too, so the upgrade must leave it
    // closed.
    QVERIFY(!m.dm.FDQuery1.active());

    ArquivoSqlite depois(arquivo.caminho());
    QCOMPARE(depois.colunas(), m_colunasModelo);
    // Two values, one for the fixture's professional and one for Ana.
    QCOMPARE(depois.valores(u"select VersaoBancoMovel from profissionais"_s),
             QStringList({u"128"_s, u"128"_s}));
    // Joining with || gives null as soon as one part is null, so a single lost column would empty
    // the whole text. The leading zero of the card shows that it is still kept as text.
    QCOMPARE(depois.valor(u"select codigo || '|' || nome || '|' || cartaosus || '|' || DataLanc || "
                          "'|' || usuario from pessoas"_s),
             u"1|José|012345678901234|2024/03/01|ana"_s);
    QCOMPARE(depois.valor(u"select NumFaa || '|' || Peso from faa"_s), u"00000000042|72.5"_s);
    QCOMPARE(depois.valor(u"select Cep from domicilios"_s), u"01310100"_s);
}

void TstEstrutura::marcaDoEnvioSobreviveAoTablet_data()
{
    QTest::addColumn<int>("versao");
    for (int v : ModeloMobileTeste::versoes())
        QTest::addRow("%d", v) << v;
}

// The stamp of the file sent stays through what a tablet does to its file (new and changed
// people, households and visits) and through the upgrade of an older file; a file without one,
// or with a damaged one, has none.
void TstEstrutura::marcaDoEnvioSobreviveAoTablet()
{
    QFETCH(int, versao);
    ModeloMobileTeste arquivo(versao);
    const Geracao geracao = NovaGeracao();
    // A file fresh from the fixture carries no stamp, so what is read later can only come from the
    // stamping below.
    QVERIFY(!LeGeracaoDoArquivo(arquivo.caminho()));
    {
        Modulo m(arquivo.caminho());
        // Stamped twice on purpose: the second stamp must replace the first, since only geracao is
        // expected at the end.
        CarimbaGeracao(m.dm.FDConnection1, NovaGeracao());
        CarimbaGeracao(m.dm.FDConnection1, geracao);
    }
    // Tablet work is simulated only on files of version 125 or later. Older ones go straight from
    // the stamp to the upgrade.
    if (versao >= 125) {
        TrabalhoTablet tablet(arquivo.caminho());
        const int pessoa = tablet.pessoa({{u"nome"_s, u"NOVA"_s}});
        tablet.domicilio(pessoa, {{u"Lixo"_s, u"Coletado"_s}});
        tablet.visita(pessoa, {}, {3});
        tablet.alteraPessoa(pessoa, {{u"fone"_s, u"3333-0000"_s}});
    }
    Modulo m(arquivo.caminho());
    AtualizaEstruturaMobile(m.dm);
    QCOMPARE(LeGeracao(m.dm.FDConnection1), std::optional<Geracao>(geracao));
    // Compared in milliseconds: the moment must come back from the file without being rounded.
    QCOMPARE(LeGeracao(m.dm.FDConnection1)->momento.toMSecsSinceEpoch(),
             geracao.momento.toMSecsSinceEpoch());

    // Changed through another connection while m is still open, so LeGeracao must read the file
    // again. 'ontem' is not a moment, and a stamp that cannot be read counts as none.
    ArquivoSqlite(arquivo.caminho()).executa(u"update IntegradorGeracao set Momento = 'ontem'"_s);
    QVERIFY(!LeGeracao(m.dm.FDConnection1));
}

void TstEstrutura::soOMarcadorMuda_data()
{
    QTest::addColumn<QString>("marcador");
    QTest::newRow("atual") << u"128"_s;
    QTest::newRow("nulo") << u"null"_s;
    // An unreadable marker counts as no version: every step runs, finding everything there.
    QTest::newRow("texto") << u"'cento e vinte'"_s;
}

// On a file that already has the current structure, the upgrade may touch the marker and nothing
// else, whether it runs no step or all of them.
void TstEstrutura::soOMarcadorMuda()
{
    QFETCH(QString, marcador);
    ModeloMobileTeste arquivo;
    QStringList esquema;
    QStringList pessoas;
    {
        ArquivoSqlite a(arquivo.caminho());
        // The marker goes into the SQL as it is, so the row "null" gives a real null, and the text
        // row has to bring its own quotes.
        a.executa(
            u"update profissionais set VersaoBancoMovel = %1;"
            "insert into pessoas (codigo, nome, DataLanc) values (1, 'José', '');"_s.arg(marcador));
        esquema = a.esquema();
        pessoas = a.linhas(u"pessoas"_s);
    }

    Modulo m(arquivo.caminho());
    AtualizaEstruturaMobile(m.dm);
    // The second call finds the mark 128 that the first one wrote and must change nothing more.
    AtualizaEstruturaMobile(m.dm);

    ArquivoSqlite depois(arquivo.caminho());
    QCOMPARE(depois.esquema(), esquema);
    QCOMPARE(depois.linhas(u"pessoas"_s), pessoas);
    QCOMPARE(depois.valores(u"select VersaoBancoMovel from profissionais"_s),
             QStringList{u"128"_s});
}

void TstEstrutura::versaoLidaUmaVezSo()
{
    // A file marked 125 runs the steps after 125 only, whatever it lacks from before.
    ModeloMobileTeste arquivo(125);
    {
        ArquivoSqlite a(arquivo.caminho());
        // Both columns belong to versions up to 125. Dropping them makes visible whether a step
        // from before the mark is run again.
        a.executa(u"alter table profissionais drop column Chave;"
                  "alter table domicilios drop column StSemNumero;"_s);
    }
    Modulo m(arquivo.caminho());
    AtualizaEstruturaMobile(m.dm);

    ArquivoSqlite depois(arquivo.caminho());
    const auto colunas = depois.colunas();
    // These two columns and the two tables come from steps after 125, so they must be there.
    QVERIFY(colunas.value(u"pessoas"_s).contains(u"cepnascimento TEXT"_s));
    QVERIFY(colunas.value(u"pessoas"_s).contains(u"ufnascimento TEXT"_s));
    QVERIFY(colunas.contains(u"cep"_s));
    QVERIFY(colunas.contains(u"localidade"_s));
    // The dropped columns stay missing even though the file ends marked 128: the mark tells which
    // steps to run, and what the file contains is not compared with it.
    QVERIFY(!colunas.value(u"profissionais"_s).contains(u"chave TEXT"_s));
    QVERIFY(!colunas.value(u"domicilios"_s).contains(u"stsemnumero TEXT"_s));
    QCOMPARE(depois.valor(u"select VersaoBancoMovel from profissionais"_s), u"128"_s);
}

void TstEstrutura::localidadeDeOutroFormatoFica()
{
    ModeloMobileTeste arquivo(127);
    QString ddl;
    {
        ArquivoSqlite a(arquivo.caminho());
        // A file of version 127 has no localidade yet, or this create would fail. The upgrade then
        // meets a table of that name with other columns.
        a.executa(u"create table localidade (id integer, descricao text);"
                  "insert into localidade values (1, 'Centro');"_s);
        // The creation text is kept so that the check below notices any change to the table, even
        // one that leaves its row intact.
        ddl = a.valor(u"select sql from sqlite_master where name = 'localidade'"_s);
    }
    Modulo m(arquivo.caminho());
    AtualizaEstruturaMobile(m.dm);

    ArquivoSqlite depois(arquivo.caminho());
    QCOMPARE(depois.valor(u"select sql from sqlite_master where lower(name) = 'localidade'"_s),
             ddl);
    QCOMPARE(depois.linhas(u"localidade"_s), QStringList{u"1|'Centro'"_s});
    // Finding localidade already there must not stop the rest: cep still gets the template's
    // columns and the file its mark.
    QCOMPARE(depois.colunas().value(u"cep"_s), m_colunasModelo.value(u"cep"_s));
    QCOMPARE(depois.valor(u"select VersaoBancoMovel from profissionais"_s), u"128"_s);
}

void TstEstrutura::nadaPassaDeUmArquivoAoOutro()
{
    // A current file upgraded first; then, on the same data module and query, a file
    // without the marker column.
    ModeloMobileTeste atual;
    ModeloMobileTeste antigo(0);
    Modulo m(atual.caminho());
    AtualizaEstruturaMobile(m.dm);
    // If the version 128 or the fields of the first file were still held by the module or its
    // query, this file would be taken as current and left without its new columns.
    m.abre(antigo.caminho());
    AtualizaEstruturaMobile(m.dm);

    ArquivoSqlite depois(antigo.caminho());
    QCOMPARE(depois.colunas(), m_colunasModelo);
    QCOMPARE(depois.valor(u"select VersaoBancoMovel from profissionais"_s), u"128"_s);
}

void TstEstrutura::arquivoQueNaoEhMobileEhErro_data()
{
    QTest::addColumn<QString>("tabelas");
    QTest::addColumn<QString>("mensagem");
    // The second column is the table name that the error message must contain, the one found
    // missing.
    QTest::newRow("vazio") << QString() << u"profissionais"_s;
    QTest::newRow("sem faa") << u"create table profissionais (codigo integer);"_s << u"faa"_s;
}

void TstEstrutura::arquivoQueNaoEhMobileEhErro()
{
    QFETCH(QString, tabelas);
    QFETCH(QString, mensagem);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"outro.db"_s);
    {
        // Opening for writing creates a file of zero bytes, which SQLite accepts as a database
        // without tables. The failure must therefore come from the upgrade, not from opening the
        // file.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    if (!tabelas.isEmpty())
        ArquivoSqlite(caminho).executa(tabelas);

    Modulo m(caminho);
    // A plain try block, not QVERIFY_THROWS_EXCEPTION, because the message is checked as well as
    // the type. QFAIL is reached only if nothing was thrown.
    try {
        AtualizaEstruturaMobile(m.dm);
        QFAIL("the upgrade of a file that is not a mobile database went through");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
    }
}

void TstEstrutura::modeloNaoSobrescreveArquivo()
{
    ModeloMobileTeste existente;
    {
        ArquivoSqlite a(existente.caminho());
        // A row that a new template would not have, so its survival proves that the file was not
        // created again.
        a.executa(u"insert into bairros values (1, 'Centro')"_s);
    }
    QVERIFY_THROWS_EXCEPTION(Erro, CriaModeloMobile(existente.caminho()));
    QCOMPARE(ArquivoSqlite(existente.caminho()).linhas(u"bairros"_s), QStringList{u"1|'Centro'"_s});

    // Not even an empty file is taken over.
    QTemporaryDir dir;
    const QString vazio = dir.filePath(u"vazio.db"_s);
    {
        QFile f(vazio);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY_THROWS_EXCEPTION(Erro, CriaModeloMobile(vazio));
    // Still zero bytes, so the refusal came before anything was written.
    QCOMPARE(QFileInfo(vazio).size(), 0);
}

void TstEstrutura::modeloEmPastaInexistenteEhErro()
{
    QTemporaryDir dir;
    // Neither folder exists in the temporary directory. The creation must fail with Erro and leave
    // no file behind.
    const QString semPasta = dir.filePath(u"nao/existe/quelo_modelo.db"_s);
    QVERIFY_THROWS_EXCEPTION(Erro, CriaModeloMobile(semPasta));
    QVERIFY(!QFile::exists(semPasta));
}

QTEST_GUILESS_MAIN(TstEstrutura)
#include "tst_estrutura.moc"
