/*
 * Drives the window and its search dialog against a fresh scenario for each test row: init() opens
 * the window and logs in, and the tests then choose agents by typing a code or through the
 * callback given to naProcura(), which works on the open dialog. They check what the operator sees
 * (code box, name, card, enabled commands, message boxes) together with what is left behind, such
 * as the agent's copy of the mobile file and open transactions. Agents 21 to 23 have names made of
 * overlapping words, which tells the search modes apart.
 */
#include "JanelaTeste.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "fixtures/CenarioJanela.h"
#include "fixtures/ModeloMobileTeste.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/FProcura.h"
#include "ui/ListaConsulta.h"
#include "ui/MaskEdit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Flattens each row to "code|text", the form campo() builds, in the order shown, so a comparison
// also checks the sorting.
QStringList linhasDaLista(const ListaConsulta *lista)
{
    QStringList linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        linhas << lista->topLevelItem(i)->text(0) + u'|' + lista->topLevelItem(i)->text(1);
    return linhas;
}

// The fixed digits plus a two-digit code make the fifteen-digit card: 21 gives "21|MARIA DA SILVA
// -  700000000000021". A code of another length would give a card of the wrong length.
QString campo(const QString &codigo, const QString &nome)
{
    return codigo + u'|' + nome + u"  -  7000000000000"_s + codigo;
}

} // namespace

// Choosing the agent on a real host database: by code, with the search dialog, the agent's
// copy of the working mobile file, and the date fields.
class TstSelecao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void codigoNaoCadastrado();
    void copiaDoAgenteFeitaDeNovo();
    void modosDeProcura_data();
    void modosDeProcura();
    void escolhaNaProcura_data();
    void escolhaNaProcura();
    void agenteSemCartaoNaProcura();
    void mudancaRecusadaVoltaAoAgente_data();
    void mudancaRecusadaVoltaAoAgente();
    void datas_data();
    void datas();

private:
    std::unique_ptr<CenarioJanela> m_c;
    std::unique_ptr<JanelaTeste> m_t;
};

void TstSelecao::init()
{
    m_c = std::make_unique<CenarioJanela>();
    m_t = std::make_unique<JanelaTeste>(m_c->configuracao());
    m_t->abre();
    m_t->login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    // The tests type into this box, so a login that did not take fails the row before its body
    // runs.
    QVERIFY(controle<QLineEdit>(m_t->janela(), "ECodProfissional")->isEnabled());
}

void TstSelecao::cleanup()
{
    // The window goes first, as it was built on the scenario's configuration.
    m_t.reset();
    m_c.reset();
}

void TstSelecao::codigoNaoCadastrado()
{
    auto &j = m_t->janela();
    m_t->escolhe(u"10"_s);
    m_t->escolhe(u"999"_s);

    // One message in all shows that choosing 10 raised none and that 999 raised its own only once.
    QCOMPARE(m_t->caixas.mensagens.size(), 1);
    QCOMPARE(m_t->caixas.mensagens[0].texto, u"Codigo não cadastrado"_s);
    QCOMPARE(m_t->caixas.mensagens[0].titulo, QString());
    QCOMPARE(m_t->caixas.mensagens[0].icone, Painel::Icone::Erro);
    QVERIFY(controle<QLineEdit>(j, "ECodProfissional")->hasFocus());
    // The agent chosen before stays, with his commands.
    QCOMPARE(controle<QLabel>(j, "LNomeProfissional")->text(), u"Ana Agente"_s);
    QCOMPARE(controle<QLabel>(j, "LCns")->text(), CenarioExportacao::Cns);
    QVERIFY(controle<QPushButton>(j, "BTransferirParaMobile")->isEnabled());
    // The refused lookup must not leave its transaction open on the host.
    QVERIFY(!m_t->dm().IBTransaction.inTransaction());
}

// Row 77 serves as a marker: it is written straight into the copy, and choosing agent 10 again
// must bring the count in bairros back to 0.
void TstSelecao::copiaDoAgenteFeitaDeNovo()
{
    const QString copia = QDir(m_c->ambiente().pasta()).filePath(CenarioJanela::CopiaAgente);
    m_t->escolhe(u"10"_s);
    QVERIFY(QFile::exists(copia));
    QCOMPARE(m_t->dm().FDConnection1.param(u"Database"_s), copia);
    QVERIFY(m_t->dm().FDConnection1.connected());

    // Work left in the copy by an earlier export is gone when the agent is chosen again.
    ArquivoSqlite(copia).executa(u"insert into bairros (codigo, nome) values (77, 'Velho')"_s);
    m_t->escolhe(u"10"_s);
    QCOMPARE(ArquivoSqlite(copia).valor(u"select count(*) from bairros"_s), u"0"_s);
    QCOMPARE(m_t->dm().FDConnection1.param(u"Database"_s), copia);
    // The working file must be without the row as well: the copy is made from it, so a row written
    // there would come back with each choice.
    QCOMPARE(ArquivoSqlite(m_c->arquivoTrabalho()).valor(u"select count(*) from bairros"_s),
             u"0"_s);
    QCOMPARE(m_t->caixas.mensagens.size(), 0);
}

void TstSelecao::modosDeProcura_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");

    const QString mariaDaSilva = campo(u"21"_s, u"MARIA DA SILVA"_s);
    const QString silvaMaria = campo(u"22"_s, u"SILVA MARIA"_s);
    const QString marianaSouza = campo(u"23"_s, u"MARIANA SOUZA"_s);
    // Only agents marked for the tablets and active, by name.
    QTest::newRow("lista inteira")
        << u"RBTrecho"_s << QString() << QStringList{mariaDaSilva, marianaSouza, silvaMaria};
    QTest::newRow("trecho do nome")
        << u"RBTrecho"_s << u"silva"_s << QStringList{mariaDaSilva, silvaMaria};
    // SILVA MARIA contains the text but does not begin with it, so it is left out; MARIANA SOUZA
    // is found, as the text need not be a whole word.
    QTest::newRow("inicio do nome")
        << u"RBNome"_s << u"maria"_s << QStringList{mariaDaSilva, marianaSouza};
    // The outer blanks are ignored, other words may stand between, and the order counts: MARIA DA
    // SILVA matches, SILVA MARIA does not.
    QTest::newRow("qualquer palavra, na ordem")
        << u"RBQualquer"_s << u" maria silva "_s << QStringList{mariaDaSilva};
    // Here the blank is part of the text sought, and DA breaks it up in MARIA DA SILVA, so nothing
    // is found.
    QTest::newRow("trecho com as palavras juntas")
        << u"RBTrecho"_s << u"maria silva"_s << QStringList();
}

void TstSelecao::modosDeProcura()
{
    QFETCH(QString, modo);
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);

    QStringList lista;
    m_t->naProcura([&](TFProcura &p) {
        p.findChild<QRadioButton *>(modo)->setChecked(true);
        QVERIFY(p.Edit1->hasFocus());
        QTest::keyClicks(p.Edit1, texto);
        // Read before Escape, while the dialog still shows its result.
        lista = linhasDaLista(p.DBLookupListBox1);
        QTest::keyClick(p.Edit1, Qt::Key_Escape);
        QVERIFY(!p.isVisible());
    });
    QCOMPARE(lista, achados);
    // Escape chooses nothing.
    QVERIFY(controle<QLineEdit>(m_t->janela(), "ECodProfissional")->text().isEmpty());
    QVERIFY(!m_t->procura().IBTProcura.inTransaction());
}

void TstSelecao::escolhaNaProcura_data()
{
    QTest::addColumn<bool>("duploClique");
    QTest::newRow("enter") << false;
    QTest::newRow("duplo clique") << true;
}

void TstSelecao::escolhaNaProcura()
{
    QFETCH(bool, duploClique);
    auto &j = m_t->janela();
    m_t->naProcura([&](TFProcura &p) {
        p.RBQualquer->setChecked(true);
        QTest::keyClicks(p.Edit1, u"mariana"_s);
        // A single row makes item 0 the agent 23 that both ways of choosing must return.
        QCOMPARE(p.DBLookupListBox1->topLevelItemCount(), 1);
        if (duploClique) {
            auto *lista = p.DBLookupListBox1;
            // The rows are laid out when the view next paints.
            QTRY_VERIFY(!lista->visualItemRect(lista->topLevelItem(0)).isEmpty());
            const QRect linha = lista->visualItemRect(lista->topLevelItem(0));
            // An item view takes a double click only after the press of its first click.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, linha.center());
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, linha.center());
        } else {
            // Enter in the text goes into the list; Enter there chooses.
            QTest::keyClick(p.Edit1, Qt::Key_Return);
            QVERIFY(p.DBLookupListBox1->hasFocus());
            QTest::keyClick(p.DBLookupListBox1, Qt::Key_Return);
        }
        QVERIFY(!p.isVisible());
    });
    QCOMPARE(m_t->procura().ProcuraRetorno, u"23"_s);
    QCOMPARE(controle<QLineEdit>(j, "ECodProfissional")->text(), u"23"_s);
    QCOMPARE(controle<QLabel>(j, "LNomeProfissional")->text(), u"MARIANA SOUZA"_s);
    QCOMPARE(controle<QLabel>(j, "LCns")->text(), u"700000000000023"_s);
    QVERIFY(controle<QPushButton>(j, "BTransferirParaMobile")->isEnabled());
    QVERIFY(!m_t->procura().IBTProcura.inTransaction());
    QCOMPARE(m_t->caixas.mensagens.size(), 0);
}

void TstSelecao::agenteSemCartaoNaProcura()
{
    // Done before the dialog opens, so that the search reads the card as null.
    m_c->executa(u"update profissionais set cns = null where codigo = 22"_s);
    QStringList lista;
    m_t->naProcura([&](TFProcura &p) {
        QTest::keyClicks(p.Edit1, u"silva"_s);
        lista = linhasDaLista(p.DBLookupListBox1);
    });
    // Without a card the entry is the bare name, with no separator; the null must neither blank
    // the name nor drop the agent from the list.
    QCOMPARE(lista, (QStringList{campo(u"21"_s, u"MARIA DA SILVA"_s), u"22|SILVA MARIA"_s}));
}

void TstSelecao::mudancaRecusadaVoltaAoAgente_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<bool>("pelaProcura");
    QTest::newRow("código digitado") << u"10"_s << false;
    QTest::newRow("escolhido na procura") << u"10"_s << true;
    QTest::newRow("nenhum ACS antes") << QString() << false;
}

// Another operation starts while the operator changes the agent (a scheduled run, with the
// search dialog open): the code box never names an agent other than the one shown, whose card
// the commands would use.
void TstSelecao::mudancaRecusadaVoltaAoAgente()
{
    QFETCH(QString, antes);
    QFETCH(bool, pelaProcura);
    auto &j = m_t->janela();
    if (!antes.isEmpty())
        m_t->escolhe(antes);
    const QString nome = controle<QLabel>(j, "LNomeProfissional")->text();
    const QString cartao = controle<QLabel>(j, "LCns")->text();

    std::optional<OperacaoEmAndamento> outra;
    if (pelaProcura) {
        m_t->naProcura([&](TFProcura &p) {
            // Begins only once the dialog is open, so it is the choice itself that meets the other
            // operation.
            outra.emplace(u"sincronização"_s);
            QTest::keyClicks(p.Edit1, u"mariana"_s);
            QTest::keyClick(p.Edit1, Qt::Key_Return);
            QTest::keyClick(p.DBLookupListBox1, Qt::Key_Return);
        });
    } else {
        outra.emplace(u"sincronização"_s);
        m_t->escolhe(u"23"_s);
    }
    // Ended before the checks, so they look at the window once the other operation is over.
    outra.reset();

    QCOMPARE(m_t->caixas.textos(),
             QStringList{u"Aguarde: já há uma operação em andamento (sincronização)."_s});
    QCOMPARE(controle<QLineEdit>(j, "ECodProfissional")->text(), antes);
    QCOMPARE(controle<QLabel>(j, "LNomeProfissional")->text(), antes.isEmpty() ? QString() : nome);
    QCOMPARE(controle<QLabel>(j, "LCns")->text(), antes.isEmpty() ? QString() : cartao);
    // The commands follow the agent shown: with 10 they stay enabled, with nobody chosen they stay
    // disabled.
    QCOMPARE(controle<QPushButton>(j, "BTransferirParaMobile")->isEnabled(), !antes.isEmpty());
    QCOMPARE(controle<QPushButton>(j, "BBaixarArquivoFtp")->isEnabled(), !antes.isEmpty());
}

void TstSelecao::datas_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("aoSair");
    QTest::newRow("data valida fica") << u"01/02/2024"_s << u"01/02/2024"_s;
    // February has no day 31, so the date is cleared; an empty box still holds the slashes and
    // blanks of its mask.
    QTest::newRow("dia que nao existe") << u"31/02/2024"_s << u"  /  /    "_s;
    QTest::newRow("em branco fica em branco") << QString() << u"  /  /    "_s;
    // Day and month without a year are not completed but cleared.
    QTest::newRow("pela metade") << u"0102"_s << u"  /  /    "_s;
    // All three parts are present, so 1 and 2 are padded to 01 and 02.
    QTest::newRow("digitos soltos completados") << u"1 /2 /2024"_s << u"01/02/2024"_s;
}

void TstSelecao::datas()
{
    QFETCH(QString, digitado);
    QFETCH(QString, aoSair);
    auto &j = m_t->janela();
    m_t->escolhe(u"10"_s);
    for (MaskEdit *campoData :
         {controle<MaskEdit>(j, "MEDataInicial"), controle<MaskEdit>(j, "MEDataFinal")}) {
        campoData->setFocus();
        // The date is settled on leaving the box, so it must really have the focus before Tab is
        // sent.
        QTRY_VERIFY(campoData->hasFocus());
        campoData->setText(digitado);
        QTest::keyClick(campoData, Qt::Key_Tab);
        QVERIFY(!campoData->hasFocus());
        QCOMPARE(campoData->texto(), aoSair);
    }
}

QTEST_MAIN(TstSelecao)
#include "tst_selecao.moc"
