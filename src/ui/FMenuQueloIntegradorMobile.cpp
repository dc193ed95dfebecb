#include "ui/FMenuQueloIntegradorMobile.h"

#include "base/Erro.h"
#include "base/Versao.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/ParametrosMobile.h"
#include "context/ParametrosMobileHost.h"
#include "platform/InicioAutomatico.h"
#include "ui/Agenda.h"
#include "ui/Bandeja.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/IconePrograma.h"
#include "ui/PaginaConexao.h"
#include "ui/PaginaOpcoes.h"
#include "ui/PaginaProblemas.h"
#include "ui/PaginaSituacao.h"
#include "ui/PaginaTodos.h"
#include "ui/PaginaUnico.h"
#include "ui/PainelJanela.h"
#include "ui/RelatorioErros.h"
#include "ui/UsuarioCadastrado.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

namespace {

const QString NomeInicio = u"Quelo Integrador Mobile"_s;
const QString ArquivoPrograma = u"QueloIntegradorMobile.exe"_s;
// The height of the pages of fixed controls.
constexpr int AlturaPaginas = 190;

QProgressBar *gauge(const QString &nome)
{
    auto *g = cria<QProgressBar>(nome);
    // Progress is given as a percentage.
    g->setRange(0, 100);
    g->setValue(0);
    return g;
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
bool ehEnter(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

} // namespace

// The context is made before any control exists. Its lambda reads the controls only when called,
// so nothing may ask for the settings until montaControles() has run.
TFMenuQueloIntegradorMobile::TFMenuQueloIntegradorMobile(QWidget *parent)
    : QWidget(parent), m_contexto(std::make_unique<ContextoJanela>(
                           *this, [this] { return parametrosDosControles(); }))
{
    setObjectName(u"FMenuQueloIntegradorMobile"_s);
    // Where Tahoma is missing, a condensed face keeps the captions in the window's width.
    QFont fonte(u"Tahoma"_s, 8);
    // Qt tries the families in this order and takes the first one installed.
    fonte.setFamilies({u"Tahoma"_s, u"DejaVu Sans Condensed"_s, u"Liberation Sans Narrow"_s});
    setFont(fonte);
    setWindowTitle(TituloAplicacao);
    setWindowIcon(IconePrograma());
    // Must come before PainelJanela, which receives the gauges, the log and three of the pages
    // made here.
    montaControles();
    m_painel =
        std::make_unique<PainelJanela>(*this, PainelJanela::Rodape{Memo1, Gauge1, Gauge2, LFtp},
                                       *TSProblemas, *TSTodos, *TSConexao);
    m_contexto->conecta(*m_painel);
    // Both belong to the window, as its children.
    m_bandeja = new Bandeja(*this, *m_contexto, [this] { TSTodos->sincronizaTodos(); });
    new Agenda(*this, *m_contexto, *TSTodos);
    // Every run the window starts ends with the situation read again.
    m_contexto->aoTerminarExecucao([this] { TSSituacao->atualiza(); });
    // Logged out until a login, even if the first showing fails before it gets that far.
    DesabilitaItens();
    defineOrdemTab();
    m_contexto->liga(BValidar, &QPushButton::clicked, this, [this] { BValidarClick(); });
    m_contexto->liga(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    m_contexto->liga(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(TSUnico, &PaginaUnico::agenteEscolhido, this,
            &TFMenuQueloIntegradorMobile::HabilitaItens);

    resize(691, 540);
    // Centres on the area left free by the taskbar. The resize above comes first because rect()
    // has to hold the final size; without a screen the position is left to the system.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    // Keyboard preview: the window sees every key of its controls first (not of the tray's
    // menu, where Enter chooses the item).
    for (QWidget *w : findChildren<QWidget *>()) {
        // The filter reaches just the widgets that exist at this point, so this loop stays at the
        // end of the constructor. A control created later would not move on with Enter unless it
        // got the filter too.
        if (!qobject_cast<QMenu *>(w))
            w->installEventFilter(this);
    }
}

// Defined here, where ContextoJanela and PainelJanela are complete types; the header only declares
// them, and unique_ptr needs the full type to delete its object.
TFMenuQueloIntegradorMobile::~TFMenuQueloIntegradorMobile() = default;

void TFMenuQueloIntegradorMobile::montaControles()
{
    PageControl1 = cria<QTabWidget>(u"PageControl1"_s);
    TSUnico = new PaginaUnico(*m_contexto);
    TSProblemas = new PaginaProblemas;
    TSTodos = new PaginaTodos(*m_contexto, *TSProblemas);
    TSSituacao = new PaginaSituacao(*m_contexto);
    TSOpcoes = new PaginaOpcoes(*m_contexto);
    TSConexao = new PaginaConexao(*m_contexto);

    PageControl1->addTab(TSUnico, u"Selecionar um ACS"_s);
    PageControl1->addTab(TSTodos, u"Selecionar todos os ACS"_s);
    PageControl1->addTab(TSProblemas, u"ACS com problemas de recebimento"_s);
    PageControl1->addTab(TSSituacao, u"Situação dos ACS"_s);
    PageControl1->addTab(TSOpcoes, u"Opções"_s);
    PageControl1->addTab(TSConexao, u"Conexão"_s);
    PageControl1->setCurrentWidget(TSUnico);
    mostraConexao(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(montaTopo());
    layout->addWidget(PageControl1);
    layout->addWidget(montaRodape(), 1);
    // The pages of fixed controls keep their height; "Situação dos ACS" grows with the window,
    // the log below it giving most of its room.
    const auto ajustaAltura = [this, layout] {
        const bool cresce = PageControl1->currentWidget() == TSSituacao;
        PageControl1->setMinimumHeight(AlturaPaginas);
        PageControl1->setMaximumHeight(cresce ? QWIDGETSIZE_MAX : AlturaPaginas);
        layout->setStretchFactor(PageControl1, cresce ? 3 : 0);
    };
    ajustaAltura();
    connect(PageControl1, &QTabWidget::currentChanged, this, ajustaAltura);
}

QWidget *TFMenuQueloIntegradorMobile::montaTopo()
{
    Label1 = rotulo(u"Label1"_s, u"Usuário:"_s);
    EUsuario = cria<QLineEdit>(u"EUsuario"_s);
    Label2 = rotulo(u"Label2"_s, u"Senha:"_s);
    ESenha = cria<QLineEdit>(u"ESenha"_s);
    ESenha->setEchoMode(QLineEdit::Password);
    BValidar = botao(u"BValidar"_s, u"Login"_s);
    Button1 = botao(u"Button1"_s, u"Iniciar com o Windows"_s);
    Button2 = botao(u"Button2"_s, u"Parar de iniciar com o Windows"_s);
    EUsuario->setFixedWidth(100);
    ESenha->setFixedWidth(100);

    auto *topo = new QWidget;
    auto *l = new QHBoxLayout(topo);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Label1);
    l->addWidget(EUsuario);
    l->addWidget(Label2);
    l->addWidget(ESenha);
    l->addWidget(BValidar);
    l->addStretch(1);
    l->addWidget(Button1);
    l->addWidget(Button2);
    return topo;
}

QWidget *TFMenuQueloIntegradorMobile::montaRodape()
{
    Gauge2 = gauge(u"Gauge2"_s);
    Gauge1 = gauge(u"Gauge1"_s);
    LFtp = rotulo(u"LFtp"_s, QString());
    Memo1 = memo(u"Memo1"_s);
    Memo1->setReadOnly(true);

    auto *rodape = new QWidget;
    auto *l = new QVBoxLayout(rodape);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Gauge2);
    l->addWidget(Gauge1);
    l->addWidget(LFtp);
    l->addWidget(Memo1, 1);
    return rodape;
}

void TFMenuQueloIntegradorMobile::defineOrdemTab()
{
    // The window's order, with each page's controls where the page control stands.
    QWidget *ultimo = encadeiaTab(EUsuario, {ESenha, BValidar, Memo1, PageControl1});
    // What each page returns is the starting point for the next, so the sequence of these calls is
    // the order in which Tab visits the pages. It matches the order in which the controls are
    // used, not the order of the tabs: TSTodos and TSProblemas follow TSUnico, and the logon
    // buttons come last.
    ultimo = TSUnico->encadeiaTab(ultimo);
    ultimo = TSTodos->encadeiaTab(ultimo);
    ultimo = TSProblemas->encadeiaTab(ultimo);
    ultimo = TSSituacao->encadeiaTab(ultimo);
    ultimo = TSOpcoes->encadeiaTab(ultimo);
    ultimo = TSConexao->encadeiaTab(ultimo);
    encadeiaTab(ultimo, {Button1, Button2});
}

void TFMenuQueloIntegradorMobile::conecta(TDM &dm, TFProcura &procura)
{
    m_contexto->conecta(dm, procura);
}

void TFMenuQueloIntegradorMobile::setRelogio(Relogio relogio)
{
    m_contexto->setRelogio(std::move(relogio));
}

ParametrosMobile TFMenuQueloIntegradorMobile::parametrosDosControles() const
{
    // Each page fills in its own part of the same object; a field that neither page sets keeps its
    // initial value.
    ParametrosMobile p;
    TSTodos->leHorarios(p);
    TSOpcoes->leOpcoes(p);
    return p;
}

void TFMenuQueloIntegradorMobile::mostraParametros(const ParametrosMobile &p)
{
    // The counterpart of parametrosDosControles(): a setting added to a page has to be handled in
    // both directions, or a save would not return what was shown.
    TSTodos->mostraHorarios(p);
    TSOpcoes->mostraOpcoes(p);
}

void TFMenuQueloIntegradorMobile::mostraConexao(bool visivel)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TSConexao), visivel);
}

void TFMenuQueloIntegradorMobile::Button1Click()
{
    // A copy started on a folder of its own starts on it again.
    const Configuracao &configuracao = m_contexto->DM().configuracao();
    // The folder is passed on only if this copy was given one; otherwise an empty text goes in its
    // place.
    IniciarComWindows(NomeInicio, ArquivoPrograma,
                      configuracao.pastaDada() ? configuracao.pasta() : QString());
}

void TFMenuQueloIntegradorMobile::Button2Click()
{
    PararDeIniciarComWindows(NomeInicio);
}

bool TFMenuQueloIntegradorMobile::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter moves on like Tab, in every control.
    if (evento->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(evento))) {
        // Returning true consumes the key, so the focused control never receives it: Enter on a
        // button moves the focus instead of pressing it.
        focusNextChild();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFMenuQueloIntegradorMobile::showEvent(QShowEvent *evento)
{
    // The base class handles the event first, then FormShow() runs through executa(), so a failure
    // in it is reported instead of escaping into Qt's event handling.
    QWidget::showEvent(evento);
    // Only a real showing of a hidden window, not the system restoring a minimised one.
    if (!evento->spontaneous() && m_contexto->conectado())
        m_contexto->executa([this] { FormShow(); });
}

void TFMenuQueloIntegradorMobile::closeEvent(QCloseEvent *evento)
{
    // Refused before anything else, so the window stays open even if FormCloseQuery() throws; what
    // closing does is decided there.
    evento->ignore();
    m_contexto->executa([this] { m_bandeja->FormCloseQuery(); });
}

// Showing the window and the login: the logged-out state after every showing, users of the
// host system, and the service mode that opens the connection tab.

void TFMenuQueloIntegradorMobile::FormShow()
{
    setWindowTitle(TituloAplicacao + u"          Versão "_s + VersaoPrograma +
                   u"         Compativel com Quelo "_s + VersaoQueloMinima + u" ou superior"_s);
    PageControl1->setCurrentWidget(TSUnico);
    mostraConexao(false);
    TSConexao->preencheContaFtp();
    // Logged out means a password must be typed again: one left in its box from before the
    // window went to the tray would let anybody who opens it in with one click.
    ESenha->clear();

    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto->tomaMarca(marca, u"leitura das configurações"_s)) {
        // The running operation keeps its connections and reads the options from the
        // controls as they are: the window only returns to the logged-out state.
        DesabilitaItens();
        return;
    }
    // Its errors reach the application's report; the settings are then not loaded.
    m_contexto->DM().ConfiguraConexoes();
    DesabilitaItens();

    ParametrosMobile parametros = parametrosDosControles();
    QString erro;
    try {
        CarregaParametrosMobile(m_contexto->DM(), parametros);
    } catch (const std::exception &e) {
        // The columns read before the failure keep their new values.
        erro = MensagemDoErro(e);
    }
    marca.reset();
    mostraParametros(parametros);
    if (!erro.isEmpty())
        m_contexto->mostraErroDigitado(erro);
}

void TFMenuQueloIntegradorMobile::BValidarClick()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto->tomaMarca(marca, u"login"_s))
        return;
    DesabilitaItens();
    TSConexao->preencheContaFtp();

    // No service password in the deployment: no service mode.
    const QString senhaServico = m_contexto->DM().configuracao().senhaServico();
    const auto ehServico = [&] {
        return !senhaServico.isEmpty() && ESenha->text() == senhaServico;
    };
    bool recusado = false;
    QString erro;
    try {
        if (!EUsuario->text().isEmpty() && !ESenha->text().isEmpty()) {
            m_contexto->DM().reconectaHost();
            if (!UsuarioCadastrado(m_contexto->DM(), EUsuario->text(), ESenha->text()) &&
                !ehServico()) {
                recusado = true;
            } else {
                if (!ehServico())
                    HabilitaItens();
                PageControl1->setCurrentWidget(TSUnico);
                TSUnico->focaCodigo();
            }
        }
    } catch (const std::exception &e) {
        m_contexto->desfazTransacaoHost();
        erro = MensagemDoErro(e);
    }
    marca.reset();

    if (!erro.isEmpty()) {
        m_contexto->mostraErroDigitado(erro);
        return;
    }
    if (recusado) {
        m_contexto->mensagem(u"Usuário ou Senha incorretos!"_s);
        EUsuario->clear();
        ESenha->clear();
        EUsuario->setFocus();
    }
    mostraConexao(ehServico());
}

void TFMenuQueloIntegradorMobile::HabilitaItens()
{
    TSUnico->habilitaItens();
    TSOpcoes->setOpcoesHabilitadas(true);
    TSTodos->setAgendamentoHabilitado(true);
    TSSituacao->setReimportacaoHabilitada(true);
}

void TFMenuQueloIntegradorMobile::DesabilitaItens()
{
    TSUnico->desabilitaItens();
    TSOpcoes->setOpcoesHabilitadas(false);
    TSTodos->setAgendamentoHabilitado(false);
    TSSituacao->setReimportacaoHabilitada(false);
}
