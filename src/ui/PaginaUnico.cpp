#include "ui/PaginaUnico.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "context/ParametrosMobileHost.h"
#include "export/ExportaParaMobile.h"
#include "import/ImportaDoMobile.h"
#include "mobile/CopiaAgente.h"
#include "sql/Redefine.h"
#include "ui/CaixaMensagem.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/FProcura.h"
#include "ui/ListaConsulta.h"
#include "ui/MaskEdit.h"
#include "ui/RelatorioErros.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

PaginaUnico::PaginaUnico(ContextoJanela &contexto, QWidget *parent)
    : QWidget(parent), m_contexto(contexto)
{
    setObjectName(u"TSUnico"_s);
    Label3 = rotulo(u"Label3"_s, u"Profissional:"_s);
    ECodProfissional = cria<QLineEdit>(u"ECodProfissional"_s);
    ECodProfissional->setFixedWidth(80);
    SPProfissional = cria<QToolButton>(u"SPProfissional"_s);
    // A speed button: clicking it leaves the focus where it was.
    SPProfissional->setFocusPolicy(Qt::NoFocus);
    SPProfissional->setAutoRaise(true);
    SPProfissional->setIcon(
        QIcon::fromTheme(u"edit-find"_s, style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    LNomeProfissional = rotulo(u"LNomeProfissional"_s, u"LNomeProfissional"_s);
    // A fixed size keeps the row from shifting when names of different lengths are shown.
    LNomeProfissional->setFixedSize(420, 18);
    Label6 = rotulo(u"Label6"_s, u"CNS:"_s);
    LCns = rotulo(u"LCns"_s, u"____"_s);
    for (QLabel *destaque : {LNomeProfissional, LCns}) {
        QFont f = destaque->font();
        f.setBold(true);
        destaque->setFont(f);
    }
    Label4 = rotulo(u"Label4"_s, u"De:"_s);
    MEDataInicial = cria<MaskEdit>(u"MEDataInicial"_s, u"99/99/9999"_s);
    Label5 = rotulo(u"Label5"_s, u"Até:"_s);
    MEDataFinal = cria<MaskEdit>(u"MEDataFinal"_s, u"99/99/9999"_s);
    MEDataInicial->setFixedWidth(80);
    MEDataFinal->setFixedWidth(80);
    BTransferirParaMobile =
        botao(u"BTransferirParaMobile"_s, u"Transferir do Quelo e enviar para Nuvem"_s);
    BBaixarArquivoFtp = botao(u"BBaixarArquivoFtp"_s, u"Baixar da Nuvem e receber no Quelo"_s);

    auto *grade = new QGridLayout;
    grade->addWidget(Label3, 0, 0);
    // A row of its own lets code, search button and name share one grid cell; the stretch at its
    // end takes the spare width and keeps them together on the left.
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(ECodProfissional);
    codigo->addWidget(SPProfissional);
    codigo->addWidget(LNomeProfissional);
    codigo->addStretch(1);
    grade->addLayout(codigo, 0, 1);
    grade->addWidget(Label6, 1, 0);
    grade->addWidget(LCns, 1, 1);
    auto *datas = new QHBoxLayout;
    grade->addWidget(Label4, 2, 0);
    datas->addWidget(MEDataInicial);
    datas->addSpacing(16);
    datas->addWidget(Label5);
    datas->addWidget(MEDataFinal);
    datas->addStretch(1);
    grade->addLayout(datas, 2, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BTransferirParaMobile);
    botoes->addWidget(BBaixarArquivoFtp);
    botoes->addStretch(1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addSpacing(8);
    l->addLayout(botoes);
    l->addStretch(1);

    // The page sees the events of these three fields before they do. The list's element type is
    // spelled out because the pointers are of different classes, from which the loop could not
    // deduce a common type.
    for (QWidget *campo :
         std::initializer_list<QWidget *>{ECodProfissional, MEDataInicial, MEDataFinal})
        campo->installEventFilter(this);
    m_contexto.liga(SPProfissional, &QToolButton::clicked, this, [this] { SPProfissionalClick(); });
    m_contexto.liga(BTransferirParaMobile, &QPushButton::clicked, this,
                    [this] { BTransferirParaMobileClick(); });
    m_contexto.liga(BBaixarArquivoFtp, &QPushButton::clicked, this,
                    [this] { BBaixarArquivoFtpClick(); });
}

void PaginaUnico::habilitaItens()
{
    ECodProfissional->setEnabled(true);
    SPProfissional->setEnabled(true);
    // With either text empty, the commands and dates keep the state they had; this method only
    // enables, and disabling is left to desabilitaItens.
    if (!ECodProfissional->text().isEmpty() && !LNomeProfissional->text().isEmpty())
        habilitaComandos(true);
}

// The dates go with the commands, while the code field and search button are left out, so an agent
// can still be chosen when these four are off.
void PaginaUnico::habilitaComandos(bool habilitados)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BTransferirParaMobile, BBaixarArquivoFtp,
                                                       MEDataInicial, MEDataFinal})
        w->setEnabled(habilitados);
}

// No exit check runs on the way: a field that loses the focus here is already disabled when its
// FocusOut arrives, and eventFilter ignores that case.
void PaginaUnico::desabilitaItens()
{
    // In this order: a field disabled with the focus hands it to the next one.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ECodProfissional, SPProfissional, BTransferirParaMobile,
                                          BBaixarArquivoFtp, MEDataInicial, MEDataFinal})
        w->setEnabled(false);
}

void PaginaUnico::focaCodigo()
{
    if (ECodProfissional->isEnabled())
        ECodProfissional->setFocus();
}

QWidget *PaginaUnico::encadeiaTab(QWidget *anterior)
{
    // The search button is left out of the chain because it takes no focus; from the keyboard it
    // is reached with F2 in the code field.
    return Controles::encadeiaTab(anterior, {ECodProfissional, MEDataInicial, MEDataFinal,
                                             BTransferirParaMobile, BBaixarArquivoFtp});
}

bool PaginaUnico::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // F2 runs the same handler as a click on the search button. Returning true consumes the
        // key, so the field never receives it; other keys go on to the field as usual.
        if (objeto == ECodProfissional && tecla->key() == Qt::Key_F2) {
            m_contexto.executa([this] { SPProfissionalClick(); });
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut) {
        const auto *foco = static_cast<QFocusEvent *>(evento);
        // Leaving a field means moving to another control of the window; a box or another
        // window taking the focus, or the field being disabled, is not leaving it.
        const bool saiu = foco->reason() != Qt::ActiveWindowFocusReason &&
                          foco->reason() != Qt::PopupFocusReason &&
                          static_cast<QWidget *>(objeto)->isEnabled();
        // Example: Tab from the code to the first date runs ECodProfissionalExit, but switching to
        // another program with the cursor in the code runs nothing, since the reason is then
        // ActiveWindowFocusReason.
        if (saiu && objeto == ECodProfissional)
            m_contexto.executa([this] { ECodProfissionalExit(); });
        else if (saiu && objeto == MEDataInicial)
            m_contexto.executa([this] { MEDataInicialExit(); });
        else if (saiu && objeto == MEDataFinal)
            m_contexto.executa([this] { MEDataFinalExit(); });
    }
    // A FocusOut is passed on even after its handler was called: the field still has to process
    // its own loss of focus, such as hiding the cursor.
    return QWidget::eventFilter(objeto, evento);
}

// Choosing the agent: by code or with the search dialog, the agent's copy of the working
// mobile database, and the date fields.

void PaginaUnico::ECodProfissionalExit()
{
    if (ECodProfissional->text().isEmpty() || m_saindoDoCodigo)
        return;
    const QScopedValueRollback saindo(m_saindoDoCodigo, true);
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"escolha do profissional"_s)) {
        // Left as typed, the code would be exported under the card still shown.
        voltaAoAgenteMostrado();
        return;
    }

    const std::optional<Agente> agente = agenteDoCodigo();
    const bool achou = agente && !agente->nome.isEmpty();
    if (achou)
        mostraAgente(*agente);
    marca.reset();

    if (!achou) {
        m_contexto.mensagem(u"Codigo não cadastrado"_s, QString(), Painel::Icone::Erro);
        ECodProfissional->setFocus();
    }
}

void PaginaUnico::mostraAgente(const Agente &agente)
{
    LNomeProfissional->setText(agente.nome);
    LCns->setText(agente.cns);
    m_codigoMostrado = ECodProfissional->text();
    // A fresh copy of the working database under the agent's file name, which the mobile
    // connection now points at.
    CopiaBancoAgente(m_contexto.DM(), agente.cns);
    emit agenteEscolhido();
}

void PaginaUnico::voltaAoAgenteMostrado()
{
    ECodProfissional->setText(m_codigoMostrado);
    if (!m_codigoMostrado.isEmpty())
        return;
    LNomeProfissional->clear();
    LCns->clear();
    habilitaComandos(false);
}

std::optional<Agente> PaginaUnico::agenteDoCodigo()
{
    TDM &dm = m_contexto.DM();
    // Only read: nothing of it is kept open while the operator works.
    const DesfazAoSair saida(dm.IBTransaction);
    dm.reconectaHost();
    dm.IBTransaction.restart();
    return LocalizaAgente(dm.IBQuery1, ECodProfissional->text());
}

std::optional<Agente> PaginaUnico::agenteConferido()
{
    const std::optional<Agente> agente = agenteDoCodigo();
    if (!agente || agente->nome.isEmpty()) {
        m_contexto.mensagem(u"Codigo não cadastrado"_s, QString(), Painel::Icone::Erro);
        ECodProfissional->setFocus();
        return std::nullopt;
    }
    // The file is named by the card: a card or name changed on the host since the agent was
    // chosen, or a code that is not the one shown, is shown first and never sent under
    // another agent's name.
    if (ECodProfissional->text() != m_codigoMostrado || agente->nome != LNomeProfissional->text() ||
        agente->cns != LCns->text()) {
        mostraAgente(*agente);
        m_contexto.mensagem(u"Os dados do ACS mudaram no Quelo e a tela foi atualizada. Confira o "
                            u"nome e o cartão e clique de novo."_s,
                            QString(), Painel::Icone::Aviso);
        return std::nullopt;
    }
    return agente;
}

bool PaginaUnico::preparaProcura()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"procura do profissional"_s))
        return false;
    m_contexto.DM().reconectaHost();
    TFProcura &procura = m_contexto.FProcura();
    procura.IBTProcura.restart();
    procura.IBQProcura.close();
    procura.DBLookupListBox1->reinicia();
    Redefine(procura.IBQProcura,
             // An agent without a card is listed by his name alone.
             {u"select codigo, nome || coalesce('  -  ' || cns, '') as campo from profissionais"_s,
              u"where SincronizarTablet = 'Sim' and upper(nome) like :pdes and datadesativado is "
              u"null order by nome"_s});
    procura.DBLookupListBox1->setListField(u"codigo;campo"_s);
    procura.DBLookupListBox1->setKeyField(u"codigo"_s);
    procura.IBQProcura.paramByName(u"pdes"_s).setAsString(u"%"_s);
    procura.IBQProcura.open();
    return true;
}

void PaginaUnico::SPProfissionalClick()
{
    TFProcura &procura = m_contexto.FProcura();
    try {
        // Rolled back on the way out, before any box: nothing stays open behind the window.
        const DesfazAoSair saida(procura.IBTProcura);
        // The mark is held while the search is set up, not while the operator looks: a
        // scheduled run may start meanwhile, and the dialog reads in its own transaction.
        if (!preparaProcura())
            return;
        procura.exec();
        if (!procura.ProcuraRetorno.isEmpty()) {
            ECodProfissional->setFocus();
            ECodProfissional->setText(procura.ProcuraRetorno);
            ECodProfissionalExit();
        }
    } catch (const std::exception &e) {
        CaixaMensagem::mostra(nullptr, MensagemDoErro(e), u"Erro, verifique os dados digitados"_s,
                              Painel::Icone::Erro);
    }
}

void PaginaUnico::ajustaData(MaskEdit *campo)
{
    // Read as day/month/year whatever blanks were left among the digits, and written back
    // in full; anything that is no date (the blank mask too) empties the field.
    QString texto = campo->texto();
    texto.remove(u' ');
    const QDate dia = textoParaData(texto);
    campo->setText(dia.isValid() ? dataParaTexto(dia) : QString());
}

void PaginaUnico::MEDataInicialExit()
{
    ajustaData(MEDataInicial);
}

void PaginaUnico::MEDataFinalExit()
{
    ajustaData(MEDataFinal);
}

// The single-agent commands of the page "Selecionar um ACS": export to the agent's tablet
// file on the FTP server, and import of what the agent recorded.

void PaginaUnico::BTransferirParaMobileClick()
{
    // Only that the fields are filled: the dates were checked when they were left.
    if (MEDataInicial->texto() == MEDataInicial->textoVazio()) {
        m_contexto.mensagem(u"Informe a data inicial!"_s);
        MEDataInicial->setFocus();
        return;
    }
    if (MEDataFinal->texto() == MEDataFinal->textoVazio()) {
        m_contexto.mensagem(u"Informe a data final!"_s);
        MEDataFinal->setFocus();
        return;
    }
    if (ECodProfissional->text().isEmpty()) {
        m_contexto.mensagem(u"Informe o profissional!"_s);
        ECodProfissional->setFocus();
        return;
    }

    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"exportação"_s, OperacaoEmAndamento::Alcance::Pasta))
        return;
    const auto fim = qScopeGuard([this] { m_contexto.execucaoTerminou(); });
    const std::optional<Agente> agente = agenteConferido();
    if (!agente)
        return;
    TDM &dm = m_contexto.DM();
    Painel &painel = m_contexto.painel();
    // The options on screen are the ones exported; keeping them for the next start is a
    // convenience, and a host that cannot store them does not stop the export.
    const ParametrosMobile opcoes = m_contexto.parametrosDosControles();
    try {
        GravaOpcoesExportacao(dm, opcoes);
    } catch (const std::exception &) {
    }

    painel.setProgressoAgentesMaximo(2);
    painel.setProgressoAgentes(1);
    const Resultado resultado =
        ExportaParaMobile(dm, painel, ECodProfissional->text(), agente->cns, MEDataInicial->texto(),
                          MEDataFinal->texto(), opcoes, *marca);
    marca.reset();
    // Any other result was already told by the export itself.
    if (resultado.ok()) {
        painel.setProgressoAgentes(2);
        m_contexto.mensagem(u"Processo concluído!"_s);
    }
}

void PaginaUnico::BBaixarArquivoFtpClick()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"importação"_s, OperacaoEmAndamento::Alcance::Pasta))
        return;
    const auto fim = qScopeGuard([this] { m_contexto.execucaoTerminou(); });
    const std::optional<Agente> agente = agenteConferido();
    if (!agente)
        return;
    Painel &painel = m_contexto.painel();
    painel.setProgressoAgentesMaximo(2);
    painel.setProgressoAgentes(1);
    const Resultado resultado =
        ImportaDoMobile(m_contexto.DM(), painel, agente->cns, *marca, m_contexto.relogio());
    marca.reset();
    if (resultado.concluido())
        painel.setProgressoAgentes(2);
    if (resultado.ok())
        m_contexto.mensagem(u"Processo concluído!"_s);
    else
        m_contexto.mensagem(resultado.texto());
}
