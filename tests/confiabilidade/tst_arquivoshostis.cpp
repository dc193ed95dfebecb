#include "context/DM.h"
#include "fixtures/ConferenciaImportacao.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TabletComTrabalho.h"
#include "fixtures/TabletHostil.h"
#include "mobile/CondicoesSaude.h"

#include <functional>
#include <memory>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One import of a tablet file through the whole run (FTP server, download, upgrade, the
// three steps), with the host pictured before and after and the file before and after.
struct Importacao
{
    // What the run returned as its outcome, the host's final picture, and one message for each
    // broken rule; an empty falhas means the comparison passed.
    QString resultado;
    RetratoHost depois;
    QStringList falhas;
};

// The host the file with work meets, and the file itself at the tablet's path.
void preparaComTrabalho(ImportacaoTeste &t)
{
    for (const QString &sql : TabletComTrabalho::RegistrosHost())
        t.executa(sql);
    // Removed first so that cria() starts from no file at all. Damage is done to this file
    // afterwards, so a test calls this function before touching it.
    QFile::remove(t.arquivoTablet());
    TabletComTrabalho::cria(t.arquivoTablet());
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // An empty array is a legitimate input here (the row "vazio" sends one), so a file that cannot
    // be opened ends the test program instead of passing for an empty one.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(caminho));
    return f.readAll();
}

Importacao importa(ImportacaoTeste &t, const QByteArray &arquivo)
{
    LeitorHost leitor(t.ambiente().host().caminho());
    const RetratoHost antes = RetratoHost::de(leitor);
    const QString copia = t.ambiente().arquivo(u"enviado.db"_s);
    QFile::remove(copia);
    QFile f(copia);
    if (!f.open(QIODevice::WriteOnly) || f.write(arquivo) != arquivo.size())
        qFatal("cannot write %s", qPrintable(copia));
    f.close();
    const RetratoTablet tabletAntes = RetratoTablet::de(copia);

    Importacao r;
    r.resultado = t.importa(arquivo);
    // What the run left pending would be committed by whoever writes next.
    if (t.dm().IBTransaction.inTransaction())
        t.dm().IBTransaction.commit();
    t.dm().FDConnection1.close();
    r.depois = RetratoHost::de(leitor);
    r.falhas =
        ConfereImportacao(antes, r.depois, tabletAntes, RetratoTablet::de(t.arquivoRecebido()),
                          r.resultado, t.painel.log, t.painel.problemas);
    return r;
}

// Bytes exactly as given into cells of the tablet file, as a text (or a blob).
void gravaBytes(const QString &caminho, const QString &tabela, const QStringList &colunas,
                const QString &onde, const QByteArray &valor)
{
    // The SQLite C interface is used directly because a QString would replace bytes that are not
    // valid UTF-8 before they reached the file.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(caminho.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        qFatal("cannot open %s", qPrintable(caminho));
    for (const QString &coluna : colunas) {
        // Names cannot be bound as parameters, so table, column and condition are spliced into the
        // statement, while the hostile value itself goes in through the placeholder. The condition
        // must therefore come from the test's own code.
        const QString sql = u"update [%1] set [%2] = ? where %3"_s.arg(tabela, coluna, onde);
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
        // The length is given explicitly so that a zero byte inside the value does not end it, and
        // SQLITE_TRANSIENT has SQLite take its own copy of the bytes.
        sqlite3_bind_text64(stmt, 1, valor.constData(), static_cast<sqlite3_uint64>(valor.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        // SQLITE_DONE also comes back when the condition matches no row, so a wrong condition is
        // not noticed here but later, when the host's texts are compared.
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
        // A statement still open would make sqlite3_close() refuse with SQLITE_BUSY and leave the
        // file open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

// The text columns the import copies from Ana's rows, and where the host keeps each.
struct ColunaTexto
{
    QString tabelaTablet;
    QString colunaTablet;
    // Spelled as in the host picture, since the lookup there is case-sensitive. A name that is not
    // found reads as an empty text and fails the comparison in textoHostil().
    QString tabelaHost;
    QString colunaHost;
    // The host keeps the first that many characters (0: all of them).
    int esquerda = 0;
};

// One tablet table can feed several host tables: Domicilios fills columns of familias, pessoas and
// bairros. textoHostil() both writes and checks by this list, so a text column the import starts
// to copy is tested only once it is added here.
QList<ColunaTexto> colunasDeTexto()
{
    QList<ColunaTexto> c;
    const auto pessoa = [&](const QString &tablet, const QString &host) {
        c.append({u"pessoas"_s, tablet, u"pessoas"_s, host});
    };
    // Written out instead of going through the helper because it has a cut: from a text of 50
    // characters the host is expected to keep the first 40.
    c.append({u"pessoas"_s, u"nome"_s, u"pessoas"_s, u"nome"_s, 40});
    pessoa(u"fone"_s, u"fone"_s);
    pessoa(u"cpf"_s, u"cpf"_s);
    pessoa(u"identidade"_s, u"identidade"_s);
    pessoa(u"Nis"_s, u"nis"_s);
    pessoa(u"Mae"_s, u"nomemae"_s);
    pessoa(u"Pai"_s, u"nomepai"_s);
    pessoa(u"MunicipioNascimento"_s, u"naturalidade"_s);
    pessoa(u"CepNascimento"_s, u"cepmunicnasc"_s);
    pessoa(u"Email"_s, u"email"_s);
    pessoa(u"gpsinsert"_s, u"gpsinsert"_s);
    c.append({u"PessoasSocioDem"_s, u"ParentescoTitular"_s, u"pessoas"_s, u"parentesco"_s});
    c.append({u"PessoasSocioDem"_s, u"Ocupacao"_s, u"pessoas"_s, u"profissao"_s});
    for (const QString &coluna : ColunasCondicoesSaude)
        c.append({u"pessoasCondSaude"_s, coluna, u"pessoascondsaude"_s, coluna.toLower()});
    const QList<std::pair<QString, QString>> domicilio = {
        {u"AnimaisNumero"_s, u"quantosanimais"_s},
        {u"AnimaisGato"_s, u"temgato"_s},
        {u"AnimaisCachorro"_s, u"temcachorro"_s},
        {u"AnimaisPassaro"_s, u"tempassaro"_s},
        {u"AnimaisCriacao"_s, u"temcriacao"_s},
        {u"AnimaisOutros"_s, u"temoutros"_s},
        {u"Propriedade"_s, u"casapropria"_s},
        {u"Localizacao"_s, u"sedeterreno"_s},
        {u"TipoDomicilio"_s, u"tipodomicilio"_s},
        {u"NumeroMoradores"_s, u"qtdpessoas"_s},
        {u"NumeroComodos"_s, u"numpecas"_s},
        {u"PropriedadeRural"_s, u"propriterreno"_s},
        {u"TipoAcesso"_s, u"logradourofrontal"_s},
        {u"Eletrica"_s, u"luzeletrica"_s},
        {u"MaterialPredominante"_s, u"tipohabitacao"_s},
        {u"AbastecimentoAgua"_s, u"abastecimentoagua"_s},
        {u"TratamentoAgua"_s, u"tratamentoagua"_s},
        {u"Esgoto"_s, u"destinofezes"_s},
        {u"Lixo"_s, u"destinolixo"_s},
        {u"gpsupdate"_s, u"gpsupdate"_s},
    };
    for (const auto &[tablet, host] : domicilio)
        c.append({u"Domicilios"_s, tablet, u"familias"_s, host});
    // The address is typed on the household but is looked for in the person's row. Only Numero
    // changes its name, to endnum; StSemNumero, for example, becomes stsemnumero.
    for (const QString &coluna :
         {u"Numero"_s, u"StSemNumero"_s, u"ComplementoEndereco"_s, u"PontoReferencia"_s})
        c.append({u"Domicilios"_s, coluna, u"pessoas"_s,
                  coluna == u"Numero" ? u"endnum"_s : coluna.toLower()});
    c.append({u"Domicilios"_s, u"Bairro"_s, u"bairros"_s, u"nome"_s});
    for (const QString &coluna : {u"EspecieAtend"_s, u"Motivo"_s, u"TipoConsulta"_s, u"Atendido"_s,
                                  u"DesfechoVisita"_s, u"gpsinsert"_s})
        c.append({u"faa"_s, coluna, u"faa"_s, coluna.toLower()});
    return c;
}

// The host row that holds Ana's text for a table.
QStringList linhaDaAna(const RetratoHost &host, const QString &tabela)
{
    const QStringList colunas = host.colunas.value(tabela);
    const auto valor = [&](const QStringList &linha, const QString &c) {
        // An unknown column gives index -1, for which value() returns an empty string, so the row
        // simply does not match.
        return linha.value(colunas.indexOf(c));
    };
    const QList<QStringList> linhas = host.linhas.value(tabela);
    for (const QStringList &linha : linhas) {
        // Ana is recognised by columns the test does not overwrite, as her name and documents hold
        // the hostile text by then. Her visit is the one of 10/01/2024 other than number
        // 20240100001, her bairro is the one whose code is not 1, and the remaining tables are
        // searched by code 53.
        const bool daAna =
            (tabela == u"pessoas" && valor(linha, u"cartaosus"_s) == u"898000000000101") ||
            (tabela == u"faa" && valor(linha, u"data"_s) == u"10/01/2024" &&
             valor(linha, u"numfaa"_s) != u"20240100001") ||
            (tabela == u"bairros" && valor(linha, u"codigo"_s) != u"1") ||
            (tabela != u"pessoas" && tabela != u"faa" && tabela != u"bairros" &&
             valor(linha, u"codigo"_s) == u"53");
        if (daAna)
            return linha;
    }
    // Empty means that Ana is not in that table: a failure when her texts should have arrived, and
    // the expected answer when her record was refused.
    return {};
}

} // namespace

// Tablet files as a hostile or broken tablet might send them, through the whole import run:
// each ends with a clear result and leaves the host holding only whole records, as the
// import's transaction rules allow (ConfereImportacao), and texts arrive byte for byte. The
// inputs the import fuzzer (fuzz/) found faults with are replayed from casos/.
class TstArquivosHostis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }

    void arquivoQuebrado_data();
    void arquivoQuebrado();
    void textoHostil_data();
    void textoHostil();
    void casoDoFuzzer_data();
    void casoDoFuzzer();
    void leituraSemFim();

private:
    // Held by pointer because it is created in initTestCase() and released in cleanupTestCase(),
    // so the server lives exactly as long as the tests that use it.
    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstArquivosHostis::arquivoQuebrado_data()
{
    QTest::addColumn<std::function<QByteArray(const QString &)>>("estraga");
    // In the result or the problems list.
    QTest::addColumn<QString>("noResultado");
    // People, households and visits the run leaves in the host (the host has 3, 1, 1).
    QTest::addColumn<QList<int>>("restam");

    // The command is captured by value because the row runs after this function has returned. The
    // temporary ArquivoSqlite is gone at the end of its statement, before the file's bytes are
    // read.
    const auto sql = [](const QString &comando) {
        return std::function<QByteArray(const QString &)>([comando](const QString &caminho) {
            ArquivoSqlite(caminho).executa(comando);
            return conteudo(caminho);
        });
    };
    const auto corte = [](qsizetype bytes) {
        return std::function<QByteArray(const QString &)>(
            [bytes](const QString &caminho) { return conteudo(caminho).left(bytes); });
    };
    const QString naoEBanco = u"não é um banco de dados do tablet"_s;
    const QList<int> nada{3, 1, 1};
    // A complete import adds two people, one household and three visits to the 3, 1, 1 already
    // there.
    const QList<int> tudo{5, 2, 4};

    QTest::newRow("vazio") << corte(0) << naoEBanco << nada;
    QTest::newRow("só o cabeçalho SQLite") << corte(100) << naoEBanco << nada;
    QTest::newRow("SQLite cortado ao meio")
        << std::function<QByteArray(const QString &)>([](const QString &caminho) {
               // The first half keeps the SQLite header, so the file still passes for a database
               // and the damage shows only when missing pages are read, with SQLite's own message.
               const QByteArray inteiro = conteudo(caminho);
               return inteiro.left(inteiro.size() / 2);
           })
        << u"malformed"_s << nada;
    QTest::newRow("SQLite de outro programa")
        << std::function<QByteArray(const QString &)>([](const QString &caminho) {
               // The file with work has to go first, or sqlite3_open() would open it and the new
               // table would merely be added to it.
               QFile::remove(caminho);
               sqlite3 *db = nullptr;
               sqlite3_open(caminho.toUtf8().constData(), &db);
               sqlite3_exec(db, "create table notas (texto text)", nullptr, nullptr, nullptr);
               sqlite3_close(db);
               return conteudo(caminho);
           })
        << naoEBanco << nada;
    QTest::newRow("sem a tabela profissionais")
        << sql(u"drop table profissionais"_s) << naoEBanco << nada;
    QTest::newRow("sem a tabela pessoas") << sql(u"drop table pessoas"_s) << u"pessoas"_s << nada;
    QTest::newRow("sem a tabela faa")
        << sql(u"drop table faa"_s) << u"faa"_s << QList<int>{5, 2, 1};
    // The counts show how far a run got: 5, 2, 1 means people and households stayed and no visit
    // went in, even though only the table of reasons is missing.
    QTest::newRow("sem a tabela FaaMotVisitas")
        << sql(u"drop table FaaMotVisitas"_s) << u"faaMotVisitas"_s << QList<int>{5, 2, 1};
    QTest::newRow("sem a coluna DataLanc das pessoas")
        << sql(u"alter table pessoas drop column DataLanc"_s) << u"DataLanc"_s << nada;
    // People are in, households are not, and the visits are missing too although their tables are
    // intact: a step that fails keeps the later ones from running.
    QTest::newRow("sem a coluna usuario dos domicílios")
        << sql(u"alter table Domicilios drop column usuario"_s) << u"usuario"_s
        << QList<int>{5, 1, 1};
    QTest::newRow("sem a coluna NumFaa")
        << sql(u"alter table faa drop column NumFaa"_s) << u"numfaa"_s << QList<int>{5, 2, 1};
    QTest::newRow("visita de data com outro separador")
        << sql(u"update faa set Data = '2024-01-13', DataLanc = '2024.01.13' where Lancamento = 1"_s)
        << u"ok"_s << tudo;
    // One visit the host cannot take: set aside, the others go in.
    QTest::newRow("visita de mês 13")
        << sql(u"update faa set DataLanc = '2024/13/01' where Lancamento = 1"_s) << u"2024/13/01"_s
        << QList<int>{5, 2, 3};
    QTest::newRow("visita de data curta")
        << sql(u"update faa set Data = '2024/1/9' where Lancamento = 1"_s) << u"2024/1/9"_s
        << QList<int>{5, 2, 3};
    // The value is far above 2147483647, the largest 32-bit integer. Only visit 1 is lost, and the
    // problems list has to name it by its Lancamento.
    QTest::newRow("motivo grande demais")
        << sql(u"update FaaMotVisitas set CodMotivo = '99999999999' where LancFaa = 1"_s)
        << u"visita de lançamento 1"_s << QList<int>{5, 2, 3};
}

void TstArquivosHostis::arquivoQuebrado()
{
    QFETCH(std::function<QByteArray(const QString &)>, estraga);
    QFETCH(QString, noResultado);
    QFETCH(QList<int>, restam);

    ImportacaoTeste t(*m_servidor);
    preparaComTrabalho(t);

    const Importacao r = importa(t, estraga(t.arquivoTablet()));

    const QString dito = r.resultado + u'\n' + t.painel.problemas.join(u'\n');
    // Case is ignored because the expected words are not always spelled as in the table: the file
    // has FaaMotVisitas, the row expects faaMotVisitas.
    QVERIFY2(dito.contains(noResultado, Qt::CaseInsensitive), qPrintable(dito));
    QVERIFY2(r.falhas.isEmpty(), qPrintable(r.falhas.join(u'\n')));
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    QCOMPARE((QList<int>{t.conta(u"pessoas"_s), t.conta(u"familias"_s), t.conta(u"faa"_s)}),
             restam);
}

// A file whose pessoas is a view that never ends: the import stops it after [Mobile]
// TempoLimite, says so, and writes nothing into the host.
void TstArquivosHostis::leituraSemFim()
{
    // The expected message further down spells out "2 segundos", so the two have to be changed
    // together.
    constexpr int Limite = 2;
    ImportacaoTeste t(*m_servidor);
    preparaComTrabalho(t);
    t.ambiente().gravaImplantacao(u"Mobile"_s, u"TempoLimite"_s, QString::number(Limite));
    {
        // The block ends the use of the file before its bytes are read for sending.
        ArquivoSqlite arquivo(t.arquivoTablet());
        // Renamed to free the name pessoas for the view, which then answers the import's queries
        // in the table's place.
        arquivo.executa(u"alter table pessoas rename to pessoas_do_tablet"_s);
        // The recursion has no stopping condition, so count(*) cannot finish and not even the
        // first row comes out. Creating the view does not run it; the first read does.
        arquivo.executa(u"create view pessoas as select * from pessoas_do_tablet where "
                        "(with recursive r(n) as (select 1 union all select n + 1 from r) "
                        "select count(*) from r) >= 0"_s);
    }
    const int logsAntes = t.conta(u"logs"_s);

    QElapsedTimer relogio;
    relogio.start();
    const QString resultado = t.importa(conteudo(t.arquivoTablet()));
    const qint64 duracao = relogio.elapsed();

    QVERIFY2(resultado.contains(u"O arquivo do tablet demorou demais para ser lido (mais de 2 "
                                "segundos)"_s),
             qPrintable(resultado));
    // The lower bound shows that the limit itself ended the read and not some earlier error; the
    // upper one, 12000 ms here, leaves ten seconds for the rest of the run.
    QVERIFY2(duracao >= Limite * 1000 && duracao < Limite * 1000 + 10000,
             qPrintable(u"%1 ms"_s.arg(duracao)));
    // Committed and not rolled back, so that anything the stopped import had written would show in
    // the counts below.
    if (t.dm().IBTransaction.inTransaction())
        t.dm().IBTransaction.commit();
    QCOMPARE((QList<int>{t.conta(u"pessoas"_s), t.conta(u"familias"_s), t.conta(u"faa"_s),
                         t.conta(u"logs"_s)}),
             (QList<int>{3, 1, 1, logsAntes}));
}

void TstArquivosHostis::textoHostil_data()
{
    QTest::addColumn<QByteArray>("texto");
    // Empty when every column takes the text; otherwise the reason Ana's record is set aside.
    QTest::addColumn<QString>("recusa");

    QTest::newRow("aspas, comentário e ponto e vírgula")
        << QByteArray("O'Brien \"x\" -- ; /* */ \\ %_ ? :pnome ''") << QString();
    // The length is passed because the constructor would otherwise stop at the zero byte and keep
    // only "a"; the 16 bytes count that zero and the final "fim".
    QTest::newRow("controles e NUL")
        << QByteArray("a\0b\x01\t\r\n\x1b[0m\x7f fim", 16) << QString();
    // The text opens with a byte order mark, which has to arrive in the host like the other bytes.
    QTest::newRow("UTF-8 de dois, três e quatro bytes")
        << QByteArray("\xef\xbb\xbfção € \xf0\x9f\x98\x80 e\xcc\x81 \xe2\x80\xae") << QString();
    // The euro sign takes three bytes in UTF-8, so these 50 characters are 150 bytes: the row
    // shows that the limit counts characters.
    QTest::newRow("50 caracteres, o que cabe em fone") << QByteArray("€").repeated(50) << QString();
    QTest::newRow("51 caracteres")
        << QByteArray("€").repeated(51) << u"maior do que o campo do Quelo guarda"_s;
    // The host drops the blanks past 50 characters, as it always stored them.
    QTest::newRow("51 caracteres, brancos no fim")
        << QByteArray("x").repeated(45) + QByteArray(6, ' ') << QString();
    // The byte ff does not occur in UTF-8, and c3 needs a continuation byte, which the parenthesis
    // is not.
    QTest::newRow("UTF-8 inválido")
        << QByteArray("abc\xff\xc3(") << u"UTF-8 válido na coluna nome"_s;
}

void TstArquivosHostis::textoHostil()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, recusa);

    ImportacaoTeste t(*m_servidor);
    preparaComTrabalho(t);
    const QList<ColunaTexto> colunas = colunasDeTexto();
    QMap<QString, QStringList> porTabela;
    for (const ColunaTexto &c : colunas)
        porTabela[c.tabelaTablet].append(c.colunaTablet);
    for (auto it = porTabela.cbegin(); it != porTabela.cend(); ++it)
        gravaBytes(t.arquivoTablet(), it.key(), it.value(),
                   it.key() == u"faa" ? u"Lancamento = 1"_s : u"codigo = 1"_s, texto);

    const Importacao r = importa(t, conteudo(t.arquivoTablet()));

    QVERIFY2(r.falhas.isEmpty(), qPrintable(r.falhas.join(u'\n')));
    if (!recusa.isEmpty()) {
        // Ana alone is set aside, named with the reason, and her household and visit with
        // her (and the visit to a person the host lacks); the rest of the tablet's work is in.
        const QString problemas = t.painel.problemas.join(u'\n');
        QCOMPARE(r.resultado, u"ok, 4 registros separados (veja a lista de problemas)"_s);
        QVERIFY2(
            problemas.contains(u"pessoa de código %1 no tablet"_s.arg(TabletComTrabalho::Ana)) &&
                problemas.contains(recusa),
            qPrintable(problemas));
        QVERIFY(linhaDaAna(r.depois, u"pessoas"_s).isEmpty());
        QCOMPARE((QList<int>{t.conta(u"pessoas"_s), t.conta(u"familias"_s), t.conta(u"faa"_s)}),
                 (QList<int>{4, 1, 3}));
        return;
    }
    // The tablet's visit to a person the host does not know is set aside, whatever the texts.
    QCOMPARE(r.resultado, u"ok, 1 registro separado (veja a lista de problemas)"_s);
    for (const ColunaTexto &c : colunas) {
        const QStringList linha = linhaDaAna(r.depois, c.tabelaHost);
        QVERIFY2(!linha.isEmpty(), qPrintable(c.tabelaHost));
        const QString valor =
            linha.value(r.depois.colunas.value(c.tabelaHost).indexOf(c.colunaHost));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QByteArray esperado =
            c.esquerda > 0 ? QString(utf8(texto)).left(c.esquerda).toUtf8() : texto;
        // Blanks past the column's width are dropped, and only they.
        const QByteArray gravado = valor.toUtf8();
        const bool soBrancosCortados =
            esperado.startsWith(gravado) &&
            esperado.mid(gravado.size()).count(' ') == esperado.size() - gravado.size();
        QVERIFY2(soBrancosCortados, qPrintable(u"%1.%2 <- %3.%4: %5"_s.arg(
                                        c.tabelaHost, c.colunaHost, c.tabelaTablet, c.colunaTablet,
                                        QString::fromLatin1(valor.toUtf8().toHex(' ')))));
    }
}

void TstArquivosHostis::casoDoFuzzer_data()
{
    QTest::addColumn<QString>("entrada");
    const QDir casos(QStringLiteral(QUELO_TESTS_DIR "/confiabilidade/casos"));
    const QStringList nomes = casos.entryList(QDir::Files, QDir::Name);
    // A missing or empty folder gives an empty list, and without this check the test would have no
    // inputs to replay and nobody would notice.
    QVERIFY(!nomes.isEmpty());
    for (const QString &nome : nomes)
        QTest::newRow(qPrintable(nome)) << casos.filePath(nome);
}

// An input kept from the fuzzer (a whole file, or a program of edits of the file with
// work), through the whole run.
void TstArquivosHostis::casoDoFuzzer()
{
    QFETCH(QString, entrada);

    ImportacaoTeste t(*m_servidor);
    preparaComTrabalho(t);
    // Both contents are read before the call begins, so the function can write over the very file
    // its last argument came from.
    TabletHostil::escreveEntrada(t.arquivoTablet(), conteudo(entrada), conteudo(t.arquivoTablet()));

    const Importacao r = importa(t, conteudo(t.arquivoTablet()));

    // No particular outcome is expected of a kept input, accepted or refused; it must give some
    // result and break none of the host's rules.
    QVERIFY(!r.resultado.isEmpty());
    QVERIFY2(r.falhas.isEmpty(), qPrintable(r.resultado + u'\n' + r.falhas.join(u'\n')));
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstArquivosHostis)
#include "tst_arquivoshostis.moc"
