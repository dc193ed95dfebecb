#include "JanelaTeste.h"
#include "fixtures/CenarioJanela.h"
#include "fixtures/ServidorFtp.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The window open and logged in, agent 10 chosen and January as the period.
void abreComAgente10(JanelaTeste &t)
{
    t.abre();
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    t.escolhe(u"10"_s);
    controle<MaskEdit>(t.janela(), "MEDataInicial")->setText(u"01/01/2024"_s);
    controle<MaskEdit>(t.janela(), "MEDataFinal")->setText(u"31/01/2024"_s);
}

} // namespace

// The single-agent commands from the window, against a real host database and FTP server.
class TstComandos : public QObject
{
    Q_OBJECT

private slots:
    void verificacoesDaExportacao_data();
    void verificacoesDaExportacao();
    void exportacaoCompleta();
    void exportacaoLongaMostraOLogInteiro();
    void importacaoMostraOResultado();
    void agenteConferidoNoInicio();
};

void TstComandos::verificacoesDaExportacao_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    // Checked in this order, the first missing one told alone.
    QTest::newRow("nada preenchido") << QString() << QString() << QString()
                                     << u"Informe a data inicial!"_s << u"MEDataInicial"_s;
    QTest::newRow("sem data final") << u"01/01/2024"_s << QString() << u"10"_s
                                    << u"Informe a data final!"_s << u"MEDataFinal"_s;
    QTest::newRow("sem profissional") << u"01/01/2024"_s << u"31/01/2024"_s << QString()
                                      << u"Informe o profissional!"_s << u"ECodProfissional"_s;
}

void TstComandos::verificacoesDaExportacao()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);

    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    t.escolhe(u"10"_s);
    controle<MaskEdit>(j, "MEDataInicial")->setText(de);
    controle<MaskEdit>(j, "MEDataFinal")->setText(ate);
    controle<QLineEdit>(j, "ECodProfissional")->setText(codigo);

    QTest::mouseClick(controle<QPushButton>(j, "BTransferirParaMobile"), Qt::LeftButton);

    QCOMPARE(t.caixas.textos(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    // Stopped before anything was saved or sent.
    QCOMPARE(c.linhasHost(u"select * from ParametrosMobile"_s), QStringList());
    QCOMPARE(controle<QProgressBar>(j, "Gauge2")->value(), 0);
}

void TstComandos::exportacaoCompleta()
{
    CenarioJanela c;
    c.usaNuvem();
    JanelaTeste t(c.configuracao());
    auto &j = t.janela();
    abreComAgente10(t);
    t.mostraPagina("TSOpcoes");
    QTest::mouseClick(controle<QCheckBox>(j, "CBCartaoSusTodos"), Qt::LeftButton);
    t.mostraPagina("TSUnico");
    t.caixas.mensagens.clear();
    // An import asked for while the export answers the window is refused, not started.
    QMetaObject::invokeMethod(controle<QPushButton>(j, "BBaixarArquivoFtp"), &QPushButton::click,
                              Qt::QueuedConnection);

    QTest::mouseClick(controle<QPushButton>(j, "BTransferirParaMobile"), Qt::LeftButton);

    QCOMPARE(t.caixas.textos(),
             (QStringList{u"Aguarde: já há uma operação em andamento (exportação)."_s,
                          u"Processo concluído!"_s}));
    QVERIFY(c.enviado());
    QCOMPARE(controle<QProgressBar>(j, "Gauge2")->maximum(), 2);
    QCOMPARE(controle<QProgressBar>(j, "Gauge2")->value(), 2);
    QVERIFY(!controle<QPlainTextEdit>(j, "Memo1")->toPlainText().isEmpty());
    // The options on screen were kept before the export.
    QCOMPARE(c.linhasHost(u"select * from ParametrosMobile"_s),
             QStringList{u"1||||Não|Não|Sim|Sim|Sim|Não|Não|Não"_s});
    QCOMPARE(c.valorModelo(u"select SusTodos from profissionais"_s), u"Sim"_s);
}

// A long export: every line of the run reaches the log pane, once and in the run's order, the
// pane holds them all when the closing box comes up, and they went in as a few blocks, not
// one change of the pane per line.
void TstComandos::exportacaoLongaMostraOLogInteiro()
{
    CenarioJanela c;
    c.usaNuvem();
    constexpr int Moradores = 3000;
    // Codes 1001 on, named in code order, each with a card of its own.
    c.executa(u"insert into pessoas (codigo, nome, tipocadastro, area, microarea, cartaosus) "
              "with d as (select 0 as x from rdb$database union all select 1 from rdb$database "
              "union all select 2 from rdb$database union all select 3 from rdb$database "
              "union all select 4 from rdb$database union all select 5 from rdb$database "
              "union all select 6 from rdb$database union all select 7 from rdb$database "
              "union all select 8 from rdb$database union all select 9 from rdb$database), "
              "n as (select a.x * 1000 + b.x * 100 + e.x * 10 + f.x + 1 as i "
              "from d a, d b, d e, d f) "
              "select 1000 + i, 'MORADOR ' || lpad(i, 5, '0'), 'Pessoa', '1', '2', "
              "'7000000000' || lpad(1000 + i, 5, '0') from n where i <= %1"_s.arg(Moradores));
    JanelaTeste t(c.configuracao());
    auto &j = t.janela();
    abreComAgente10(t);
    t.mostraPagina("TSOpcoes");
    QTest::mouseClick(controle<QCheckBox>(j, "CBCartaoSusTodos"), Qt::LeftButton);
    t.mostraPagina("TSUnico");
    auto *memo = controle<QPlainTextEdit>(j, "Memo1");
    QString naCaixa;
    t.caixas.aoGravar = [&](const CaixaMensagem::Mensagem &m) {
        if (m.texto == u"Processo concluído!"_s)
            naCaixa = memo->toPlainText();
    };
    int mudancas = 0;
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo,
                     [&mudancas] { ++mudancas; });

    QTest::mouseClick(controle<QPushButton>(j, "BTransferirParaMobile"), Qt::LeftButton);

    QCOMPARE(t.caixas.textos(), QStringList{u"Processo concluído!"_s});
    const QString log = memo->toPlainText();
    QCOMPARE(naCaixa, log);
    QStringList esperadas, moradores;
    for (int i = 1; i <= Moradores; ++i)
        esperadas << u"insere pessoa %1 - MORADOR %2"_s.arg(1000 + i).arg(i, 5, 10, QChar(u'0'));
    const QStringList linhas = log.split(u'\n');
    for (const QString &linha : linhas) {
        if (linha.contains(u" - MORADOR "_s))
            moradores << linha;
    }
    QCOMPARE(moradores, esperadas);
    QVERIFY2(mudancas < Moradores / 10,
             qPrintable(u"%1 changes of the pane for %2 lines"_s.arg(mudancas).arg(linhas.size())));
}

void TstComandos::importacaoMostraOResultado()
{
    CenarioJanela c;
    c.usaNuvem();
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    t.escolhe(u"10"_s);

    // Nothing on the server for this agent: the import's reason is shown as it came.
    QTest::mouseClick(controle<QPushButton>(j, "BBaixarArquivoFtp"), Qt::LeftButton);

    QCOMPARE(t.caixas.textos(),
             QStringList{u"Problemas ao baixar Base de Dados! "_s + CenarioJanela::CopiaAgente});
    QCOMPARE(controle<QProgressBar>(j, "Gauge2")->maximum(), 2);
    QCOMPARE(controle<QProgressBar>(j, "Gauge2")->value(), 1);
}

// The card names the agent's file: one changed on the host after the agent was chosen is shown
// first and the command waits for a second click, so one agent's people never go under another
// agent's card.
void TstComandos::agenteConferidoNoInicio()
{
    CenarioJanela c;
    c.usaNuvem();
    JanelaTeste t(c.configuracao());
    auto &j = t.janela();
    abreComAgente10(t);
    // Without a card option nobody would be sent, and the export would stop.
    controle<QCheckBox>(j, "CBCartaoSusTodos")->setChecked(true);
    const QString novoCartao = u"700000000000099"_s;
    c.executa(u"update profissionais set cns = '%1' where codigo = 10"_s.arg(novoCartao));
    const QString aviso = u"Os dados do ACS mudaram no Quelo e a tela foi atualizada. Confira o "
                          u"nome e o cartão e clique de novo."_s;

    auto *transferir = controle<QPushButton>(j, "BTransferirParaMobile");
    QTest::mouseClick(transferir, Qt::LeftButton);
    QCOMPARE(t.caixas.textos(), QStringList{aviso});
    QVERIFY(!c.enviado());
    QCOMPARE(controle<QLabel>(j, "LCns")->text(), novoCartao);

    // Shown, it is the agent the second click exports, under his new card.
    t.caixas.mensagens.clear();
    QTest::mouseClick(transferir, Qt::LeftButton);
    QCOMPARE(t.caixas.textos(), QStringList{u"Processo concluído!"_s});
    QVERIFY(!c.enviado());
    QVERIFY(QFile::exists(
        c.servidor().caminho(QString(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns))
                                 .replace(CenarioExportacao::Cns, novoCartao))));

    // The import likewise, for a name changed.
    c.executa(u"update profissionais set nome = 'ANA RENOMEADA' where codigo = 10"_s);
    t.caixas.mensagens.clear();
    QTest::mouseClick(controle<QPushButton>(j, "BBaixarArquivoFtp"), Qt::LeftButton);
    QCOMPARE(t.caixas.textos(), QStringList{aviso});
    QCOMPARE(controle<QLabel>(j, "LNomeProfissional")->text(), u"ANA RENOMEADA"_s);
}

QTEST_MAIN(TstComandos)
#include "tst_comandos.moc"
