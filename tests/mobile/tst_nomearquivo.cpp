/*
 * Checks that the agent database name is built from the prefeitura's cgc and the professional's
 * card number, first as plain text and then with the cgc read from the host table. The copy tests
 * go one step further: they store a cgc, point DatabaseMobile at a working file and call
 * CopiaBancoAgente, then look at both the files on disk and the state of FDConnection1. Each
 * database test builds its own AmbienteTeste, so rows, settings and files do not pass from one to
 * the next. The cgc has to be stored before the name is asked for, since it forms the first half
 * of that name.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/ModeloMobileTeste.h"
#include "mobile/CopiaAgente.h"
#include "mobile/NomeArquivo.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The agent file name, the one name of an agent's database here and on the FTP server,
// and the agent copy made under it when an agent is chosen.
class TstNomeArquivo : public QObject
{
    Q_OBJECT

private slots:
    void nome_data();
    void nome();
    void nomeRecusado_data();
    void nomeRecusado();
    void cgcLidoDoHost_data();
    void cgcLidoDoHost();

    void copiaDoAgente();
    void copiaSemArquivoDeTrabalho();
    void copiaRecusadaNaoApagaNada();

private:
    // Commits at once, so the row does not depend on a transaction that is still open when the
    // code under test reads it. The cgc goes in through a parameter and is stored exactly as
    // typed, with or without punctuation.
    static void gravaCgc(TDM &dm, const QString &cgc)
    {
        dm.IBQuery1.clearSql();
        dm.IBQuery1.sql() << u"insert into prefeitura (cgc, cep) values (:pcgc, '01310100')"_s;
        dm.IBQuery1.paramByName(u"pcgc"_s).setAsString(cgc);
        dm.IBQuery1.execSql();
        dm.IBTransaction.commit();
    }
};

void TstNomeArquivo::nome_data()
{
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QString>("cns");
    QTest::addColumn<QString>("nome");
    // The expected names fit the first ten characters of the cgc with the dots dropped:
    // "12.345.678/0001-90" is cut to "12.345.678" and gives 12345678, while the bare digits
    // "12345678000190" give 1234567800. The same prefeitura therefore has two different names
    // depending on how its cgc was typed.
    QTest::newRow("cgc pontuado") << u"12.345.678/0001-90"_s << u"700000000000001"_s
                                  << u"12345678_700000000000001.db"_s;
    QTest::newRow("cgc só dígitos")
        << u"12345678000190"_s << u"898001234567890"_s << u"1234567800_898001234567890.db"_s;
    QTest::newRow("cgc curto") << u"12.345"_s << u"7001"_s << u"12345_7001.db"_s;
    // A missing cgc is not an error; the name then starts with the underscore.
    QTest::newRow("sem cgc") << QString() << u"7001"_s << u"_7001.db"_s;
    // The card is used as read; one dot, blanks and a dash stay in the folder.
    QTest::newRow("cartão como lido")
        << u"12345678000190"_s << u" 700.1-2 "_s << u"1234567800_ 700.1-2 .db"_s;
}

void TstNomeArquivo::nome()
{
    QFETCH(QString, cgc);
    QFETCH(QString, cns);
    QFETCH(QString, nome);
    QCOMPARE(MontaNomeArquivoMobile(cgc, cns), nome);
}

void TstNomeArquivo::nomeRecusado_data()
{
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QString>("cns");
    QTest::addColumn<QString>("mensagem");
    const QString cgc = u"12.345.678/0001-90"_s;
    const QString cartao =
        u"O cartão SUS do profissional não pode ser usado como nome de arquivo: "_s;
    QTest::newRow("subida") << cgc << u"../../etc/passwd"_s << cartao + u"\"../../etc/passwd\""_s;
    QTest::newRow("..") << cgc << u".."_s << cartao + u"\"..\""_s;
    QTest::newRow(".") << cgc << u"."_s << cartao + u"\".\""_s;
    QTest::newRow("pontos no meio") << cgc << u"700..1"_s << cartao + u"\"700..1\""_s;
    QTest::newRow("barra") << cgc << u"700/1"_s << cartao + u"\"700/1\""_s;
    QTest::newRow("barra invertida") << cgc << u"..\\700"_s << cartao + u"\"..\\700\""_s;
    QTest::newRow("dois pontos") << cgc << u"C:700"_s << cartao + u"\"C:700\""_s;
    QTest::newRow("nulo") << cgc << u"700"_s + QChar(u'\0') + u"1"_s
                          << cartao + u"\"700\\u00001\""_s;
    QTest::newRow("quebra de linha") << cgc << u"700\n1"_s << cartao + u"\"700\\u000a1\""_s;
    QTest::newRow("cgc com barra invertida")
        << u"12\\345"_s << u"7001"_s
        << u"O CNPJ (cgc) da prefeitura não pode ser usado como nome de arquivo: \"12\\345\""_s;
    QTest::newRow("cgc com dois pontos")
        << u"C:12"_s << u"7001"_s
        << u"O CNPJ (cgc) da prefeitura não pode ser usado como nome de arquivo: \"C:12\""_s;
}

void TstNomeArquivo::nomeRecusado()
{
    QFETCH(QString, cgc);
    QFETCH(QString, cns);
    QFETCH(QString, mensagem);
    try {
        const QString nome = MontaNomeArquivoMobile(cgc, cns);
        // Reached when no exception came; it records the failure and leaves the function, showing
        // the name that was let through.
        QFAIL(qPrintable(u"accepted as a file name: "_s + nome));
    } catch (const Erro &e) {
        QCOMPARE(e.mensagem(), mensagem);
    }
}

void TstNomeArquivo::cgcLidoDoHost_data()
{
    QTest::addColumn<bool>("comPrefeitura");
    QTest::addColumn<QString>("nome");
    QTest::newRow("pontuado") << true << u"12345678_700000000000001.db"_s;
    QTest::newRow("sem prefeitura") << false << u"_700000000000001.db"_s;
}

void TstNomeArquivo::cgcLidoDoHost()
{
    QFETCH(bool, comPrefeitura);
    QFETCH(QString, nome);
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    if (comPrefeitura)
        gravaCgc(dm, u"12.345.678/0001-90"_s);
    QCOMPARE(NomeArquivoMobile(dm, u"700000000000001"_s), nome);
    // Nothing left open on the host: the statement's own query is closed.
    QVERIFY(!dm.consultaHost({u"select cgc from prefeitura"_s}).active());
}

void TstNomeArquivo::copiaDoAgente()
{
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    gravaCgc(dm, u"12.345.678/0001-90"_s);
    ModeloMobileTeste recebido(128, u"quelo.db"_s);
    // This row exists in the received file alone, so finding "Centro" later proves that the data
    // came from there and not from the older file already lying at the destination.
    ArquivoSqlite(recebido.caminho()).executa(u"insert into bairros values (1, 'Centro')"_s);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, recebido.caminho());

    // A copy left from an earlier selection is replaced.
    const QString copia = QDir(amb.pasta()).filePath(u"12345678_700000000000001.db"_s);
    ModeloMobileTeste::criaVersao(copia, 0);
    QCOMPARE(CaminhoCopiaAgente(amb.configuracao(), u"12345678_700000000000001.db"_s), copia);

    QVERIFY(CopiaBancoAgente(dm, u"700000000000001"_s));
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), copia);
    QVERIFY(dm.FDConnection1.connected());
    dm.FDQuery1.clearSql();
    dm.FDQuery1.sql() << u"select nome from bairros"_s;
    dm.FDQuery1.open();
    QCOMPARE(dm.FDQuery1.fieldByName(u"nome"_s), u"Centro"_s);
    dm.FDQuery1.close();
    // A copy: the working file itself is left as it was.
    dm.FDQuery1.clearSql();
    // The delete runs through the connection to the copy. If the connection were still on the
    // received file, the row would be gone from it in the check that follows.
    dm.FDQuery1.sql() << u"delete from bairros"_s;
    dm.FDQuery1.execSql();
    QCOMPARE(ArquivoSqlite(recebido.caminho()).linhas(u"bairros"_s), QStringList{u"1|'Centro'"_s});
}

void TstNomeArquivo::copiaSemArquivoDeTrabalho()
{
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    gravaCgc(dm, u"12345678000190"_s);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, amb.arquivo(u"nao_recebido.db"_s));
    const QString copia = amb.arquivo(u"1234567800_7001.db"_s);
    {
        // The inner block closes the old file before the copy is tried. Its content does not
        // matter, only that something already exists under the agent's name.
        QFile antiga(copia);
        QVERIFY(antiga.open(QIODevice::WriteOnly));
    }

    QVERIFY(!CopiaBancoAgente(dm, u"7001"_s));
    // With nothing to copy, the call returns false, yet the connection already names the new
    // agent's file and stays closed. The old copy is removed too, so outdated data cannot be
    // opened under that name.
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), copia);
    QVERIFY(!dm.FDConnection1.connected());
    QVERIFY(!QFile::exists(copia));
}

void TstNomeArquivo::copiaRecusadaNaoApagaNada()
{
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    gravaCgc(dm, u"12345678000190"_s);
    ModeloMobileTeste recebido(128, u"quelo.db"_s);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, recebido.caminho());
    // The connection is opened on the received file beforehand, so the last two checks can show
    // that a refused card leaves both its path and its open state alone.
    dm.FDConnection1.setParam(u"Database"_s, recebido.caminho());
    dm.FDConnection1.open();

    // "<pasta>/1234567800_/../Config.ini" is the deployment's own settings file.
    QVERIFY(QDir(amb.pasta()).mkdir(u"1234567800_"_s));
    QVERIFY_THROWS_EXCEPTION(Erro, CopiaBancoAgente(dm, u"/../Config.ini"_s));
    QVERIFY(QFile::exists(amb.configuracao().arquivoConfig()));
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), recebido.caminho());
    QVERIFY(dm.FDConnection1.connected());
}

QTEST_GUILESS_MAIN(TstNomeArquivo)
#include "tst_nomearquivo.moc"
