#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Windows1252.h"

#include <algorithm>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keys of every kind: the program's default, ASCII, Latin-1, one beyond Latin-1 (the euro
// sign), one character, longer than the texts.
const QStringList Chaves{u"Qm7"_s, u"k#9"_s, u"Zé\u00FF"_s, u"€x1"_s, u"a"_s, u"chave-longa"_s};

// What an INI value cannot hold.
bool foraDoIni(QChar c)
{
    return c == u'\0' || c == u'\r' || c == u'\n' || !cabeEmWindows1252(c);
}

bool cabeNoIni(const QString &texto)
{
    return std::none_of(texto.cbegin(), texto.cend(), foraDoIni);
}

} // namespace

// The scrambler of the passwords in the INI files: its own inverse, the plain scrambler's
// result wherever that could be stored, and a storable result for every storable password.
class TstCriptografia : public QObject
{
    Q_OBJECT

private slots:
    void textosAteTresCaracteres();
    void cadaCaractereComCadaChave();
    void casos_data();
    void casos();
    void valoresAntigos_data();
    void valoresAntigos();
    void senhaParaIni_data();
    void senhaParaIni();
    void recusaChaveVazia();
};

void TstCriptografia::textosAteTresCaracteres()
{
    // Every text of printable ASCII characters up to three long, with every key.
    QStringList textos{QString()};
    QStringList ultimos{QString()};
    for (int tamanho = 1; tamanho <= 3; ++tamanho) {
        QStringList novos;
        for (const QString &t : std::as_const(ultimos)) {
            for (char16_t c = u' '; c <= u'~'; ++c)
                novos << t + QChar(c);
        }
        textos += novos;
        ultimos = novos;
    }
    QCOMPARE(textos.size(), 1 + 95 + 95 * 95 + 95 * 95 * 95);

    qsizetype comoAntes = 0;
    for (const QString &chave : Chaves) {
        for (const QString &texto : std::as_const(textos)) {
            const QString ini = CriptografaIni(texto, chave);
            if (CriptografaIni(ini, chave) != texto)
                QFAIL(qPrintable(u"not undone: \"%1\", key %2"_s.arg(texto, chave)));
            if (!cabeNoIni(ini))
                QFAIL(qPrintable(u"not storable: \"%1\", key %2"_s.arg(texto, chave)));
            const QString antigo = Criptografa(texto, chave);
            if (cabeNoIni(antigo)) {
                ++comoAntes;
                if (ini != antigo)
                    QFAIL(qPrintable(
                        u"differs from the plain scrambler: \"%1\", key %2"_s.arg(texto, chave)));
            }
        }
    }
    // The comparison with the plain scrambler was made, not skipped (the key with the euro sign
    // alone leaves nearly every text outside the code page).
    QVERIFY(comoAntes > 3 * textos.size());
}

void TstCriptografia::cadaCaractereComCadaChave()
{
    // Every 16-bit unit, at every place of every key: undone by a second pass, and left as it
    // is exactly when it or its scrambled form is one the file cannot hold.
    for (const QString &chave : Chaves) {
        for (qsizetype posicao = 0; posicao < chave.size(); ++posicao) {
            const QString prefixo(posicao, u'x');
            const char16_t k = chave[posicao].unicode();
            for (char32_t u = 0; u <= 0xFFFF; ++u) {
                const QChar c(static_cast<char16_t>(u));
                const QString ini = CriptografaIni(prefixo + c, chave);
                const QChar m(static_cast<char16_t>(u ^ k));
                const QChar esperado = foraDoIni(c) || foraDoIni(m) ? c : m;
                if (ini.back() != esperado || CriptografaIni(ini, chave).back() != c)
                    QFAIL(qPrintable(u"U+%1 at %2 of key %3"_s.arg(
                        QString::number(u, 16), QString::number(posicao), chave)));
            }
        }
    }
}

void TstCriptografia::casos_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("plano");
    QTest::addColumn<QString>("ini");
    // "g" with "m" gives LF: kept, and only that character.
    QTest::newRow("LF") << u"agentes"_s << u"Qm7"_s << u"0\nR?\u0019R\""_s << u"0gR?\u0019R\""_s;
    QTest::newRow("CR") << u"\\x"_s << u"Qm7"_s << u"\r\u0015"_s << u"\\\u0015"_s;
    // Equal to its key character: both keep it.
    QTest::newRow("NUL") << u"Qm7Q"_s << u"Qm7"_s << u"Qm7Q"_s << u"Qm7Q"_s;
    // "á" with "a" gives U+0080, which the code page lacks; "é" with "a" gives U+0088.
    QTest::newRow("fora do Windows-1252") << u"áé"_s << u"a"_s << u"\u0080\u0088"_s << u"áé"_s;
    // The euro sign with an ASCII key leaves the code page.
    QTest::newRow("euro") << u"€"_s << u"Qm7"_s << u"\u20FD"_s << u"€"_s;
    // Blanks and quotes are the file's to quote, not the scrambler's.
    QTest::newRow("espaço e aspas") << u"q\u0015"_s << u"Qm7"_s << u" x"_s << u" x"_s;
    QTest::newRow("vazio") << QString() << u"Qm7"_s << QString() << QString();
}

void TstCriptografia::casos()
{
    QFETCH(QString, senha);
    QFETCH(QString, chave);
    QFETCH(QString, plano);
    QFETCH(QString, ini);
    QCOMPARE(Criptografa(senha, chave), plano);
    QCOMPARE(CriptografaIni(senha, chave), ini);
    QCOMPARE(CriptografaIni(ini, chave), senha);
}

void TstCriptografia::valoresAntigos_data()
{
    // Values as the program stored them before, read back.
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("senha");
    QTest::newRow("senha123") << u"\"\bY9\f\u0006c^"_s << u"Qm7"_s << u"senha123"_s;
    QTest::newRow("igual a chave no comeco")
        << u"Q\u0018R=\u0002\u0005a_\u0003"_s << u"Qm7"_s << u"Quelo2024"_s;
    QTest::newRow("com espaco") << u"\"^Y9-\u0017\u001F\u0018A4m"_s << u"Qm7"_s << u"s3nh@ Nuvem"_s;
    QTest::newRow("acentos") << u"<\fÐ²"_s << u"Qm7"_s << u"maçã"_s;
    QTest::newRow("outra chave") << u"8BÃ\u000FF\u001AZ"_s << u"k#9"_s << u"Saúde#1"_s;
}

void TstCriptografia::valoresAntigos()
{
    QFETCH(QString, guardado);
    QFETCH(QString, chave);
    QFETCH(QString, senha);
    QCOMPARE(Criptografa(guardado, chave), senha);
    QCOMPARE(CriptografaIni(guardado, chave), senha);
    // Stored again, the same value.
    QCOMPARE(SenhaParaIni(senha, chave), guardado);
}

void TstCriptografia::senhaParaIni_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("comum") << u"agentes"_s << true;
    QTest::newRow("Windows-1252 acima de U+00FF") << u"€Ÿœ"_s << true;
    QTest::newRow("quebra de linha") << u"a\nb"_s << false;
    QTest::newRow("retorno") << u"ab\r"_s << false;
    QTest::newRow("nulo") << u"a\0b"_s << false;
    QTest::newRow("fora do Windows-1252") << u"łódź"_s << false;
    QTest::newRow("controle C1") << u"a\u0085"_s << false;
}

void TstCriptografia::senhaParaIni()
{
    QFETCH(QString, senha);
    QFETCH(bool, aceita);
    for (const QString &chave : Chaves) {
        if (aceita) {
            const QString guardada = SenhaParaIni(senha, chave);
            QVERIFY(cabeNoIni(guardada));
            QCOMPARE(CriptografaIni(guardada, chave), senha);
            continue;
        }
        try {
            SenhaParaIni(senha, chave);
            QFAIL("accepted");
        } catch (const Erro &e) {
            QVERIFY2(e.mensagem().contains(u"Escolha outra senha"_s), qPrintable(e.mensagem()));
            QVERIFY(!e.mensagem().contains(senha));
        }
    }
}

void TstCriptografia::recusaChaveVazia()
{
    QVERIFY_THROWS_EXCEPTION(Erro, CriptografaIni(u"senha"_s, QString()));
    QVERIFY_THROWS_EXCEPTION(Erro, SenhaParaIni(u"senha"_s, QString()));
}

QTEST_GUILESS_MAIN(TstCriptografia)
#include "tst_criptografia.moc"
