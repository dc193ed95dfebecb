/*
 * Checks reading and writing of INI files at the level of bytes: a file is written raw, LeIni or
 * GravaIni works on it, and the result is compared with the exact bytes expected. Most cases start
 * from kConfig, whose odd lines must survive any write that does not concern them. The tests of
 * written values also read them back, so the two directions are held to the same rules for blanks,
 * quotes and encoding. Refused writes must leave the file as it was, also when several values are
 * given at once. Every test row gets an empty temporary folder from init, so rows do not depend on
 * each other.
 */
#include "base/Erro.h"
#include "base/Ini.h"
#include "base/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives "<absent>" and not an empty array, so it cannot pass for an
// empty file in a comparison.
QByteArray readBytes(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return "<absent>";
    return f.readAll();
}

// Returns void because QVERIFY and QCOMPARE leave the function they stand in with a plain return.
// The bytes go out unchanged, without text mode, so mixed line endings reach the disk as given.
void writeBytes(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A Config.ini as people leave it: comments, blank lines, odd lines, mixed line endings,
// duplicate names and no line ending at the end.
const QByteArray kConfig = "; Quelo Integrador Mobile\r\n"
                           "\r\n"
                           "[Geral]\r\n"
                           "  Database = servidor:/dados/QUELO.FDB   \r\n"
                           "databasemobile=C:/Quelo/quelo.db\n"
                           ";DatabaseMobile_modelo=comentado\r\n"
                           "linha sem igual\r\n"
                           "\r\n"
                           "[Tablets]\r\n"
                           "User=\"  agente \"\r\n"
                           "Host='ftp.exemplo'\r\n"
                           "Vazio=\r\n"
                           "Aspa=\"\r\n"
                           "Mistas=\"x'\r\n"
                           "Nome=Jo\xe3o \x80\r\n"
                           "user=segundo\r\n"
                           "[GERAL]\r\n"
                           "Outra=duplicada\r\n"
                           "Database=duplicada";

} // namespace

class TstIni : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, where there is a data table, before every
    // row.
    void init();

    void leIni_data();
    void leIni();
    void leIniSemArquivoDaOPadrao();

    void gravaIniMudaSoALinhaDaChave_data();
    void gravaIniMudaSoALinhaDaChave();
    void gravaIniCriaOArquivo();
    void gravaIniDevolveOValor_data();
    void gravaIniDevolveOValor();
    void gravaIniEmWindows1252();
    void codificacaoDoArquivo_data();
    void codificacaoDoArquivo();
    void gravaIniRecusa_data();
    void gravaIniRecusa();
    void gravaIniFalhaSemPastaOuSemLeitura();
    void gravaIniVariasDeUmaVez();
    void gravaIniVariasRecusaTodas_data();
    void gravaIniVariasRecusaTodas();
    void valorIniLiteral_data();
    void valorIniLiteral();

    void windows1252IdaEVolta();

private:
    QString configPath() const { return m_dir->filePath(u"Config.ini"_s); }

    // Owns the folder: QTemporaryDir deletes it from disk when the object goes, which happens when
    // init assigns the next one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstIni::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstIni::leIni_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");
    // The file has "[Geral]" and "Database" with blanks around name and value. Names match in any
    // case, and the blanks are not part of the value.
    QTest::newRow("nomes sem caixa e valor aparado")
        << u"GERAL"_s << u"DATABASE"_s << u"servidor:/dados/QUELO.FDB"_s;
    QTest::newRow("linha terminada em LF")
        << u"geral"_s << u"DatabaseMobile"_s << u"C:/Quelo/quelo.db"_s;
    // The name does occur in the file, but behind ";", so the line does not count and the default
    // comes back.
    QTest::newRow("comentario nao e chave")
        << u"Geral"_s << u"DatabaseMobile_modelo"_s << u"<padrao>"_s;
    // The outer blanks are trimmed before the quotes go, so blanks inside the quotes survive: this
    // is how a value can begin or end with one.
    QTest::newRow("aspas duplas saem") << u"Tablets"_s << u"User"_s << u"  agente "_s;
    QTest::newRow("aspas simples saem") << u"Tablets"_s << u"Host"_s << u"ftp.exemplo"_s;
    // "Vazio=" is a key that is present with an empty value. The default is for absent keys only.
    QTest::newRow("valor vazio nao e padrao") << u"Tablets"_s << u"Vazio"_s << QString();
    // The single character is both first and last, but a pair needs two, so nothing is dropped.
    QTest::newRow("aspa sozinha fica") << u"Tablets"_s << u"Aspa"_s << u"\""_s;
    QTest::newRow("aspas diferentes ficam") << u"Tablets"_s << u"Mistas"_s << u"\"x'"_s;
    // The bytes E3 and 80 are "ã" and the euro sign in Windows-1252.
    QTest::newRow("Windows-1252") << u"Tablets"_s << u"Nome"_s << u"João €"_s;
    QTest::newRow("chave ausente") << u"Tablets"_s << u"Password"_s << u"<padrao>"_s;
    QTest::newRow("secao ausente") << u"FtpPadrao"_s << u"User"_s << u"<padrao>"_s;
    QTest::newRow("chave de outra secao") << u"Geral"_s << u"Host"_s << u"<padrao>"_s;
    // "Outra" exists only under the second header, "[GERAL]". The search stays in the first
    // section of that name and does not go on to its duplicate.
    QTest::newRow("secao duplicada: vale a primeira") << u"Geral"_s << u"Outra"_s << u"<padrao>"_s;
    QTest::newRow("chave duplicada: vale a primeira")
        << u"TABLETS"_s << u"USER"_s << u"  agente "_s;
}

void TstIni::leIni()
{
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, esperado);
    writeBytes(configPath(), kConfig);
    QCOMPARE(LeIni(configPath(), secao, chave, u"<padrao>"_s), esperado);
}

void TstIni::leIniSemArquivoDaOPadrao()
{
    // The default comes back exactly as passed: "x " keeps its trailing blank, unlike a value read
    // from a file.
    QCOMPARE(LeIni(m_dir->filePath(u"ausente.ini"_s), u"GERAL"_s, u"Database"_s, u"x "_s), u"x "_s);
    // A folder in place of the file cannot be read: still the default.
    QCOMPARE(LeIni(m_dir->path(), u"GERAL"_s, u"Database"_s, u"padrao"_s), u"padrao"_s);
}

void TstIni::gravaIniMudaSoALinhaDaChave_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("antes");  // lines of kConfig that change
    QTest::addColumn<QByteArray>("depois"); // what they become

    // The key is asked for as DATABASE but the line keeps the file's "Database". The blanks around
    // the name and the value are not kept, the CRLF is.
    QTest::newRow("chave existente guarda sua grafia")
        << u"GERAL"_s << u"DATABASE"_s << u"outro:/x.fdb"_s
        << QByteArray("  Database = servidor:/dados/QUELO.FDB   \r\n")
        << QByteArray("Database=outro:/x.fdb\r\n");
    QTest::newRow("fim de linha LF fica LF") << u"Geral"_s << u"DatabaseMobile"_s << u"D:/q.db"_s
                                             << QByteArray("databasemobile=C:/Quelo/quelo.db\n")
                                             << QByteArray("databasemobile=D:/q.db\n");
    // The new line goes right after the last key of the section, ahead of the commented line of
    // the same name, which stays a comment. It ends in CRLF although the line before it ends in
    // LF.
    QTest::newRow("chave nova depois da ultima chave da secao")
        << u"geral"_s << u"DatabaseMobile_modelo"_s << u"C:/Quelo/modelo.db"_s
        << QByteArray("databasemobile=C:/Quelo/quelo.db\n")
        << QByteArray("databasemobile=C:/Quelo/quelo.db\n"
                      "DatabaseMobile_modelo=C:/Quelo/modelo.db\r\n");
    QTest::newRow("chave duplicada: grava a primeira")
        << u"Tablets"_s << u"USER"_s << u"novo"_s << QByteArray("User=\"  agente \"\r\n")
        << QByteArray("User=novo\r\n");
    // The "Outra" of the second "[GERAL]" is not touched. A new key is added to the first section,
    // the one LeIni searches.
    QTest::newRow("secao duplicada: grava na primeira")
        << u"GERAL"_s << u"Outra"_s << u"sim"_s << QByteArray("databasemobile=C:/Quelo/quelo.db\n")
        << QByteArray("databasemobile=C:/Quelo/quelo.db\nOutra=sim\r\n");
    QTest::newRow("valor com espaco na ponta vai entre aspas")
        << u"Tablets"_s << u"Host"_s << u" ftp "_s << QByteArray("Host='ftp.exemplo'\r\n")
        << QByteArray("Host=\" ftp \"\r\n");
    // Written bare, 'ftp' would be read back as ftp, its quotes taken for the file's. The outer
    // double pair is the one reading removes.
    QTest::newRow("valor entre aspas ganha mais um par")
        << u"Tablets"_s << u"Host"_s << u"'ftp'"_s << QByteArray("Host='ftp.exemplo'\r\n")
        << QByteArray("Host=\"'ftp'\"\r\n");
    // kConfig ends without a line ending, so one is added first. Otherwise the new header would
    // join the "Database=duplicada" line.
    QTest::newRow("secao nova no fim, sem fim de linha antes")
        << u"FtpPadrao"_s << u"Host"_s << u"ftp"_s << QByteArray("Database=duplicada")
        << QByteArray("Database=duplicada\r\n[FtpPadrao]\r\nHost=ftp\r\n");
}

void TstIni::gravaIniMudaSoALinhaDaChave()
{
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);
    // The expected bytes come from replacing this text, and replace changes every occurrence, so a
    // row is only valid if its text occurs exactly once.
    QCOMPARE(kConfig.count(antes), 1);
    writeBytes(configPath(), kConfig);

    GravaIni(configPath(), secao, chave, valor);

    QByteArray esperado = kConfig;
    esperado.replace(antes, depois);
    QCOMPARE(readBytes(configPath()), esperado);
    QCOMPARE(LeIni(configPath(), secao, chave, u"<padrao>"_s), valor);
}

void TstIni::gravaIniCriaOArquivo()
{
    // Four writes in turn: the first creates file and section, the second adds a key below it, the
    // third opens a section at the end. The last finds [Tablets] and User in another case and
    // changes that line in place, so no duplicate appears.
    const QString arquivo = m_dir->filePath(u"novo.ini"_s);
    GravaIni(arquivo, u"Tablets"_s, u"User"_s, u"agente"_s);
    GravaIni(arquivo, u"Tablets"_s, u"Host"_s, u"ftp.exemplo"_s);
    GravaIni(arquivo, u"GERAL"_s, u"Database"_s, u"x.fdb"_s);
    GravaIni(arquivo, u"tablets"_s, u"user"_s, u"outro"_s);
    QCOMPARE(readBytes(arquivo), QByteArray("[Tablets]\r\nUser=outro\r\nHost=ftp.exemplo\r\n"
                                            "[GERAL]\r\nDatabase=x.fdb\r\n"));
}

void TstIni::gravaIniDevolveOValor_data()
{
    QTest::addColumn<QString>("valor");
    // The default given when reading is "<padrao>", so an empty result proves that the key was
    // written with an empty value.
    QTest::newRow("vazio") << QString();
    QTest::newRow("espacos no meio") << u"a  b\tc"_s;
    QTest::newRow("igual e colchetes") << u"[x] = y"_s;
    // A ";" begins a comment only at the start of a line. Here it follows "Password=" and belongs
    // to the value.
    QTest::newRow("ponto e virgula") << u";nao e comentario"_s;
    QTest::newRow("aspa so no comeco") << u"\"abc"_s;
    QTest::newRow("aspas diferentes") << u"'abc\""_s;
    QTest::newRow("uma aspa") << u"'"_s;
    QTest::newRow("controle no meio") << u"a\u0003b"_s;
    QTest::newRow("Windows-1252") << u"ção € Ÿ"_s;
    // Reading trims blanks and drops a pair of quotes: these go inside one pair more.
    QTest::newRow("espaco no comeco") << u" a"_s;
    QTest::newRow("tab no fim") << u"a\t"_s;
    QTest::newRow("so espacos") << u"   "_s;
    QTest::newRow("entre aspas duplas") << u"\"a\""_s;
    // Two quotes with nothing between them: stored bare they would be read as an empty value.
    QTest::newRow("entre aspas simples") << u"''"_s;
    // The trailing blank calls for quotes, so the line becomes Password=""a ". Reading drops one
    // outer pair and gives back "a with its blank.
    QTest::newRow("aspa e espaco") << u"\"a "_s;
    QTest::newRow("aspas e espacos dentro") << u"\" a \""_s;
}

void TstIni::gravaIniDevolveOValor()
{
    QFETCH(QString, valor);
    GravaIni(configPath(), u"Tablets"_s, u"Password"_s, valor);
    QCOMPARE(LeIni(configPath(), u"Tablets"_s, u"Password"_s, u"<padrao>"_s), valor);
}

// Section and key names are encoded like the value: "ç" becomes E7, "ã" E3, "í" ED and the euro
// sign 80. A new file is Windows-1252 without a mark.
void TstIni::gravaIniEmWindows1252()
{
    GravaIni(configPath(), u"Seção"_s, u"Município"_s, u"ção €"_s);
    QCOMPARE(readBytes(configPath()),
             QByteArray("[Se\xe7\xe3o]\r\nMunic\xedpio=\xe7\xe3o \x80\r\n"));
}

void TstIni::codificacaoDoArquivo_data()
{
    // The file as found, one key read from [Ftp], one written there, the file afterwards.
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("lida");
    QTest::addColumn<QString>("valorLido");
    QTest::addColumn<QString>("gravada");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("depois");
    // The UTF-8 byte order mark.
    const QByteArray bom = "\xEF\xBB\xBF";

    QTest::newRow("UTF-8 com acentos: a chave muda em UTF-8, o resto fica")
        << QByteArray("; Configuração\n[Ftp]\nTLS=Não\nHost=velho\n") << u"TLS"_s << u"Não"_s
        << u"Host"_s << u"São José"_s
        << QByteArray("; Configuração\n[Ftp]\nTLS=Não\nHost=S\xC3\xA3o Jos\xC3\xA9\n");
    // E3 followed by "o" is not valid UTF-8, so the file is taken as Windows-1252 and the new
    // value is written in it, the euro sign as the single byte 80.
    QTest::newRow("Windows-1252 com acentos")
        << QByteArray("[Ftp]\r\nTLS=N\xE3o\r\n") << u"TLS"_s << u"Não"_s << u"Host"_s << u"São €"_s
        << QByteArray("[Ftp]\r\nTLS=N\xE3o\r\nHost=S\xE3o \x80\r\n");
    QTest::newRow("UTF-8 com marca: a marca fica")
        << bom + "[Ftp]\r\nTLS=Não\r\n"
        << u"TLS"_s << u"Não"_s << u"Host"_s << u"ção"_s
        << bom + "[Ftp]\r\nTLS=Não\r\nHost=\xC3\xA7\xC3\xA3o\r\n";
    // ASCII bytes are the same in both encodings, so here the mark alone decides: "ção" is written
    // as C3 A7 C3 A3 6F. The next row has the same text without the mark and gets E7 E3 6F.
    QTest::newRow("só ASCII com marca é UTF-8")
        << bom + "[Ftp]\r\nTLS=Nao\r\n"
        << u"TLS"_s << u"Nao"_s << u"Host"_s << u"ção"_s
        << bom + "[Ftp]\r\nTLS=Nao\r\nHost=\xC3\xA7\xC3\xA3o\r\n";
    QTest::newRow("só ASCII sem marca é Windows-1252")
        << QByteArray("[Ftp]\r\nTLS=Nao\r\n") << u"TLS"_s << u"Nao"_s << u"Host"_s << u"ção"_s
        << QByteArray("[Ftp]\r\nTLS=Nao\r\nHost=\xE7\xE3o\r\n");
    // These letters are refused in a Windows-1252 file, as gravaIniRecusa shows, but are accepted
    // here because the "ã" already in the file makes it UTF-8.
    QTest::newRow("UTF-8 aceita o que o Windows-1252 não tem")
        << QByteArray("[Ftp]\nTLS=Não\n") << u"TLS"_s << u"Não"_s << u"Host"_s
        << u"\u0141\u00F3d\u017A \u20AD"_s << QByteArray("[Ftp]\nTLS=Não\nHost=Łódź ₭\r\n");
    // One byte that is not UTF-8 makes the whole file Windows-1252, as it always was.
    QTest::newRow("UTF-8 misturado com Windows-1252")
        << QByteArray("[Ftp]\r\nTLS=Não\r\nNome=Jo\xE3o\r\n") << u"TLS"_s << u"NÃ£o"_s << u"Nome"_s
        << u"Zé"_s << QByteArray("[Ftp]\r\nTLS=Não\r\nNome=Z\xE9\r\n");
    // C0 AF is a two-byte form of "/", which UTF-8 forbids because one byte is enough. The bytes
    // therefore count as two Windows-1252 characters.
    QTest::newRow("forma longa demais não é UTF-8")
        << QByteArray("[Ftp]\r\nA=\xC0\xAF\r\n") << u"A"_s << u"À¯"_s << u"B"_s << u"é"_s
        << QByteArray("[Ftp]\r\nA=\xC0\xAF\r\nB=\xE9\r\n");
    // Scrambled passwords are bytes, not text: an old file stays Windows-1252.
    QTest::newRow("senha embaralhada que parece UTF-8")
        << QByteArray("[Ftp]\r\nPassword=ma\xD0\xB2\r\n") << u"Password"_s << u"maÐ²"_s << u"Host"_s
        << u"ção"_s << QByteArray("[Ftp]\r\nPassword=ma\xD0\xB2\r\nHost=\xE7\xE3o\r\n");
    // The same password bytes as in the row before, D0 B2, now read as the one character U+0432:
    // "Conceição" in the Host line is valid UTF-8 outside a password and settles the encoding for
    // the whole file.
    QTest::newRow("UTF-8 com texto além das senhas")
        << QByteArray("[Ftp]\nHost=Conceição\nPassword=ma\xD0\xB2\n") << u"Password"_s
        << u"ma\u0432"_s << u"Senha"_s << u"é"_s
        << QByteArray("[Ftp]\nHost=Conceição\nPassword=ma\xD0\xB2\nSenha=\xC3\xA9\r\n");
    // E9 before a line ending is not UTF-8, so the mark does not count: "é" is read and "ã"
    // written as single Windows-1252 bytes, while the three bytes of the mark stay in place.
    QTest::newRow("marca sem UTF-8 depois fica como estava")
        << bom + ";\r\n[Ftp]\r\nA=\xE9\r\n"
        << u"A"_s << u"é"_s << u"A"_s << u"ã"_s << bom + ";\r\n[Ftp]\r\nA=\xE3\r\n";
}

void TstIni::codificacaoDoArquivo()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, lida);
    QFETCH(QString, valorLido);
    QFETCH(QString, gravada);
    QFETCH(QString, valor);
    QFETCH(QByteArray, depois);
    writeBytes(configPath(), antes);
    // The file is read before it is written, so the encoding is first judged on the bytes as
    // found. The section is asked for as "ftp" to match "[Ftp]" in any case.
    QCOMPARE(LeIni(configPath(), u"ftp"_s, lida, u"<padrao>"_s), valorLido);
    GravaIni(configPath(), u"Ftp"_s, gravada, valor);
    QCOMPARE(readBytes(configPath()), depois);
    QCOMPARE(LeIni(configPath(), u"Ftp"_s, gravada, u"<padrao>"_s), valor);
}

void TstIni::gravaIniRecusa_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    // Words the error message must contain, so that a row cannot pass by being refused for another
    // reason.
    QTest::addColumn<QString>("motivo");
    const QString s = u"Tablets"_s;
    const QString k = u"Password"_s;
    QTest::newRow("LF") << s << k << u"a\nb"_s << u"quebra de linha"_s;
    QTest::newRow("CR") << s << k << u"a\rb"_s << u"quebra de linha"_s;
    // The _s literal takes its length from the compiler, so the string holds three characters and
    // does not end at the null.
    QTest::newRow("nulo") << s << k << u"a\0b"_s << u"nulo"_s;
    QTest::newRow("fora do Windows-1252")
        << s << k << u"\u0142\u00F3d\u017A"_s << u"Windows-1252"_s;
    QTest::newRow("secao com colchete") << u"a]b"_s << k << u"v"_s << u"\"]\""_s;
    // Blanks around a name do not count, so a name made only of blanks is as empty as QString().
    QTest::newRow("secao vazia") << u"  "_s << k << u"v"_s << u"vazio"_s;
    // The first "=" of a line ends the key: "a=b=v" would be read back as key "a" with the value
    // "b=v".
    QTest::newRow("chave com igual") << s << u"a=b"_s << u"v"_s << u"\"=\""_s;
    QTest::newRow("chave com quebra") << s << u"a\nb"_s << u"v"_s << u"quebra de linha"_s;
    QTest::newRow("chave de comentario") << s << u";a"_s << u"v"_s << u"\";\""_s;
    QTest::newRow("chave vazia") << s << QString() << u"v"_s << u"vazio"_s;
}

void TstIni::gravaIniRecusa()
{
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QString, motivo);
    writeBytes(configPath(), kConfig);
    try {
        GravaIni(configPath(), secao, chave, valor);
        QFAIL("the value was written");
    } catch (const Erro &erro) {
        QVERIFY2(erro.mensagem().contains(u"Config.ini"_s), qPrintable(erro.mensagem()));
        QVERIFY2(erro.mensagem().contains(motivo), qPrintable(erro.mensagem()));
    }
    // The refusal must come before the file is touched, so not a byte may differ.
    QCOMPARE(readBytes(configPath()), kConfig);
}

void TstIni::gravaIniFalhaSemPastaOuSemLeitura()
{
    // Missing folders are not created: the write throws, and no file is left behind.
    const QString semPasta = m_dir->filePath(u"nao/existe/Config.ini"_s);
    QVERIFY_THROWS_EXCEPTION(Erro, GravaIni(semPasta, u"GERAL"_s, u"Database"_s, u"x"_s));
    QVERIFY(!QFile::exists(semPasta));
    // What cannot be read is not overwritten.
    QVERIFY_THROWS_EXCEPTION(Erro, GravaIni(m_dir->path(), u"GERAL"_s, u"Database"_s, u"x"_s));
}

void TstIni::gravaIniVariasDeUmaVez()
{
    writeBytes(configPath(), kConfig);
    // Names match in any case here too, and Password is given twice on purpose. Its first value, "
    // x", must leave no trace, neither a second line nor the quotes it would have needed.
    GravaIni(configPath(), {{u"tablets"_s, u"USER"_s, u"novo"_s},
                            {u"Tablets"_s, u"Password"_s, u" x"_s},
                            {u"Tablets"_s, u"Host"_s, u"ftp.novo"_s},
                            {u"FtpPadrao"_s, u"User"_s, u"padrao"_s},
                            {u"Tablets"_s, u"Password"_s, u"segunda"_s}});

    // The same lines as one key at a time would give; a key given twice keeps the last value.
    QByteArray esperado = kConfig;
    esperado.replace("User=\"  agente \"\r\n", "User=novo\r\n");
    esperado.replace("Host='ftp.exemplo'\r\n", "Host=ftp.novo\r\n");
    // Password is new, so it goes after "user=segundo", the last key of [Tablets], and before the
    // next header.
    esperado.replace("Mistas=\"x'\r\n"
                     "Nome=Jo\xe3o \x80\r\n"
                     "user=segundo\r\n",
                     "Mistas=\"x'\r\n"
                     "Nome=Jo\xe3o \x80\r\n"
                     "user=segundo\r\n"
                     "Password=segunda\r\n");
    // The leading CRLF ends the last line of kConfig, which has no line ending of its own.
    esperado += "\r\n[FtpPadrao]\r\nUser=padrao\r\n";
    QCOMPARE(readBytes(configPath()), esperado);
}

void TstIni::gravaIniVariasRecusaTodas_data()
{
    // Index of the value to spoil. With 2, two good values come before the bad one, so writing
    // them one by one as they are checked would be caught.
    QTest::addColumn<int>("ruim");
    QTest::newRow("a primeira") << 0;
    QTest::newRow("a do meio") << 1;
    QTest::newRow("a ultima") << 2;
}

void TstIni::gravaIniVariasRecusaTodas()
{
    QFETCH(int, ruim);
    writeBytes(configPath(), kConfig);
    QList<ValorIni> valores{{u"Tablets"_s, u"User"_s, u"novo"_s},
                            {u"Tablets"_s, u"Password"_s, u"nova"_s},
                            {u"Tablets"_s, u"Host"_s, u"ftp.novo"_s}};
    // A line break is refused for any key, so only the position differs between the rows.
    valores[ruim].valor = u"quebra\nde linha"_s;
    try {
        GravaIni(configPath(), valores);
        QFAIL("the values were written");
    } catch (const Erro &erro) {
        // With several values in one call, the message has to say which key was refused.
        QVERIFY2(erro.mensagem().contains(valores[ruim].chave), qPrintable(erro.mensagem()));
    }
    // Not one of the others was written.
    QCOMPARE(readBytes(configPath()), kConfig);
}

void TstIni::valorIniLiteral_data()
{
    QTest::addColumn<QString>("valor");
    // True when the value can stand after "=" as it is. False covers two cases: values that need a
    // pair of quotes to survive reading, and values the file cannot hold at all.
    QTest::addColumn<bool>("literal");
    QTest::newRow("comum") << u"a b"_s << true;
    QTest::newRow("vazio") << QString() << true;
    QTest::newRow("aspa so no comeco") << u"\"ab"_s << true;
    // Control characters other than null, CR and LF are stored as they are.
    QTest::newRow("controle") << u"a\u0019"_s << true;
    QTest::newRow("espaco no comeco") << u" ab"_s << false;
    QTest::newRow("tab no fim") << u"ab\t"_s << false;
    QTest::newRow("entre aspas") << u"'ab'"_s << false;
    QTest::newRow("quebra de linha") << u"a\rb"_s << false;
    QTest::newRow("nulo") << u"a\0"_s << false;
    // U+0080 has no place in Windows-1252, whose byte 80 is the euro sign.
    QTest::newRow("fora do Windows-1252") << u"a\u0080"_s << false;
}

void TstIni::valorIniLiteral()
{
    QFETCH(QString, valor);
    QFETCH(bool, literal);
    QCOMPARE(ValorIniLiteral(valor), literal);
}

void TstIni::windows1252IdaEVolta()
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    // All 256 byte values must decode to one character each, or encoding them again could not give
    // the same bytes.
    const QString texto = deWindows1252(todos);
    QCOMPARE(texto.size(), 256);
    QCOMPARE(texto[0x80], QChar(u'\u20AC'));
    QCOMPARE(texto[0x9F], QChar(u'\u0178'));
    // Windows-1252 assigns nothing to byte 81. It decodes to the character with the same number,
    // so it still survives the round trip.
    QCOMPARE(texto[0x81], QChar(u'\u0081'));
    QCOMPARE(paraWindows1252(texto), todos);
    // What the code page cannot hold becomes '?', as Windows writes it.
    QCOMPARE(paraWindows1252(u"a\u0142b\u0080"_s), QByteArray("a?b?"));
    // Includes U+0081, which comes from the unassigned byte 81 and so can be stored.
    for (const QChar c : texto)
        QVERIFY(cabeEmWindows1252(c));
    // U+0080 and U+009F do not fit because their bytes already stand for the euro sign and "Ÿ".
    for (const char16_t u : {u'\u0080', u'\u009F', u'\u0142', u'\u20AD', u'\uFFFF'})
        QVERIFY(!cabeEmWindows1252(QChar(u)));
}

QTEST_GUILESS_MAIN(TstIni)
#include "tst_ini.moc"
