#include "JanelaTeste.h"
#include "base/Ini.h"
#include "fixtures/Arquivos.h"
#include "fixtures/CenarioJanela.h"
#include "fixtures/SenhasDificeis.h"
#include "fixtures/ServidorFtp.h"
#include "transfer/ContaConexao.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/PaginaConexao.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {} // namespace

// The "Conexão" page saving the FTP account, through the real window, logged in with the service
// password: every password the boxes take is saved whole and comes back into them; one the file
// cannot hold changes nothing and the operator is told.
class TstConexaoJanela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void gravar_data();
    void gravar();
    void gravarRecusado_data();
    void gravarRecusado();
    void testarConexao();

private:
    // Types the text into the box, key by key, as the operator does.
    void digita(const char *caixa, const QString &texto);
    // Types the three boxes and clicks "Gravar".
    void grava(const QString &usuario, const QString &senha, const QString &host);

    std::unique_ptr<CenarioJanela> m_cenario;
    std::unique_ptr<JanelaTeste> m_janela;
    QString m_config;
};

void TstConexaoJanela::initTestCase()
{
    m_cenario = std::make_unique<CenarioJanela>();
    m_janela = std::make_unique<JanelaTeste>(m_cenario->configuracao());
    m_janela->abre();
    m_janela->login(u"tecnico"_s, CenarioJanela::SenhaServico);
    auto *abas = controle<QTabWidget>(m_janela->janela(), "PageControl1");
    QVERIFY(abas->isTabVisible(abas->indexOf(controle<QWidget>(m_janela->janela(), "TSConexao"))));
    m_janela->mostraPagina("TSConexao");
    m_config = m_cenario->configuracao().arquivoConfig();
}

void TstConexaoJanela::cleanupTestCase()
{
    m_janela.reset();
    m_cenario.reset();
}

void TstConexaoJanela::init()
{
    // The account of the last save, other than any the test types.
    GravaContaFtp(m_cenario->configuracao(), u"velho"_s, u"velha"_s, u"ftp.velho"_s);
    m_janela->caixas.mensagens.clear();
}

void TstConexaoJanela::digita(const char *caixa, const QString &texto)
{
    auto *campo = controle<QLineEdit>(m_janela->janela(), caixa);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    // Each character with its own text: keyClicks would pass it through Latin-1.
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(campo->text(), texto);
}

void TstConexaoJanela::grava(const QString &usuario, const QString &senha, const QString &host)
{
    digita("EUser", usuario);
    digita("EPassword", senha);
    digita("EHost", host);
    QTest::mouseClick(controle<QPushButton>(m_janela->janela(), "BGravarConexao"), Qt::LeftButton);
}

void TstConexaoJanela::gravar_data()
{
    LinhasSenhasDificeis();
}

void TstConexaoJanela::gravar()
{
    QFETCH(QString, chave);
    QFETCH(QString, senha);
    const Configuracao c = m_cenario->configuracao();
    GravaIni(c.arquivoImplantacao(), u"Criptografia"_s, u"Chave"_s, chave);

    grava(u"novo"_s, senha, u"ftp.novo"_s);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_janela->caixas.textos(), QStringList());
    const ContaFtp conta = LeContaFtp(c);
    QCOMPARE(conta.usuario, u"novo"_s);
    QCOMPARE(conta.senha, senha);
    QCOMPARE(conta.host, u"ftp.novo"_s);
    // Into the boxes again, as the next showing of the window fills them.
    controle<QLineEdit>(m_janela->janela(), "EPassword")->clear();
    controle<PaginaConexao>(m_janela->janela(), "TSConexao")->preencheContaFtp();
    QCOMPARE(controle<QLineEdit>(m_janela->janela(), "EPassword")->text(), senha);
}

void TstConexaoJanela::gravarRecusado_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("senha fora do Windows-1252")
        << u"novo"_s << u"łódź"_s << u"Escolha outra senha"_s;
    QTest::newRow("usuario fora do Windows-1252")
        << u"nowy użytkownik"_s << u"agentes"_s << u"Windows-1252"_s;
}

void TstConexaoJanela::gravarRecusado()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, motivo);
    const QByteArray antes = LeArquivo(m_config, ArquivoAusente);

    grava(usuario, senha, u"ftp.novo"_s);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_janela->caixas.mensagens.size(), 1);
    QVERIFY2(m_janela->caixas.mensagens[0].texto.contains(motivo),
             qPrintable(m_janela->caixas.mensagens[0].texto));
    QCOMPARE(m_janela->caixas.mensagens[0].icone, Painel::Icone::Erro);
    QCOMPARE(LeArquivo(m_config, ArquivoAusente), antes);
}

// The deployment checked with the account as typed, before it is saved: a wrong password is
// named with its fix, the right one passes, and the file stays as it was.
void TstConexaoJanela::testarConexao()
{
    const ContaFtp conta = m_cenario->servidor().conta();
    const QByteArray antes = LeArquivo(m_config, ArquivoAusente);
    auto *testar = controle<QPushButton>(m_janela->janela(), "BTestarConexao");
    digita("EUser", conta.usuario);
    digita("EHost", conta.host);

    digita("EPassword", u"errada"_s);
    QTest::mouseClick(testar, Qt::LeftButton);
    QCOMPARE(m_janela->caixas.mensagens.size(), 1);
    const QString falha = m_janela->caixas.mensagens[0].texto;
    QCOMPARE(m_janela->caixas.mensagens[0].icone, Painel::Icone::Aviso);
    QVERIFY2(falha.startsWith(u"Há o que corrigir"_s), qPrintable(falha));
    QCOMPARE(falha.count(u"FALHA  "_s), 1);
    QVERIFY2(falha.contains(u"FALHA  Servidor FTP: "_s) && falha.contains(u"conta-ftp"_s),
             qPrintable(falha));

    m_janela->caixas.mensagens.clear();
    digita("EPassword", conta.senha);
    QTest::mouseClick(testar, Qt::LeftButton);
    QCOMPARE(m_janela->caixas.mensagens.size(), 1);
    const QString certo = m_janela->caixas.mensagens[0].texto;
    QVERIFY2(certo.startsWith(u"Tudo certo."_s), qPrintable(certo));
    QVERIFY(certo.contains(u"OK     Pasta Quelo/AgenteSaude do FTP"_s));
    QVERIFY(!certo.contains(conta.senha));
    QCOMPARE(LeArquivo(m_config, ArquivoAusente), antes);
}

QTEST_MAIN(TstConexaoJanela)
#include "tst_conexaojanela.moc"
